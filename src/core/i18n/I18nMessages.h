#pragma once
// The sentences about language files that a user may read, each with the key under which the
// language files translate it (section "NewMessage"). Errors are made from them with
// keyedError(); the language files are checked to hold every key with the same placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::i18n::messages {

inline constexpr MessageTemplate kLanguageNotUtf8{
    "LanguageNotUtf8",
    "%1 is not valid UTF-8; it was read as Windows-1252 (the encoding of Windows installations). "
    "If its accented letters look wrong, save it as UTF-8"};
inline constexpr MessageTemplate kLanguageBadName{"LanguageBadName",
                                                  "\"%1\" is not a language name"};

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    static const std::vector<MessageTemplate> sentences{kLanguageNotUtf8, kLanguageBadName};
    return sentences;
}

} // namespace halvane::i18n::messages
