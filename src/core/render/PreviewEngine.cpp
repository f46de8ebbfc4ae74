/*
 * Drives the preview on the cross. Each start function loads content_ and picks a mode, and tick()
 * advances that mode by one step: transitions are applied to frame_ through applyTransitionStep,
 * copied into bar_, and only changed LEDs are pushed to the canvas. setLed keeps leds_ as a mirror
 * of the canvas, so every LED write goes through it. bar_ holds the picture without inversion, and
 * the inverse flag is applied only when drawing, so setInverse can redraw from it. Every start
 * function calls stop() first and resetCounters() before it sets the mode, because tick() reads
 * holdStart_, step_ and phase_.
 */
#include "core/render/PreviewEngine.h"

#include <algorithm>

namespace halvane::render {
namespace {

// The bar's first row on the cross; drawBar adds the matrix row index j, from 0 to 15, to it.
constexpr int kBarTopRow = 16;
constexpr int kBarWidth = 48;

} // namespace

int gifSpeedPercent(int speed) {
    switch (speed) {
    case 1:
        return 305;
    case 2:
        return 203;
    case 3:
        return 153;
    case 5:
        return 101;
    case 7:
        return 70;
    default:
        return 100;
    }
}

// The forced writes in clearCross send every LED to the canvas once, so the canvas and leds_ agree
// from the start, whatever the canvas held before.
PreviewEngine::PreviewEngine(LedCanvas& canvas, const app::Clock& clock)
    : canvas_(canvas), clock_(clock) {
    clearCross();
}

void PreviewEngine::setLed(int column, int row, bool lit, bool force) {
    // Positions that isInsideCross rejects never reach leds_ or the canvas, so the draw loops need
    // no shape checks of their own.
    if (!isInsideCross(column, row))
        return;
    bool& current = leds_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    // Unforced writes that would not change an LED are skipped, so a full redraw of the bar costs
    // canvas calls only for the LEDs that change; force is for cases where the canvas may differ
    // from leds_.
    if (!force && current == lit)
        return;
    current = lit;
    canvas_.setLed(column, row, lit);
}

bool PreviewEngine::ledLit(int column, int row) const {
    return isInsideCross(column, row) &&
           leds_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void PreviewEngine::drawPanels(bool force) {
    for (int r = 0; r < kPanelSize; ++r)
        for (int c = 0; c < kPanelSize; ++c) {
            // Bit (15 - c) of row r's word is column c, so c = 0 reads the most significant bit.
            const bool pattern =
                crossOption_ &&
                ((kCrossOptionPattern[static_cast<std::size_t>(r)] >> (15 - c)) & 1u) != 0;
            // pattern != inverse_ acts as an exclusive or: with inverse on, pattern cells go dark
            // and the other cells light up, on both panels alike.
            setLed(kPanelSize + c, r, pattern != inverse_, force);
            setLed(kPanelSize + c, 2 * kPanelSize + r, pattern != inverse_, force);
        }
}

// Redraws the bar from bar_ with the inverse flag applied, without forcing, so only LEDs whose
// state changes reach the canvas.
void PreviewEngine::drawBar() {
    for (int j = 0; j < TMyArray::kRows; ++j)
        for (int c = 0; c < kBarWidth; ++c)
            setLed(c, kBarTopRow + j,
                   bar_[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)] != inverse_);
}

// Only the bar's 16 rows and 48 columns of frame_ are shown, with any nonzero byte meaning lit.
void PreviewEngine::drawBarFromFrame() {
    for (int j = 0; j < TMyArray::kRows; ++j)
        for (int c = 0; c < kBarWidth; ++c)
            bar_[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)] =
                frame_[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)] != 0;
    drawBar();
}

// Bar column c shows content column c - offset, and at() gives 0 outside the content, so a 40-wide
// content at offset 4 leaves columns 0-3 and 44-47 dark. blank darkens the whole bar.
void PreviewEngine::drawBarCentred(const TMyArray& content, int offset, bool blank) {
    for (int j = 0; j < TMyArray::kRows; ++j)
        for (int c = 0; c < kBarWidth; ++c)
            bar_[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)] =
                !blank && content.at(j, c - offset) != 0;
    drawBar();
}

void PreviewEngine::setInverse(bool inverse) {
    // Returning early when nothing changes avoids redrawing every LED of the panels and the bar.
    if (inverse == inverse_)
        return;
    inverse_ = inverse;
    drawPanels(false);
    drawBar();
}

void PreviewEngine::setCrossOption(bool crossOption) {
    crossOption_ = crossOption;
    drawPanels(false);
}

