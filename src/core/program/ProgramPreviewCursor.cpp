/*
 * Starts the preview on a program and steps its row cursor through the committed rows, wrapping
 * back to row 0.
 */
#include "core/program/ProgramPreviewCursor.h"

namespace halvane::program {

bool ProgramPreviewCursor::start(int program, int committedRows) {
    if (program < 0 || committedRows <= 0)
        return false;
    program_ = program;
    return true;
}

std::optional<int> ProgramPreviewCursor::next(int current, int committedRows) const {
    if (!running() || committedRows <= 0)
        return std::nullopt;
    // With 3 committed rows, 0 gives 1, 1 gives 2 and 2 gives 0; a negative current also gives 0.
    return current + 1 >= committedRows || current < 0 ? 0 : current + 1;
}

} // namespace halvane::program
