#pragma once
// An editor call that writes a row's bitmaps into the program folder can fail on a full disk
// or a read-only folder; the window then shows the reason and carries on.

#include "gui/GuiContext.h"
#include "gui/sendflow/FlowTexts.h"

#include "core/Result.h"
#include "core/i18n/MessageTexts.h"

#include <QString>

#include <optional>
#include <utility>

namespace halvane::gui {

// The edit's value, or nothing after `problem` was told why it failed.
template <class T, class Problem>
std::optional<T> editedValue(const i18n::MessageTexts& texts, Result<T> edit, Problem&& problem) {
    if (!edit) {
        problem(errorSentence(texts, edit.error()));
        return std::nullopt;
    }
    return std::move(edit).value();
}

// For edits that answer whether they were done: false when refused or failed.
template <class Problem>
bool editorSucceeds(const i18n::MessageTexts& texts, Result<bool> edit, Problem&& problem) {
    return editedValue(texts, std::move(edit), std::forward<Problem>(problem)).value_or(false);
}

} // namespace halvane::gui