// The forced writes make the canvas match leds_ even if something else changed it. Zeroing bar_
// and frame_ lets the next transition start from a dark frame.
void PreviewEngine::clearCross() {
    for (int r = 0; r < kCrossSize; ++r)
        for (int c = 0; c < kCrossSize; ++c)
            setLed(c, r, false, true);
    bar_ = {};
    frame_ = {};
    drawPanels(true);
}

// holdStart_ is read from the clock here, so Static and Blink measure their pause from the start;
// Transition sets it again when it reaches its hold point.
void PreviewEngine::resetCounters() {
    step_ = 0;
    phase_ = 0;
    shown_ = false;
    holdReported_ = false;
    holdStart_ = clock_.steadyMs();
}

// Only the mode changes: the content, frame_ and the counters stay as they are, and
// nextIntervalMs() then returns nothing.
void PreviewEngine::stop() {
    mode_ = Mode::Idle;
}

void PreviewEngine::stopAndClear() {
    stop();
    clearCross();
}

// For example, factor 19 at speed 3 gives 57 ms; negative products are raised to 1 as well.
int PreviewEngine::intervalFor(int factor, int speed) const {
    // A speed of 0 would make a timer spin; the slowest tick is one millisecond apart.
    return std::max(1, factor * speed);
}

void PreviewEngine::callProView() {
    if (!programPreview_ || !proView_)
        return;
    // The callback usually starts the next row, which replaces this engine's state.
    const ProViewCallback callback = proView_;
    // Calling a copy keeps the function object alive even if the callback reassigns proView_, for
    // example through stopProgramPreview.
    callback();
}

void PreviewEngine::showBitmap(const Bitmap& bitmap, int inEffect, int speed, int pause) {
    stop();
    // The matrix is already cut to the 48 bar columns, so offset_ is 0. Pause 3 holds for 6000 ms,
    // and speed 2 ticks every 38 ms.
    content_ = matrixFromBitmap(bitmap, kBarWidth);
    contentWidth_ = kBarWidth;
    offset_ = 0;
    intervalMs_ = intervalFor(19, speed);
    holdMs_ = static_cast<std::int64_t>(pause) * 2000;
    resetCounters();
    // Any other in-effect leaves the mode Idle after stop(), so nothing is drawn and nothing
    // ticks.
    if (inEffect == 1) {
        drawBarCentred(content_, 0, false);
        mode_ = Mode::Static;
    } else if (inEffect == 2) {
        // Blink draws nothing yet: shown_ starts false, so the first tick draws the content.
        mode_ = Mode::Blink;
    }
}

void PreviewEngine::startTextRowPreview(const Bitmap& ld0, int inEffect, int speed, int pause) {
    // Calling stop() first means that in-effects other than 1-4 keep whatever picture was shown,
    // with no effect running.
    stop();
    if (inEffect == 1 || inEffect == 2) {
        clearCross();
        showBitmap(ld0, inEffect, speed, pause);
    } else if (inEffect == 3 || inEffect == 4) {
        // The whole bitmap width is taken; in-effect 3 maps to scroller direction 0 (moving left)
        // and 4 to direction 1 (moving right).
        startScroller(matrixFromBitmap(ld0), inEffect == 3 ? 0 : 1, speed);
    }
}

