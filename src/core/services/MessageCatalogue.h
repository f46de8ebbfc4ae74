#pragma once
// Every sentence of the core that a user may read and that the language files translate.

#include "core/Result.h"

#include <vector>

namespace halvane::services {

// The sentences of every subsystem, lowest layer first.
const std::vector<MessageTemplate>& coreMessageTemplates();

} // namespace halvane::services
