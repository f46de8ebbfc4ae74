#pragma once
// What a row is: the KindCode byte stored in nameint, and the editor's kind enumeration. What
// each kind means is the table of RowKinds.h; the functions here read it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace halvane::program {

enum class TLedProgram { mbAnimination, mbtime, mbdate, mbtemp, mbtext, mbtext2 };

namespace kind_code {
inline constexpr std::uint8_t kLastAnimation = 200;
inline constexpr std::uint8_t kPicture = 42; // the type chooser's optional picture-file kind
inline constexpr std::uint8_t kDate = 238;
inline constexpr std::uint8_t kTime = 239;
inline constexpr std::uint8_t kTemperature = 240;
inline constexpr std::uint8_t kText = 241;
inline constexpr std::uint8_t kFiveBySeven = 246;
} // namespace kind_code

// Positions of the kinds in the type chooser.
namespace chooser_position {
inline constexpr int kText = 0;
inline constexpr int kFiveBySeven = 1;
inline constexpr int kAnimation = 2;
inline constexpr int kDate = 3;
inline constexpr int kTime = 4;
inline constexpr int kTemperature = 5;
inline constexpr int kPicture = 6;
} // namespace chooser_position

// Rows counted against the animation limits: every code up to 200.
inline bool isAnimationCode(std::uint8_t code) {
    return code <= kind_code::kLastAnimation;
}
// Rows that own bitmaps rendered from text.
bool isTextCode(std::uint8_t code);
// Rows the sign draws from its clock and sensor (date, time, temperature).
bool isClockCode(std::uint8_t code);

// The code the type chooser gives a position (animationPosition is the 0-based entry of the
// animation chooser). Modulo 256 as the chooser computes it.
std::uint8_t kindCodeForChooser(int position, int animationPosition = 0);

// The chooser position of an editor kind.
int chooserPositionOf(TLedProgram kind);

// The editor kind of a stored code; nothing for codes that are not rows (0, 201..237, ...).
std::optional<TLedProgram> ledProgramOfCode(std::uint8_t code);

// Names used by the command line and messages ("text", "five_by_seven", ...).
std::string_view kindName(TLedProgram kind);
std::optional<TLedProgram> kindFromName(std::string_view name);

} // namespace halvane::program