/*
 * Draws a QImage scaled by zoom_ per cent over a chessboard, offset by the scroll bars' values.
 * setImage, setZoom and a resize each recompute the bars' ranges from the zoomed size and the
 * viewport. Scrolling only repaints, because paintEvent reads the bar values itself. The wheel and
 * the +/- keys change the zoom by factors of 1.25, clamped to kMinZoom…kMaxZoom.
 */
#include "gui/periphery/ImageView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace halvane::gui {
namespace {

constexpr int kCell = 12; // side of a chessboard square, in pixels

} // namespace

ImageView::ImageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport each time, so Qt need not erase it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::setImage(const QImage& image) {
    image_ = image;
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void ImageView::setZoom(double percent) {
    // A step past a bound stops at it: 1600 × 1.25 = 2000 becomes 1600.
    zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
    updateScrollBars();
    viewport()->update();
}

QSize ImageView::zoomedSize() const {
    if (image_.isNull())
        return {};
    // Rounded to whole pixels: 333 pixels at 30 % is 99.9, drawn as 100.
    return QSize(int(std::lround(image_.width() * zoom_ / 100.0)),
                 int(std::lround(image_.height() * zoom_ / 100.0)));
}

void ImageView::updateScrollBars() {
    const QSize content = zoomedSize();
    const QSize view = viewport()->size();
    // The range is how far the picture overhangs the view: 2000 wide in an 800-wide view scrolls
    // 0…1200; a picture that fits gives 0…0, so no scrolling.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    painter.fillRect(area, QColor(0xff, 0xff, 0xff));
    const QColor dark(0xd8, 0xd8, 0xd8);
    // Each row of squares starts one square further in than the row above: row 0 at x = 0, 24,
    // 48…, row 1 at x = 12, 36….
    for (int y = 0; y < area.height(); y += kCell)
        for (int x = ((y / kCell) % 2) * kCell; x < area.width(); x += 2 * kCell)
            painter.fillRect(x, y, kCell, kCell, dark);
    if (image_.isNull())
        return;
    // Smoothing only when shrinking; at 100 % and above the image is drawn without it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 100.0);
    // The target starts at minus the scroll values, so scrolling right or down moves the picture
    // left or up.
    const QRect target(QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value()),
                       zoomedSize());
    painter.drawImage(target, image_);
}

void ImageView::wheelEvent(QWheelEvent* event) {
    // angleDelta is in eighths of a degree, 120 per usual notch. A purely horizontal wheel gives 0
    // here and is left to the scroll area.
    const int steps = event->angleDelta().y();
    if (steps == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // One notch of the wheel zooms by a quarter, in or out.
    setZoom(zoom_ * std::pow(1.25, steps / 120.0));
    // Accepted so the zooming wheel does not also reach a parent.
    event->accept();
}

void ImageView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)
        setZoom(zoom_ * 1.25);
    else if (event->key() == Qt::Key_Minus)
        setZoom(zoom_ / 1.25);
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void ImageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Recomputed after the base class has resized the viewport, so the new view size is used.
    updateScrollBars();
}

// dx and dy are not needed: paintEvent places the picture from the bar values, so a full repaint
// replaces the default scroll of the viewport's pixels.
void ImageView::scrollContentsBy(int, int) {
    viewport()->update();
}

} // namespace halvane::gui
