/*
 * Holds the 48 x 48 LED states that a PreviewEngine writes through setLed, and repaints only when
 * a state changes. Two timers drive the engine: a single-shot one re-armed by kick after every
 * tick or start, and a fixed-interval one for the program preview. The same cell geometry draws
 * both the on-screen widget, scaled by a whole factor in device pixels, and the unscaled 192-pixel
 * picture.
 */
#include "gui/CrossPreview.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace halvane::gui {

namespace {
const QColor kLit(0, 255, 0);
const QColor kUnlit(0, 0, 0);
const QColor kOutside(255, 255, 255);
// Each LED owns a 4 x 4 cell of the picture: 48 cells of 4 make 192, and the lit square covers 3 x
// 3 of that cell.
constexpr int kPitch = 4;
constexpr int kLedSize = 3;
} // namespace

CrossPreview::CrossPreview(const app::Clock& clock, QWidget* parent)
    : QWidget(parent), engine_(*this, clock) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    effectTimer_.setSingleShot(true);
    effectTimer_.setTimerType(Qt::PreciseTimer);
    connect(&effectTimer_, &QTimer::timeout, this, &CrossPreview::tick);
    programTimer_.setInterval(render::PreviewEngine::kProgramPreviewIntervalMs);
    // Each interval moves the program preview on, then re-arms the effect timer, because the step
    // may have started or stopped an effect.
    connect(&programTimer_, &QTimer::timeout, this, [this] {
        engine_.programPreviewTick();
        kick();
    });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    engine_.clearCross();
}

void CrossPreview::kick() {
    // No interval means nothing runs, so the timer stops. A negative interval (a tick already
    // overdue) is clamped to an immediate one.
    const std::optional<int> next = engine_.nextIntervalMs();
    if (next)
        effectTimer_.start(std::max(0, *next));
    else
        effectTimer_.stop();
}

void CrossPreview::tick() {
    engine_.tick();
    kick();
}

void CrossPreview::stopAndClear() {
    engine_.stopAndClear();
    kick();
}

void CrossPreview::startProgramPreview(render::PreviewEngine::ProViewCallback proView) {
    engine_.startProgramPreview(std::move(proView));
    programTimer_.start();
}

void CrossPreview::stopProgramPreview() {
    programTimer_.stop();
    engine_.stopProgramPreview();
    stopAndClear();
}

void CrossPreview::setLed(int column, int row, bool on) {
    if (!render::isInsideCross(column, row))
        return;
    // Row-major index: column 5, row 2 is 2 * 48 + 5 = 101. An unchanged LED skips update(), so an
    // engine rewriting the same picture causes no repaint.
    bool& led = leds_[static_cast<std::size_t>(row * render::kCrossSize + column)];
    if (led == on)
        return;
    led = on;
    update();
}

bool CrossPreview::lit(int column, int row) const {
    if (!render::isInsideCross(column, row))
        return false;
    return leds_[static_cast<std::size_t>(row * render::kCrossSize + column)];
}

QImage CrossPreview::picture() const {
    QImage image(kPicture, kPicture, QImage::Format_RGB32);
    image.fill(kUnlit);
    QPainter painter(&image);
    for (int r = 0; r < render::kCrossSize; ++r)
        for (int c = 0; c < render::kCrossSize; ++c) {
            // Corners outside the cross become whole white cells. A lit LED is a 3 x 3 square one
            // pixel in from its cell's left edge and flush with its top, so column 2, row 3 covers
            // x 9..11, y 12..14. Unlit LEDs keep the black fill.
            if (!render::isInsideCross(c, r))
                painter.fillRect(c * kPitch, r * kPitch, kPitch, kPitch, kOutside);
            else if (lit(c, r))
                painter.fillRect(kPitch * c + 1, kPitch * r, kLedSize, kLedSize, kLit);
        }
    return image;
}

void CrossPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Whole device pixels per picture pixel, so every LED is a sharp square at any ratio.
    const qreal ratio = devicePixelRatioF();
    // The scale is the largest whole number of device pixels per picture pixel that fits the
    // shorter side, and at least 1. A 200 x 200 widget at ratio 2 has 400 device pixels, scale 2,
    // a 384 side and offset 8; a 250-wide widget at ratio 1.5 gets scale 1 and offset 91.
    const int available = static_cast<int>(std::floor(std::min(width(), height()) * ratio));
    const int scale = std::max(1, available / kPicture);
    const int side = scale * kPicture;
    painter.save();
    // Undoing the ratio lets all drawing below, including the offsets, work in device pixels.
    painter.scale(1.0 / ratio, 1.0 / ratio);
    const int x0 = static_cast<int>(std::floor((width() * ratio - side) / 2));
    const int y0 = static_cast<int>(std::floor((height() * ratio - side) / 2));
    painter.translate(x0, y0);
    painter.fillRect(0, 0, side, side, kUnlit);
    for (int r = 0; r < render::kCrossSize; ++r)
        for (int c = 0; c < render::kCrossSize; ++c) {
            if (!render::isInsideCross(c, r))
                painter.fillRect(c * kPitch * scale, r * kPitch * scale, kPitch * scale,
                                 kPitch * scale, kOutside);
            else if (lit(c, r))
                painter.fillRect((kPitch * c + 1) * scale, kPitch * r * scale, kLedSize * scale,
                                 kLedSize * scale, kLit);
        }
    painter.restore();
}

} // namespace halvane::gui
