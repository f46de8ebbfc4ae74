#pragma once
// The page of a four-language window (help texts, error explanations) that belongs to the
// interface language: 0 FRANCAIS, 1 ENGLISH, 2 NEDERLANDS, 3 ITALIANO; -1 for any other
// language, whose window shows every page.

#include <array>
#include <string_view>

namespace halvane::gui {

inline int languagePageOf(std::string_view language) {
    constexpr std::array<std::string_view, 4> names{"FRANCAIS", "ENGLISH", "NEDERLANDS",
                                                    "ITALIANO"};
    for (int i = 0; i < 4; ++i)
        if (language == names[i])
            return i;
    return -1;
}

} // namespace halvane::gui
