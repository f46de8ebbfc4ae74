#pragma once
// The preview of the main window (inside Area_B): the cross picture (Image11 in Pnll2) and,
// beside it, the animation picture (imgGif). It starts the selected row through the core's
// RowPreview, plays an animation row's picture at the row's speed, and runs the program
// preview's one-second counter.

#include "core/program/DisplayItem.h"
#include "core/render/PreviewEngine.h"

#include <QWidget>

#include <memory>

namespace Ui {
class CrossPreviewView;
}

class QMovie;

namespace halvane::services {
struct AppContext;
}

namespace halvane::gui {

class CrossPreview;

class CrossPreviewView final : public QWidget {
    Q_OBJECT

  public:
    CrossPreviewView(services::AppContext& app, QWidget* parent = nullptr);
    ~CrossPreviewView() override;

    CrossPreview* cross() const { return cross_; }
    // The cross keeps its square inside the room it is given; the room itself follows the
    // other views of the area, as one row of the area's layout does.
    bool hasHeightForWidth() const override { return false; }

    // Stops what plays and clears the cross, then starts the row (nothing when there is
    // none).
    void showRow(const program::DisplayItem* row);
    // Stops every effect and the animation picture; the cross goes dark.
    void stopAll();
    void clear();

    // The program preview: `nextRow` shows the next row once the engine's tick is over.
    void startProgramPreview(std::function<void()> nextRow);
    void stopProgramPreview();
    bool programPreviewRunning() const;

  private:
    void playAnimationPicture(const program::DisplayItem& row);

    services::AppContext& app_;
    std::unique_ptr<Ui::CrossPreviewView> ui_;
    CrossPreview* cross_ = nullptr;
    QMovie* movie_ = nullptr;
};

} // namespace halvane::gui
