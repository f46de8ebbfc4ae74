#pragma once
// The splash window: the program's caption over a small cross on which the current time rolls
// in, shown while the start-up pauses for 3500 ms with events processed (so the picture moves).

#include "gui/GuiContext.h"

#include <QWidget>

namespace halvane::gui {

class CrossPreview;

class TfrmStart final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kShowMs = 3500;

    explicit TfrmStart(GuiContext& context, QWidget* parent = nullptr);
    // Shows the splash, keeps processing events for `ms`, then hides it.
    void showFor(int ms);

  private:
    CrossPreview* cross_ = nullptr;
};

} // namespace halvane::gui
