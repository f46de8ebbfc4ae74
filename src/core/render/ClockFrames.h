#pragma once
// Preview frames of rows the sign draws itself (date, time, temperature): the
// current time, the current date or a sample temperature in the row's size, as a 16-row pixel
// matrix for the preview engine.

#include "core/app/Clock.h"
#include "core/render/DigitFonts.h"
#include "core/render/PixelMatrix.h"

#include <string>

namespace halvane::render {

enum class ClockFrameKind { Time, Date, Temperature };

// Size codes (`showlab_1`) of these rows: 32 small (8x8), 48 medium (8x16), 64 large (16x16);
// any other code is small.
DigitFont fontForSizeCode(int sizeCode);
bool isLargeSizeCode(int sizeCode);

// "HH:nn", 24-hour.
std::string formatTime(const app::LocalTime& time);
// "DD/MM/YYYY", or "DD/MM" in the short form, with the locale's separator in place of "/";
// a "-" separator is drawn as "/".
std::string formatDate(const app::LocalTime& date, bool shortForm, char separator);

// Draws text in a digit font from matrix column 0, glyph rows placed by the font's band.
TMyArray drawDigitText(const std::string& text, DigitFont font);

TMyArray timeFrame(const app::LocalTime& now, int sizeCode);
// The short form at size 64 uses the medium font.
TMyArray dateFrame(const app::LocalTime& now, int sizeCode, bool shortForm, char separator);
// Always the sample "25" followed by the degree-Celsius glyph: it is not a measurement.
TMyArray temperatureFrame(int sizeCode);

// The user's locale's date separator ("/" when the locale says nothing usable).
char localeDateSeparator();

} // namespace halvane::render
