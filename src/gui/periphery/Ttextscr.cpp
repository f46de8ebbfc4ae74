/*
 * Holds a black 48 × 16 RGB picture that other code draws into through picture(); refresh() copies
 * it into the dialog's Image1 label.
 */
#include "gui/periphery/Ttextscr.h"

#include "ui_Ttextscr.h"

#include <QPixmap>

namespace halvane::gui {

Ttextscr::Ttextscr(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Ttextscr>()),
      picture_(48, 16, QImage::Format_RGB32) {
    ui->setupUi(this);
    picture_.fill(Qt::black);
    refresh();
}

Ttextscr::~Ttextscr() = default;

void Ttextscr::refresh() {
    ui->Image1->setPixmap(QPixmap::fromImage(picture_));
}

} // namespace halvane::gui
