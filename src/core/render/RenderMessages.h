#pragma once
// The sentences about fonts and pictures that a user may read, each with the key under which the
// language files translate it (section "NewMessage"). Errors are made from them with
// keyedError(); the language files are checked to hold every key with the same placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::render::messages {

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    static const std::vector<MessageTemplate> sentences{};
    return sentences;
}

} // namespace halvane::render::messages
