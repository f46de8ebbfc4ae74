#include "CliCommands.h"

namespace halvane::cli {

void addProgramCommands(CLI::App& /*app*/, CliGlobals& /*globals*/) {}

} // namespace halvane::cli
