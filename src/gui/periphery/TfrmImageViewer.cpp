/*
 * Loads the picture at `path` each time the dialog is shown, maximised and untitled, and zooms it
 * from the screen's height via imageViewerZoomPercent; Button1 accepts.
 */
#include "gui/periphery/TfrmImageViewer.h"

#include "gui/periphery/ImageView.h"
#include "ui_TfrmImageViewer.h"

#include <QImageReader>
#include <QScreen>

namespace halvane::gui {

double imageViewerZoomPercent(int screenHeightPixels) {
    // 1080 / 3558 × 100 ≈ 30.35 %.
    return screenHeightPixels / 3558.0 * 100.0;
}

TfrmImageViewer::TfrmImageViewer(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmImageViewer>()) {
    ui->setupUi(this);
    setWindowState(Qt::WindowMaximized);
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmImageViewer::~TfrmImageViewer() = default;

ImageView* TfrmImageViewer::view() const {
    return ui->ImageEnView1;
}

void TfrmImageViewer::showEvent(QShowEvent* event) {
    setWindowTitle(QString());
    // Maximised again at each showing, whatever state the window had before.
    setWindowState(windowState() | Qt::WindowMaximized);
    // A picture that cannot be read leaves the view empty.
    QImageReader reader(path);
    // An empty path gives a null image without reading; QImageReader::read also returns a null
    // image on failure.
    ui->ImageEnView1->setImage(path.isEmpty() ? QImage() : reader.read());
    const QScreen* screen = this->screen();
    // Without a screen, a 1080-pixel height is assumed, giving 30.35 %.
    ui->ImageEnView1->setZoom(imageViewerZoomPercent(screen ? screen->geometry().height() : 1080));
    QDialog::showEvent(event);
}

} // namespace halvane::gui
