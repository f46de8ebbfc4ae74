#include "gui/periphery/TfrmAskOpen.h"

#include "ui_TfrmAskOpen.h"

#include <QScreen>

namespace halvane::gui {

TfrmAskOpen::TfrmAskOpen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      ui(std::make_unique<Ui::TfrmAskOpen>()) {
    ui->setupUi(this);
    QPalette white = ui->Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->Panel1->setPalette(white);
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Button2, &QPushButton::clicked, this, [this] { done(SpecialProgram); });
}

TfrmAskOpen::~TfrmAskOpen() = default;

int TfrmAskOpen::askActiveProgram() {
    return exec() == QDialog::Accepted ? 0 : 1;
}

void TfrmAskOpen::reject() {
    // Both answers open a program; there is no third one to take on Escape.
}

void TfrmAskOpen::showEvent(QShowEvent* event) {
    // The question may have been translated since the last showing: size and centre again.
    adjustSize();
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

} // namespace halvane::gui
