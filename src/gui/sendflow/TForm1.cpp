/*
 * A detection window that shows the sign being searched for and is shown and hidden by whoever
 * runs the detection.
 */
#include "gui/sendflow/TForm1.h"

#include "ui_TForm1.h"

namespace halvane::gui {

TForm1::TForm1(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::Form1>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Without a close button the user cannot dismiss it while the search runs.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
}

TForm1::~TForm1() = default;

void TForm1::SetDeviceSN(const QString& serial) {
    deviceSN_ = serial;
    // An empty serial clears the label rather than show the format with nothing in it.
    ui_->lblSign->setText(serial.isEmpty() ? QString() : signFormat.arg(serial));
}

void TForm1::searching(const QString& serial) {
    SetDeviceSN(serial);
    show();
    raise();
}

void TForm1::finished() {
    hide();
}

} // namespace halvane::gui
