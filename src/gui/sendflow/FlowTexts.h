#pragma once
// Texts the windows compose at run time (a sign's step, a port's advice, an error ...): read from
// the language's message texts by key, with the English text when the language has none.

#include "core/i18n/MessageTexts.h"

#include <QMetaType>
#include <QString>

#include <cstring>
#include <string>
#include <vector>

// An error crosses from the link worker's thread to a window's by value.
Q_DECLARE_METATYPE(halvane::Error)

namespace halvane::gui {

inline QString flowText(const i18n::MessageTexts& texts, const char* key, const char* english) {
    const std::string text = texts.text(key);
    return text.empty() ? QString::fromUtf8(english) : QString::fromStdString(text);
}

// The sentence of an error in the current language, or its English message when the language
// has no text for its key: every window shows an Error through this.
inline QString errorSentence(const i18n::MessageTexts& texts, const Error& error) {
    return QString::fromStdString(i18n::errorText(texts, error));
}

// A message key of section [NewMessage] a window reads, with its English text.
struct FlowTextKey {
    const char* key;
    const char* english;
};

// The text of `key` as flowText gives it, its English text taken from the window's list of
// keys, so that every key a window reads is in the list the language files are checked
// against. A key missing from the list shows as itself.
inline QString flowText(const i18n::MessageTexts& texts, const std::vector<FlowTextKey>& keys,
                        const char* key) {
    for (const FlowTextKey& known : keys)
        if (std::strcmp(known.key, key) == 0)
            return flowText(texts, key, known.english);
    return QString::fromUtf8(key);
}

} // namespace halvane::gui
