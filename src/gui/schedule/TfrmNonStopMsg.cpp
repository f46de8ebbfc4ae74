#include "gui/schedule/TfrmNonStopMsg.h"

#include "ui_TfrmNonStopMsg.h"

namespace halvane::gui {

TfrmNonStopMsg::TfrmNonStopMsg(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::frmNonStopMsg>()) {
    ui_->setupUi(this);
    // The two boxes only show what the new state means; they cannot be changed.
    for (QWidget* box :
         {static_cast<QWidget*>(ui_->chkNonStopOn), static_cast<QWidget*>(ui_->chkNonStopOff)})
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ui_->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->btnNO, &QPushButton::clicked, this, &QDialog::reject);
    setNonStopOn(true);
}

TfrmNonStopMsg::~TfrmNonStopMsg() = default;

void TfrmNonStopMsg::setNonStopOn(bool on) {
    ui_->Panel1->setVisible(on);
    ui_->Panel2->setVisible(!on);
    adjustSize();
}

} // namespace halvane::gui
