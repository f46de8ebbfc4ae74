#pragma once
// A picture on a chessboard background, drawn at a zoom in per cent from the top-left corner;
// the mouse wheel (or "+" and "-") zooms, the scroll bars move over a picture larger than the
// view. The picture itself cannot be dragged.

#include <QAbstractScrollArea>
#include <QImage>

namespace halvane::gui {

class ImageView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 1600.0;

    explicit ImageView(QWidget* parent = nullptr);

    // Replaces the picture (a null image leaves the view empty) and scrolls to its corner.
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }

    double zoom() const { return zoom_; }
    void setZoom(double percent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // "+" and "-" zoom as one notch of the wheel does.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    QSize zoomedSize() const;
    void updateScrollBars();

    QImage image_;
    double zoom_ = 100.0;
};

} // namespace halvane::gui
