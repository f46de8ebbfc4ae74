#include "CliCommands.h"

namespace halvane::cli {

void addLinkCommands(CLI::App& /*app*/, CliGlobals& /*globals*/) {}

} // namespace halvane::cli
