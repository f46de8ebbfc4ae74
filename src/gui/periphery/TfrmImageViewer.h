#pragma once
// The picture viewer: a maximised window without title that shows the picture at `path` on a
// chessboard background, zoomed so that a picture made for the help pages fits the screen's
// height; the mouse wheel zooms; "Valider" closes it. The caller sets `path` and shows it
// modally (exec()).

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfrmImageViewer;
}

namespace halvane::gui {

class ImageView;

// The zoom of a freshly opened picture, in per cent: the screen's height in pixels / 3558 ×
// 100 (30.35 % on a screen 1080 pixels high).
double imageViewerZoomPercent(int screenHeightPixels);

class TfrmImageViewer : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmImageViewer(QWidget* parent = nullptr);
    ~TfrmImageViewer() override;

    // The picture file shown at the next showing.
    QString path;

    ImageView* view() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<Ui::TfrmImageViewer> ui;
};

} // namespace halvane::gui
