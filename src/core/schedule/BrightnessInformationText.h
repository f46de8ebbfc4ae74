#pragma once
// The information text of the brightness window, one page per language (0 French, 1 English,
// 2 Italian, 3 Dutch), as the page's memo shows it: five lines, with an empty line between the
// second and third, third and fourth, and fourth and fifth.

#include <string>

namespace halvane::schedule {

inline constexpr int kBrightnessInformationPages = 4;

// The page's text with "\n" line breaks; empty for a page outside 0..3.
std::string brightnessInformationText(int page);

} // namespace halvane::schedule