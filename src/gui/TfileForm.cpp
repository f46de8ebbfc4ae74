/*
 * A small dialog with a file name field preset from a row index; the caller reads the name through
 * fileName after OK.
 */
#include "gui/TfileForm.h"

#include "ui_TfileForm.h"

namespace halvane::gui {

TfileForm::TfileForm(GuiContext& /*context*/, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::fileForm>()) {
    ui_->setupUi(this);
    presetFor(0);
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TfileForm::~TfileForm() = default;

void TfileForm::presetFor(int rowIndex) {
    // For example, row 3 gives "pictrue3"; the constructor presets row 0.
    ui_->Edit1->setText(QStringLiteral("pictrue%1").arg(rowIndex));
}

QString TfileForm::fileName() const {
    return ui_->Edit1->text();
}

} // namespace halvane::gui
