#pragma once
// The pictures of the four brightness buttons (level index 0 automatic, 1 low, 2 normal,
// 3 high), drawn from SVG in the colours of the current palette: the normal look in the text
// colour, the selected look in the highlight colour. Used by the brightness window and by the
// main window's quick buttons.

#include <QIcon>
#include <QPalette>

namespace halvane::gui {

inline constexpr int kBrightnessButtons = 4;

// The picture of button `levelIndex` (0..3) at `size` device-independent pixels; a null icon
// for an index outside 0..3 or when the picture cannot be drawn.
QIcon brightnessButtonIcon(int levelIndex, bool selected, const QPalette& palette, int size);

// The SVG text of a picture with its drawing colour filled in (empty when there is none).
QByteArray brightnessPictureSvg(int levelIndex, const QColor& colour);

} // namespace halvane::gui
