#pragma once
// An editor call that writes a row's bitmaps into the program folder can fail on a full disk
// or a read-only folder; the window then shows the reason and carries on.

#include "gui/GuiContext.h"
#include "gui/sendflow/FlowTexts.h"

#include "core/Result.h"
#include "core/i18n/MessageTexts.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <type_traits>

namespace halvane::gui {

// The edit's result, or nothing after `problem` was told why it failed.
template <class Edit, class Problem>
std::optional<std::invoke_result_t<Edit>> tryEdit(const i18n::MessageTexts& texts, Edit&& edit,
                                                  Problem&& problem) {
    try {
        return edit();
    } catch (const ErrorException& e) {
        problem(errorSentence(texts, e.error()));
    } catch (const std::runtime_error& e) {
        problem(toQString(e.what()));
    }
    return std::nullopt;
}

// For edits that answer whether they were done: false when refused or failed.
template <class Edit, class Problem>
bool editorSucceeds(const i18n::MessageTexts& texts, Edit&& edit, Problem&& problem) {
    return tryEdit(texts, std::forward<Edit>(edit), std::forward<Problem>(problem)).value_or(false);
}

} // namespace halvane::gui
