#pragma once
// The page of a four-language window (help texts, error explanations) that belongs to the
// interface language, as the language table gives it; -1 for a language without a page of its
// own, whose window shows every page.

#include "core/app/Languages.h"

#include <string_view>

namespace halvane::gui {

inline int languagePageOf(std::string_view language) {
    return app::languageOrOther(language).helpPage;
}

} // namespace halvane::gui
