#include "CliCommands.h"

namespace halvane::cli {

void addSendCommands(CLI::App& /*app*/, CliGlobals& /*globals*/) {}

} // namespace halvane::cli
