#include "CliCommands.h"

namespace halvane::cli {

void addUpgradeCommands(CLI::App& /*app*/, CliGlobals& /*globals*/) {}

} // namespace halvane::cli
