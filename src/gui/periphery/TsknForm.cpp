/*
 * Builds the skin dialog from its designer form with the drawn cross as its picture; Button1
 * closes it. setSkinName selects or adds a name in the combo box, and skinName reads the current
 * text back.
 */
#include "gui/periphery/TsknForm.h"

#include "ui_TsknForm.h"

#include <QPainter>

namespace halvane::gui {

QPixmap crossPicture(int side) {
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x9d, 0x3a));
    // Two rounded bars, each a third of the side thick, crossing at the centre. At side 56 the
    // bars are 18.67 thick with corners of radius 3.5 on a transparent ground.
    const qreal third = side / 3.0;
    painter.drawRoundedRect(QRectF(third, 0, third, side), side / 16.0, side / 16.0);
    painter.drawRoundedRect(QRectF(0, third, side, third), side / 16.0, side / 16.0);
    return picture;
}

TsknForm::TsknForm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TsknForm>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(crossPicture(56));
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TsknForm::~TsknForm() = default;

void TsknForm::setSkinName(const QString& name) {
    // An empty name leaves the list and its selection unchanged.
    if (name.isEmpty())
        return;
    // Added only when missing, so a repeated name does not make a duplicate entry and findText
    // below always finds it.
    if (ui->ComboBox1->findText(name) < 0)
        ui->ComboBox1->addItem(name);
    ui->ComboBox1->setCurrentIndex(ui->ComboBox1->findText(name));
}

QString TsknForm::skinName() const {
    return ui->ComboBox1->currentText();
}

} // namespace halvane::gui
