#pragma once
// Texts of the link windows that the windows compose at run time (a sign's step, a port's
// advice ...): read from the language's message texts by key, with the English text when the
// language has none.

#include "core/i18n/MessageTexts.h"

#include <QString>

#include <string>

namespace halvane::gui {

inline QString flowText(const i18n::MessageTexts& texts, const char* key, const char* english) {
    const std::string text = texts.text(key);
    return text.empty() ? QString::fromUtf8(english) : QString::fromStdString(text);
}

} // namespace halvane::gui
