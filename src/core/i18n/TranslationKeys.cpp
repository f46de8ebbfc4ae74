/*
 * Builds the keys of section Translations by joining the window name, a dot, the control name and
 * a fixed tail, without checking or escaping either name.
 */
#include "core/i18n/TranslationKeys.h"

namespace halvane::i18n {
namespace {

std::string joined(std::string_view window, std::string_view control, std::string_view tail) {
    std::string key(window);
    key += '.';
    key += control;
    key += tail;
    return key;
}

} // namespace

std::string windowCaptionKey(std::string_view window) {
    return std::string(window) + ".Caption";
}

std::string controlCaptionKey(std::string_view window, std::string_view control) {
    return joined(window, control, ".Caption");
}

std::string controlHintKey(std::string_view window, std::string_view control) {
    return joined(window, control, ".Hint");
}

std::string toolButtonHintKey(std::string_view window, std::string_view control) {
    // This differs from controlHintKey only in its lower-case tail.
    return joined(window, control, ".hint");
}

// Indices count from 0, as translateWindow and templateEntries pass them.
std::string listItemKey(std::string_view window, std::string_view control, int index) {
    return joined(window, control, "Items." + std::to_string(index));
}

} // namespace halvane::i18n
