/*
 * Answers questions about row kinds (the chooser's code for a position, an editor kind's chooser
 * position and name, the kind of a stored code or a name, and whether a code is text or clock) by
 * looking each one up once in the table of RowKinds.h.
 */
#include "core/program/KindCodes.h"

#include "core/program/RowKinds.h"

// Every entry point here reads the table of row kinds.

namespace halvane::program {

// A position the table has no row for gives 0. A row whose own code is 0 takes its code from the
// animation chooser: animationPosition 4 gives 5.
std::uint8_t kindCodeForChooser(int position, int animationPosition) {
    const RowKind* kind = rowKindAt(position);
    if (!kind)
        return 0;
    // Modulo 256, as the chooser computes the animation's code.
    return kind->code != 0 ? kind->code : static_cast<std::uint8_t>(animationPosition + 1);
}

int chooserPositionOf(TLedProgram kind) {
    return rowKindOf(kind).chooserPosition;
}

// A code or name no row carries gives nothing; so does a row whose editorKind is empty.
std::optional<TLedProgram> ledProgramOfCode(std::uint8_t code) {
    const RowKind* kind = rowKindOfCode(code);
    return kind ? kind->editorKind : std::nullopt;
}

std::string_view kindName(TLedProgram kind) {
    return rowKindOf(kind).name;
}

std::optional<TLedProgram> kindFromName(std::string_view name) {
    const RowKind* kind = rowKindNamed(name);
    return kind ? kind->editorKind : std::nullopt;
}

// A code the table does not know counts as neither text nor clock.
bool isTextCode(std::uint8_t code) {
    const RowKind* kind = rowKindOfCode(code);
    return kind && kind->hasBitmaps;
}

bool isClockCode(std::uint8_t code) {
    const RowKind* kind = rowKindOfCode(code);
    return kind && kind->clockFrame.has_value();
}

} // namespace halvane::program
