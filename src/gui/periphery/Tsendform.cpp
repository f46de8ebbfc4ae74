/*
 * Builds the designer form only; no button or signal is connected here.
 */
#include "gui/periphery/Tsendform.h"

#include "ui_Tsendform.h"

namespace halvane::gui {

Tsendform::Tsendform(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Tsendform>()) {
    ui->setupUi(this);
}

Tsendform::~Tsendform() = default;

} // namespace halvane::gui
