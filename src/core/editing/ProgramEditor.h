#pragma once
// The editing rules of the main window's program lists, without widgets: the window (and the
// command line) turn user actions into these calls and read the panel state back. Limits are
// silent: a refused action returns false and changes nothing. Text entry is the exception: it
// says why it refuses or cuts a text, since the user must change what was typed.
//
// An edit that writes a row's bitmaps into the program folder can fail (a full disk, a
// read-only folder, a font that cannot be opened): such an edit returns a Result whose Error
// says why, for the window to show before it carries on. A Result<bool> that holds a value
// tells whether the edit was done, so callers read value(), not the Result's own truth.

#include "core/Result.h"
#include "core/program/DisplayProgram.h"
#include "core/program/KindCodes.h"
#include "core/program/SizeCodes.h"
#include "core/program/TextRowRenderer.h"

#include <optional>
#include <string>

namespace halvane::animations {
struct AnimationWorkspace;
}

namespace halvane::editing {

// What the property area shows for the current row and which controls are enabled.
struct PropertyPanel {
    program::TLedProgram kind = program::TLedProgram::mbtext;
    int effectEntries = 0;   // entries offered in the entry-effect list (0 = none)
    int effectPosition = -1; // selected entry
    bool effectEnabled = false;
    int speedPosition = 3; // Speedchange(0, inspeed)
    bool speedEnabled = false;
    int pausePosition = 3; // Speedchange(1, stoptime)
    bool pauseEnabled = false;
    bool staticOffered = false;
    bool isStatic = false;
    bool crossOffered = false;
    bool cross = false;
    bool inverseOffered = false;
    bool inverse = false;
    bool sizeButtons = false; // date, time, temperature
    std::optional<program::ClockSize> clockSize;
    bool textSizeList = false; // text rows
    int textSizeEntry = -1;
    bool styleButtons = false; // bold, italic, underline
    bool lineEditors = false;  // five-by-seven rows
    std::string text;
};

// The text of a text row is stored in a project table's text field: at most 200 characters,
// each one byte of Windows-1252. The editor keeps to that at entry, so the text shown, the
// bitmaps rendered from it and the text saved are the same.
inline constexpr std::size_t kTextFieldLength = 200;
// Why a typed text cannot be kept, as a RefusedInput error naming the first character that the
// text field cannot store (one outside Windows-1252, or NUL, which ends a stored text). nullopt
// when every character can be stored.
std::optional<Error> textRefusal(std::string_view text);

enum class TextEntryStatus {
    Kept,       // the row takes the text (the width limit may still shorten it)
    CutToField, // longer than the text field: the row takes its first 200 characters
    Refused,    // a character cannot be stored: the row keeps its previous text
    NotOffered, // no text row is selected
};

struct TextEntry {
    TextEntryStatus status = TextEntryStatus::NotOffered;
    std::string message; // Refused: why; CutToField: what was left out
    // The same sentence with its language key and values, for a window to show it in the
    // user's language; empty for Kept.
    Error problem;
    explicit operator bool() const {
        return status == TextEntryStatus::Kept || status == TextEntryStatus::CutToField;
    }
};

// Five-by-seven lines accept digits, A-Z, a-z and space, at most 8 characters.
inline constexpr int kFiveBySevenLineLength = 8;
bool isFiveBySevenCharacter(char c);
// The line as the line editor would keep it: other characters dropped, cut at 8.
std::string filterFiveBySevenLine(std::string_view typed);

class ProgramEditor {
  public:
    ProgramEditor(animations::AnimationWorkspace& context, program::TextRowRenderer& renderer);

    // The sign family of the signs in use (SignTypeId of the device selection, program-wide);
    // new rows record it.
    void setSignTypeId(int signTypeId);
    int signTypeId() const;
    // The five-by-seven kind button is offered only for families above 1.
    bool fiveBySevenOffered() const { return signTypeId() > 1; }

    // Sets ActiveProgram (0 normal, 1 special).
    void selectProgram(int program);
    int activeProgram() const;
    program::DisplayProgram& program();
    const program::DisplayProgram& program() const;

