#pragma once
// The animation selection dialog's OK, done by the editor: the program's animation rows that
// the dialog lists make way for its checked entries.

namespace halvane::animations {
class AnimationSelection;
}

namespace halvane::editing {

class ProgramEditor;

// Deletes the animation rows of the selection's program that the dialog lists, through the
// editor, then appends the checked entries in catalogue order within the room left (44 or 6
// minus the remaining rows). Returns the number of rows appended.
int replaceAnimationRows(ProgramEditor& editor, const animations::AnimationSelection& selection);

} // namespace halvane::editing
