#pragma once
// Keys of section "Translations" of a language file. W is a window's component name, C a
// control's. List items have no "." between the control name and "Items." (FDTsel.rg1Items.0).

#include <string>
#include <string_view>

namespace halvane::i18n {

std::string windowCaptionKey(std::string_view window);                            // W.Caption
std::string controlCaptionKey(std::string_view window, std::string_view control); // W.C.Caption
std::string controlHintKey(std::string_view window, std::string_view control);    // W.C.Hint
std::string toolButtonHintKey(std::string_view window, std::string_view control); // W.C.hint
std::string listItemKey(std::string_view window, std::string_view control, int index); // W.CItems.i

} // namespace halvane::i18n