    // Starting a program: whether it holds rows (the window then offers to save and clear),
    // and whether it must be cleared without asking (row 0 made for another sign family).
    bool programHasRows(int program) const;
    bool mustClearWithoutAsking(int program) const;
    // Empties both lists of the program and clears the date windows of rows
    // [0, dateWindowRows), resets the random-play answer.
    void clearProgram(int program, int dateWindowRows = program::kProgramRowSlots);
    // Start (after the questions): select the program, clear it when asked, create a text row.
    Result<void> startProgram(int program, bool clear);

    // Kind buttons: replaces a pending row and creates one of the kind; an animation is
    // created from catalogue entry 0. False when refused (full, no catalogue, limit, or the
    // five-by-seven kind for a family that does not offer it).
    // A text row's bitmap that cannot be written is the Error; the program is then left
    // without the row.
    Result<bool> createRow(program::TLedProgram kind);
    // The animation list: creates an animation row for a 0-based catalogue entry, while the
    // committed animation rows are below the program's limit.
    Result<bool> createAnimationRow(int catalogueIndex);
    bool hasPending() const;
    // OK: commits the pending row. False when none is pending or the program is full.
    bool commit();

    // Selects a committed row of the active program (discarding a pending row).
    bool selectRow(int index);
    int currentRow() const { return currentRow_; }
    program::TLedProgram currentKind() const { return currentKind_; }
    const program::DisplayItem& currentItem() const;
    PropertyPanel panel() const;

    // Property edits of the current row. False when the control is not offered for the row's
    // kind or the value is out of range; nothing changes then. The edits that render a text row
    // again fail with the Error of its bitmaps; the row keeps the new setting.
    Result<bool> setEntryEffect(int listPosition);
    bool setSpeedPosition(int position);
    bool setPausePosition(int position);
    bool setStatic(bool on);
    bool setCross(bool on);
    bool setInverse(bool on);
    bool setClockSize(program::ClockSize size);
    Result<bool> setTextSizeEntry(int entry);
    Result<bool> setStyle(const program::TextEditorStyle& style);
    // Text of a text row: refused when a character cannot be stored, cut to the text field's
    // 200 characters, then rendered at once and shortened to what the width limit holds.
    Result<TextEntry> setText(std::string text);
    // Lines of a five-by-seven row, filtered as the line editors do.
    Result<bool> setFiveBySevenLines(std::string_view line1, std::string_view line2);
    const program::TextEditorStyle& style() const { return style_; }

    // Moves the current committed row up (-1) or down (+1). False at either end.
    bool moveCurrentRow(int direction);
    // Deletes the current row; false when nothing is selected (the window shows selectAfun).
    bool deleteCurrentRow();
    // Clears the active program (special: date windows of rows 0..6) and creates an animation
    // row, as "delete all" does after its question.
    Result<void> deleteAll();

    // Opening-hours flag of row `index`: toggles it (always checked in the special program).
    // Returns true when the warning window must be shown for this click.
    bool toggleOpeningHoursFlag(int index);
    bool warningPending() const { return warningPending_; }
    void acknowledgeWarning() { warningPending_ = false; }

    // Ctrl-click in the normal list: copies row `source`'s date window to row `target` and
    // gives the target's caption the source's date prefix.
    bool copyDateWindow(int source, int target);

    // The entry-effect list length offered for a kind.
    int effectEntriesFor(program::TLedProgram kind) const;

  private:
    program::DisplayItem& row(int index);
    program::DisplayItem& current();
    bool hasCurrent() const;
    int animationLimit() const;
    Result<void> renderCurrentText();
    void setCaptionAt(int index, std::string caption);

    animations::AnimationWorkspace& context_;
    program::TextRowRenderer& renderer_;
    int currentRow_ = -1;
    program::TLedProgram currentKind_ = program::TLedProgram::mbtext;
    program::TextEditorStyle style_;
    bool warningPending_ = true;
};

} // namespace halvane::editing