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

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    static const std::vector<MessageTemplate> sentences{kAnimationListDamaged,
                                                        kAnimationNumberInvalid};
    return sentences;
}

} // namespace halvane::animations::messages