// Turns an in-effect number into step parameters for tick(). style selects the applyTransitionStep
// routine, and the step starts at 0 and grows by stepIncrement. The effect pauses when the step
// equals holdPoint and ends once the step passes endPoint, while switchPoint divides entering
// steps from leaving ones. Unlisted in-effects keep the defaults.
PreviewEngine::EffectPlan PreviewEngine::planFor(int inEffect, EffectContent kind,
                                                 int contentWidth) {
    const bool time = kind == EffectContent::Time;
    EffectPlan p;
    // Shared setup for the vertical and diagonal styles: one entering step per bar row, a hold at
    // step 16, then leaving steps up to 32; contentWidth 16 also makes switchPoint 16.
    auto rows = [&](int style) {
        p.style = style;
        p.intervalFactor = 10;
        p.contentWidth = 16;
        p.holdPoint = 16;
        p.endPoint = 32;
    };
    switch (inEffect) {
    case 3:
    case 4:
        p.style = inEffect == 3 ? 0 : 1;
        p.stepIncrement = 2;
        // Scrolls move two columns per step, and tick() tests the hold point with ==, so it has to
        // be even. endPoint lets the content cross the whole bar: a 40-wide frame ends when the
        // step reaches 90, the first value past 88.
        p.holdPoint = time ? (inEffect == 3 ? 42 : 44) : 38;
        p.endPoint = contentWidth + 48;
        break;
    case 5:
        rows(2);
        break;
    case 6:
        rows(3);
        break;
    case 7:
        p.style = 4;
        p.intervalFactor = 10;
        p.holdPoint = 24;
        p.endPoint = 47;
        break;
    case 8:
        p.style = 5;
        p.intervalFactor = 10;
        p.holdPoint = time ? 20 : 16;
        p.endPoint = 47;
        break;
    case 9:
        rows(6);
        break;
    case 10:
        rows(7);
        break;
    case 11:
        rows(8);
        break;
    case 12:
        rows(9);
        break;
    case 13:
        rows(11);
        p.intervalFactor = 5;
        p.windowFirst = 0;
        p.windowLast = 7;
        break;
    case 14:
        rows(12);
        p.intervalFactor = 5;
        // Time and temperature frames keep the character that changes at different columns: 32-39
        // for time, 24-31 for temperature.
        p.windowFirst = time ? 32 : 24;
        p.windowLast = time ? 39 : 31;
        break;
    case 15:
        // Character blinds: each cell opens in 8 steps, holds, then clears at once.
        p.style = 13;
        // Trace: steps 0-7 enter, and the step reaches 8, the hold point. After the pause, step 8
        // is a leaving step because 8 is not below the switch point 8, so the frame is cleared.
        // The step then becomes 9, which is past the end point 8, and the effect ends.
        p.contentWidth = 8;
        p.holdPoint = 8;
        p.endPoint = 8;
        break;
    case 18:
        p.style = 14;
        p.intervalFactor = 5;
        // Style 14 reveals one column per step, from 47 down to 0, over steps 0-47; after the
        // hold, the later steps darken column s - 48 from left to right.
        p.contentWidth = 48;
        p.holdPoint = 48;
        p.endPoint = 96;
        break;
    default:
        break;
    }
    // Entering while the step is below the content width, except where the hold point is
    // the turn (the two halves of effects 7 and 8).
    p.switchPoint =
        (inEffect == 7 || inEffect == 8) ? p.holdPoint : p.contentWidth.value_or(contentWidth);
    return p;
}

void PreviewEngine::startEffect(const TMyArray& content, int inEffect, int speed, int pause,
                                EffectContent kind) {
    stop();
    if (inEffect <= 0 || inEffect == 17 || inEffect > 18)
        return;
    content_ = content;
    contentWidth_ = content.width();
    // Centres the content: a 32-wide frame gets (48 - 32) / 2 = 8, and a 50-wide frame gets -1,
    // which crops one column on each side.
    offset_ = (kBarWidth - contentWidth_) / 2;
    holdMs_ = static_cast<std::int64_t>(pause) * 2000;
    resetCounters();
    if (inEffect == 1 || inEffect == 16) {
        // In-effect 16 starts no transition: it shows the content like in-effect 1.
        intervalMs_ = intervalFor(19, speed);
        drawBarCentred(content_, offset_, false);
        mode_ = Mode::Static;
        return;
    }
    if (inEffect == 2) {
        intervalMs_ = intervalFor(19, speed);
        mode_ = Mode::Blink;
        return;
    }
    plan_ = planFor(inEffect, kind, contentWidth_);
    if (plan_.contentWidth)
        contentWidth_ = *plan_.contentWidth;
    intervalMs_ = intervalFor(plan_.intervalFactor, speed);
    mode_ = Mode::Transition;
}

void PreviewEngine::startScroller(const TMyArray& content, int direction, int speed) {
    stop();
    content_ = content;
    contentWidth_ = content.width();
    // plan_ is reset, so scroller ticks use only its style; the scroller's end is contentWidth_ +
    // 48, not the plan's endPoint.
    plan_ = EffectPlan{};
    plan_.style = direction == 1 ? 1 : 0;
    intervalMs_ = intervalFor(19, speed);
    resetCounters();
    mode_ = Mode::Scroller;
}

// The mode stays Idle after stop(), so the picture stays up without ticks and without a
// program-preview callback from this engine.
void PreviewEngine::drawStaticCentred(const TMyArray& content) {
    stop();
    content_ = content;
    contentWidth_ = content.width();
    offset_ = (kBarWidth - contentWidth_) / 2;
    drawBarCentred(content_, offset_, false);
}

