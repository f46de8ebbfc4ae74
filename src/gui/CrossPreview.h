#pragma once
// The preview cross of the main window: the 48 x 48 LED picture (five 16 x 16 panels, LEDs as
// 3 x 3 squares at a pitch of 4 on a 192 x 192 picture, lime when lit, black when not, the
// four corners white), painted scaled by whole device pixels so it stays crisp at any
// device-pixel ratio. It is the LED canvas of a core PreviewEngine and drives it with one
// single-shot timer armed at the engine's next interval; the program preview's one-second
// counter has a timer of its own.

#include "core/app/Clock.h"
#include "core/render/LedCanvas.h"
#include "core/render/PreviewEngine.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>

namespace halvane::gui {

class CrossPreview final : public QWidget, public render::LedCanvas {
    Q_OBJECT

  public:
    explicit CrossPreview(const app::Clock& clock, QWidget* parent = nullptr);

    render::PreviewEngine& engine() { return engine_; }
    // Call after starting anything on the engine: arms the timer for its next tick (or stops
    // it when nothing runs).
    void kick();
    // Stops every effect and clears the cross.
    void stopAndClear();

    // Program preview: plays the rows in turn; `proView` shows the next row.
    void startProgramPreview(render::PreviewEngine::ProViewCallback proView);
    void stopProgramPreview();
    bool programPreviewRunning() const { return engine_.programPreviewRunning(); }

    void setLed(int column, int row, bool lit) override;
    bool lit(int column, int row) const;
    // The 192 x 192 picture, one logical pixel per picture pixel.
    QImage picture() const;

    QSize sizeHint() const override { return {kPicture, kPicture}; }
    QSize minimumSizeHint() const override { return {kPicture, kPicture}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

    static constexpr int kPicture = 192;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void tick();

    std::array<bool, render::kCrossSize * render::kCrossSize> leds_{};
    render::PreviewEngine engine_;
    QTimer effectTimer_;
    QTimer programTimer_;
};

} // namespace halvane::gui
