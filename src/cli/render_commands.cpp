#include "CliCommands.h"

namespace halvane::cli {

void addRenderCommands(CLI::App& /*app*/, CliGlobals& /*globals*/) {}

} // namespace halvane::cli
