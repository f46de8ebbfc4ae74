#include "CliCommands.h"

namespace halvane::cli {

void addScheduleCommands(CLI::App& /*app*/, CliGlobals& /*globals*/) {}

} // namespace halvane::cli
