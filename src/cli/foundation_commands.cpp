#include "CliCommands.h"

namespace halvane::cli {

void addFoundationCommands(CLI::App& /*app*/, CliGlobals& /*globals*/) {}

} // namespace halvane::cli