void PreviewEngine::startClockFramePreview(ClockFrameKind kind, int sizeCode, int inEffect,
                                           int speed, int pause, bool shortDate,
                                           char dateSeparator) {
    // Every clock frame starts on a dark cross. The local time is read once, so the frame shows
    // the moment the preview started.
    stopAndClear();
    const app::LocalTime now = clock_.localNow();
    switch (kind) {
    case ClockFrameKind::Date: {
        const TMyArray frame = dateFrame(now, sizeCode, shortDate, dateSeparator);
        // A short date is drawn once; a long date always scrolls left, whatever the in-effect.
        if (shortDate)
            drawStaticCentred(frame);
        else
            startScroller(frame, 0, speed);
        return;
    }
    case ClockFrameKind::Time:
    case ClockFrameKind::Temperature: {
        const bool time = kind == ClockFrameKind::Time;
        const TMyArray frame = time ? timeFrame(now, sizeCode) : temperatureFrame(sizeCode);
        // Large size codes ignore the in-effect and the pause and always scroll left.
        if (isLargeSizeCode(sizeCode))
            startScroller(frame, 0, speed);
        else
            startEffect(frame, inEffect, speed, pause,
                        time ? EffectContent::Time : EffectContent::Temperature);
        return;
    }
    }
}

std::optional<int> PreviewEngine::nextIntervalMs() const {
    if (mode_ == Mode::Idle)
        return std::nullopt;
    return intervalMs_;
}

void PreviewEngine::tick() {
    const std::int64_t now = clock_.steadyMs();
    // holdOver is computed once per tick from the steady clock, and the Static, Blink and
    // Transition holds all read it.
    const bool holdOver = now - holdStart_ >= holdMs_;
    switch (mode_) {
    case Mode::Idle:
        return;
    case Mode::Static:
        // holdReported_ limits the callback to one call per start; outside program preview, Static
        // only waits.
        if (holdOver && programPreview_ && !holdReported_) {
            holdReported_ = true;
            callProView();
        }
        return;
    case Mode::Blink:
        // shown_ false draws the content and true blanks the bar, so one on-off cycle takes two
        // intervals.
        drawBarCentred(content_, offset_, shown_);
        shown_ = !shown_;
        if (holdOver && programPreview_ && !holdReported_) {
            holdReported_ = true;
            callProView();
        }
        return;
    case Mode::Scroller: {
        // The scroller passes no window and the real width. It enters while step_ < width, after
        // which dark columns push the content off the bar.
        const StepContext context{content_, contentWidth_, 0, 0};
        applyTransitionStep(plan_.style, step_ < contentWidth_, step_, frame_, context);
        drawBarFromFrame();
        step_ += 2;
        // A 60-wide matrix restarts once step_ reaches 110, the first value past 108, and then
        // loops from step 0 for as long as nothing else is started.
        if (step_ > contentWidth_ + 48) {
            step_ = 0;
            callProView();
        }
        return;
    }
    case Mode::Transition: {
        // Phase 1 is the hold: the frame does not change until the pause, counted from the hold
        // point, is over; phase 2 then goes on stepping.
        if (phase_ == 1) {
            if (holdOver)
                phase_ = 2;
            return;
        }
        const StepContext context{content_, contentWidth_, plan_.windowFirst, plan_.windowLast};
        applyTransitionStep(plan_.style, step_ < plan_.switchPoint, step_, frame_, context);
        drawBarFromFrame();
        step_ += plan_.stepIncrement;
        // Setting holdStart_ here measures the pause from the end of the entry rather than from
        // the start of the effect.
        if (step_ == plan_.holdPoint) {
            phase_ = 1;
            holdStart_ = now;
        } else if (step_ > plan_.endPoint) {
            step_ = 0;
            phase_ = 0;
            callProView();
        }
        return;
    }
    }
}

void PreviewEngine::startProgramPreview(ProViewCallback proView) {
    // Stores the callback and zeroes the row timer, then clears the cross; no row is started here.
    proView_ = std::move(proView);
    programPreview_ = true;
    programElapsedMs_ = 0;
    stopAndClear();
}

void PreviewEngine::stopProgramPreview() {
    programPreview_ = false;
    // With proView_ empty, callProView does nothing for any tick that still arrives.
    proView_ = nullptr;
    stopAndClear();
}

void PreviewEngine::setRowDisplayPause(int pause) {
    // Pauses of 0 or below give 0 ms, so every programPreviewTick ends the row at once.
    rowDisplayMs_ = static_cast<std::int64_t>(std::max(0, pause)) * 2000;
}

void PreviewEngine::programPreviewTick() {
    if (!programPreview_)
        return;
    // The timer adds the fixed interval on each call instead of reading the clock, so it counts
    // calls: pause 3 (6000 ms) ends the row on the sixth call.
    programElapsedMs_ += kProgramPreviewIntervalMs;
    if (programElapsedMs_ >= rowDisplayMs_) {
        programElapsedMs_ = 0;
        callProView();
    }
}

} // namespace halvane::render
