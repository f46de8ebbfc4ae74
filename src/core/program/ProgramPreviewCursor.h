#pragma once
// The program preview plays the committed rows of one program in turn: it starts on the first
// row and goes back to the first after the last. The cursor says which program plays and which
// row comes next; the caller shows the row.

#include <optional>

namespace halvane::program {

class ProgramPreviewCursor {
  public:
    // Starts on the program at its first row; false (and nothing starts) when the program has
    // no committed row.
    bool start(int program, int committedRows);
    void stop() { program_ = -1; }
    bool running() const { return program_ >= 0; }
    // The program playing, -1 when none.
    int program() const { return program_; }
    // The row shown after `current`; nothing when no program plays or it has no row left.
    std::optional<int> next(int current, int committedRows) const;
    // The program the preview key acts on: the one playing, else the one being edited.
    int keyTarget(int activeProgram) const { return running() ? program_ : activeProgram; }

  private:
    int program_ = -1;
};

} // namespace halvane::program
