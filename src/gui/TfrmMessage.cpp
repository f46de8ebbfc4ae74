/*
 * A two-button dialog: OK emits acknowledged and then closes with accept, while NO closes with
 * reject and emits nothing.
 */
#include "gui/TfrmMessage.h"

#include "ui_TfrmMessage.h"

namespace halvane::gui {

TfrmMessage::TfrmMessage(GuiContext& /*context*/, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::frmMessage>()) {
    ui_->setupUi(this);
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] {
        emit acknowledged();
        accept();
    });
    connect(ui_->btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmMessage::~TfrmMessage() = default;

} // namespace halvane::gui
