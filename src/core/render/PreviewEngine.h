#pragma once
// The preview of a row on the cross: a pure state machine driven by ticks. It owns no timer:
// the caller asks nextIntervalMs() and calls tick() when that time has passed (a window from a
// single-shot timer, the CLI and tests from a virtual clock). Starting anything stops what
// ran before, so at most one effect or scroller runs.
//
// The program preview (the whole program played row after row) is a second, independent
// counter: the caller ticks it every kProgramPreviewIntervalMs, and the engine calls the
// `ProView` callback when the row's display time is over or its effect ends.

#include "core/app/Clock.h"
#include "core/render/Bitmap.h"
#include "core/render/ClockFrames.h"
#include "core/render/LedCanvas.h"
#include "core/render/PixelMatrix.h"
#include "core/render/TransitionStyles.h"

#include <functional>
#include <optional>

namespace halvane::render {

// What a started effect shows: hold points and character windows differ between the two.
enum class EffectContent { Time, Temperature };

// Playback speed of animation previews by the row's speed: 1 -> 305 %, 2 -> 203 %,
// 3 -> 153 %, 5 -> 101 %, 7 -> 70 %; any other speed plays at 100 %.
int gifSpeedPercent(int speed);

// Cross outline of the top and bottom panels with the cross option, one 16-bit row each,
// leftmost LED the most significant bit.
inline constexpr std::array<std::uint16_t, 16> kCrossOptionPattern{
    0x0FF0, 0x0FF0, 0x0C30, 0x0C30, 0xFC3F, 0xFC3F, 0xC003, 0xC003,
    0xC003, 0xC003, 0xFC3F, 0xFC3F, 0x0C30, 0x0C30, 0x0FF0, 0x0FF0};

class PreviewEngine {
  public:
    static constexpr int kProgramPreviewIntervalMs = 1000;
    using ProViewCallback = std::function<void()>;

    PreviewEngine(LedCanvas& canvas, const app::Clock& clock);

    // Row settings: the "Inverser" flag and the cross option. Both redraw at once.
    void setInverse(bool inverse);
    void setCrossOption(bool crossOption);
    bool inverse() const { return inverse_; }

    // Every LED unlit, the frame buffer cleared, then the cross option drawn.
    void clearCross();
    // Stops the running effect or scroller (the picture stays as it is).
    void stop();
    // What the main window does when the selection changes: stop and clear.
    void stopAndClear();
    bool running() const { return mode_ != Mode::Idle; }

    // A text row's bitmap (its first 16 rows and 48 columns): in-effect 1 shows it at once and
    // holds, 2 blinks it; other in-effects start nothing here. Five-by-seven rows call this
    // directly with their LD0 bitmap after each rendering.
    void showBitmap(const Bitmap& bitmap, int inEffect, int speed, int pause);
    // What follows a TrueType row's rendering, with its fresh LD0 bitmap: in-effects 1 and 2
    // clear the cross and show the bitmap, 3 and 4 scroll the whole bitmap left or right,
    // others show nothing.
    void startTextRowPreview(const Bitmap& ld0, int inEffect, int speed, int pause);
    // The effects engine on a time or temperature frame (in-effects 1-18; 0 and 17 start
    // nothing). Interval speed x 19, 10 or 5 ms by effect; hold pause x 2000 ms.
    void startEffect(const TMyArray& content, int inEffect, int speed, int pause,
                     EffectContent kind);
    // The horizontal scroller, direction 0 (moving left) or 1 (moving right), every
    // speed x 19 ms. It never holds.
    void startScroller(const TMyArray& content, int direction, int speed);
    // The content centred on the bar, drawn once.
    void drawStaticCentred(const TMyArray& content);
    // A time, date or temperature row: builds its frame from the clock and starts it as the
    // row's size and in-effect ask.
    void startClockFramePreview(ClockFrameKind kind, int sizeCode, int inEffect, int speed,
                                int pause, bool shortDate, char dateSeparator);

    // Milliseconds until the next tick is due, or nothing when nothing runs.
    std::optional<int> nextIntervalMs() const;
    void tick();

    // Program preview.
    void startProgramPreview(ProViewCallback proView);
    void stopProgramPreview();
    bool programPreviewRunning() const { return programPreview_; }
    // The display time of the row now shown: pause x 2000 ms (1 -> 2 s ... 9 -> 18 s).
    void setRowDisplayPause(int pause);
    // Call every kProgramPreviewIntervalMs while the program preview runs.
    void programPreviewTick();

    // Introspection for views and tests.
    bool ledLit(int column, int row) const;
    const FrameBuffer& frameBuffer() const { return frame_; }
    int step() const { return step_; }
    int phase() const { return phase_; }

  private:
    enum class Mode { Idle, Static, Blink, Transition, Scroller };

    struct EffectPlan {
        int style = 0;
        int intervalFactor = 19;
        int stepIncrement = 1;
        int holdPoint = 0;
        int endPoint = 0;
        int switchPoint = 0;
        std::optional<int> contentWidth; // the width the effect sets, when it sets one
        int windowFirst = 0;
        int windowLast = 0;
    };
    static EffectPlan planFor(int inEffect, EffectContent kind, int contentWidth);

    void setLed(int column, int row, bool lit, bool force = false);
    void drawPanels(bool force);
    void drawBarFromFrame();
    void drawBar();
    void drawBarCentred(const TMyArray& content, int offset, bool blank);
    void resetCounters();
    void callProView();
    int intervalFor(int factor, int speed) const;

    LedCanvas& canvas_;
    const app::Clock& clock_;
    std::array<std::array<bool, kCrossSize>, kCrossSize> leds_{};
    // Content of each bar LED as last drawn, before the inverse flag is applied.
    std::array<std::array<bool, kCrossSize>, TMyArray::kRows> bar_{};
    bool inverse_ = false;
    bool crossOption_ = false;

    Mode mode_ = Mode::Idle;
    TMyArray content_;
    FrameBuffer frame_{};
    EffectPlan plan_;
    int contentWidth_ = 0;
    int offset_ = 0;
    int step_ = 0;
    int phase_ = 0;
    int intervalMs_ = 0;
    std::int64_t holdMs_ = 0;
    std::int64_t holdStart_ = 0;
    bool shown_ = false;
    bool holdReported_ = false;

    bool programPreview_ = false;
    ProViewCallback proView_;
    std::int64_t programElapsedMs_ = 0;
    std::int64_t rowDisplayMs_ = 2000;
};

} // namespace halvane::render
