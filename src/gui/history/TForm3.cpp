/*
 * Builds the hidden sign-list dialog from its designer form; it has no behaviour.
 */
#include "gui/history/TForm3.h"

#include "ui_TForm3.h"

namespace halvane::gui {

TForm3::TForm3(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::Form3>()) {
    ui_->setupUi(this);
}

TForm3::~TForm3() = default;

} // namespace halvane::gui
