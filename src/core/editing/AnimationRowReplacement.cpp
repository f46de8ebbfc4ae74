/*
 * Replaces one program's listed animation rows with the dialog's checked entries. Rows are deleted
 * through ProgramEditor, and new rows are written straight into the program's row slots.
 */
#include "core/editing/AnimationRowReplacement.h"

#include "core/animations/AnimationSelection.h"
#include "core/editing/ProgramEditor.h"
#include "core/program/Captions.h"

namespace halvane::editing {

int replaceAnimationRows(ProgramEditor& editor, const animations::AnimationSelection& selection) {
    editor.selectProgram(selection.program());
    program::DisplayProgram& program = editor.program();
    program.dropPending();
    // Walks from the last committed row down, so a deletion never shifts a row still to be
    // checked.
    for (int r = program.committedCount() - 1; r >= 0; --r) {
        if (!selection.listsRow(program.rows[static_cast<std::size_t>(r)]))
            continue;
        editor.selectRow(r);
        editor.deleteCurrentRow();
    }
    // Room is counted after the deletions. With maxRows() 44 and 41 rows left, at most 3 checked
    // entries are taken.
    const int room = program.maxRows() - program.committedCount();
    int taken = 0;
    for (const animations::AnimationEntry& entry : selection.entries()) {
        if (taken >= room)
            break;
        if (!entry.checked)
            continue;
        const int row = program.committedCount();
        program::DisplayItem& item = program.rows[static_cast<std::size_t>(row)];
        const std::int32_t family = editor.signTypeId();
        // The entry's data is copied first and the family then overwrites GBHDarray, so the row
        // records the editor's family.
        item = entry.data;
        item.GBHDarray = family;
        program.appendPending({program::newRowCaption(row + 1, entry.name), true});
        program.commitPending();
        ++taken;
    }
    if (program.committedCount() > 0)
        editor.selectRow(0);
    return taken;
}

} // namespace halvane::editing
