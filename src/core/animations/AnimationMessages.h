#pragma once
// The sentences about the animation library and program rows that a user may read, each with the
// key under which the language files translate it (section "NewMessage"). Errors are made from them
// with keyedError(); the language files are checked to hold every key with the same placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::animations::messages {

inline constexpr MessageTemplate kAnimationListDamaged{
    "AnimationListDamaged", "tiaoping.ini, section [AnimationList], key %1: %2"};
inline constexpr MessageTemplate kAnimationNumberInvalid{"AnimationNumberInvalid",
                                                         "'%1' is not a valid integer value"};

// The text typed for a text row.
inline constexpr MessageTemplate kTextRowNotSelected{"TextRowNotSelected",
                                                     "no text row is selected"};
inline constexpr MessageTemplate kTextNotUtf8{
    "TextNotUtf8", "the text holds bytes that are not UTF-8 text; type it again"};
inline constexpr MessageTemplate kTextCharacterRefused{
    "TextCharacterRefused",
    "the character %1 cannot be saved: a text row holds only the characters of Windows-1252 "
    "(Western European letters, digits and signs); remove or replace it"};
inline constexpr MessageTemplate kTextCutToField{
    "TextCutToField",
    "the text has %1 characters; a text row holds %2, so only the first %2 were kept"};

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    static const std::vector<MessageTemplate> sentences{
        kAnimationListDamaged, kAnimationNumberInvalid, kTextRowNotSelected,
        kTextNotUtf8,          kTextCharacterRefused,   kTextCutToField};
    return sentences;
}

} // namespace halvane::animations::messages
