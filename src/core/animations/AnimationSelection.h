#pragma once
// The model behind the animation selection dialog: one entry per catalogue position with the
// settings of a display row, the checked entries within the program's limit, the random-play
// question. Its OK, which replaces the program's animation rows by the checked entries, is the
// editor's (editing/AnimationRowReplacement).
//
// The dialog shows at most the first 101 catalogue positions. Rows it cannot show (an animation
// at a later position, or made from a longer catalogue, and picture rows, whose kind code 42
// lies among the animation positions) are not its to replace: OK leaves them in the program
// as they are, and they count against the limit like the checked entries.

#include "core/animations/AnimationCatalogue.h"
#include "core/program/DisplayItem.h"

#include <string>
#include <vector>

namespace halvane::animations {

struct AnimationWorkspace;

inline constexpr int kMaxSelectionEntries = 101;

struct AnimationEntry {
    program::DisplayItem data; // the fields a row takes over (TheAnimationData layout)
    std::string name;          // catalogue name, the list caption
    int number = 0;            // sign animation number
    bool classic = false;      // random group ("Classic" list) or not ("Specific")
    bool checked = false;
};

enum class CheckOutcome {
    Done,           // the entry's check state changed (or stayed) without a question
    RefusedAtLimit, // more than the limit: the entry stays unchecked, show limitText()
    AskRandomPlay,  // checked; ask the random-play question, then answerRandomQuestion()
};

class AnimationSelection {
  public:
    // FormShow: entries from the catalogue of `context`, checked and filled from the animation
    // rows of `program` (0 normal, 1 special).
    AnimationSelection(AnimationWorkspace& context, int program);

    const std::vector<AnimationEntry>& entries() const { return entries_; }
    int total() const { return total_; } // entries taken over from the program
    int limit() const { return limit_; }
    // Rows counted against the limit that the dialog does not list; OK keeps them.
    int keptRows() const { return keptRows_; }

    int GetCheckedCount() const;
    bool IsCanAppend() const { return animationRowsAfterOk() <= limit_; }
    bool IsLockList() const { return animationRowsAfterOk() < limit_; }
    bool IsNeedUpdate() const {
        const int n = animationRowsAfterOk();
        return n == limit_ || n + 1 == limit_;
    }
    // The random prompt's membership test ("%.2d" in the random group text).
    bool CheckAnimationIsRandom(int index) const;
    // GIF playback speed in percent for an inspeed code.
    static int GetGifSpeed(int inspeed);

    // Shows an entry: the settings below act on it.
    bool SelectList(int index);
    int selected() const { return selected_; }
    bool setSpeedPosition(int position);
    bool setStopPosition(int position);
    bool setStatic(bool on);
    int speedPosition() const;
    int stopPosition() const;
    bool speedEnabled() const;

    // Checking or unchecking an entry (visible and master list in one).
    CheckOutcome setChecked(int index, bool checked);
    void answerRandomQuestion(bool yes);
    // The limit message: for the special program every "15" becomes SpeAniTotal.
    std::string limitText(const std::string& labelText) const;

    // The program the dialog was opened for (0 normal, 1 special).
    int program() const { return program_; }

    // Whether the dialog shows a row of the program as one of its entries.
    bool listsRow(const program::DisplayItem& row) const;

  private:
    int animationRowsAfterOk() const { return GetCheckedCount() + keptRows_; }

    AnimationWorkspace& context_;
    int program_;
    int limit_;
    int total_ = 0;
    int keptRows_ = 0;
    int selected_ = -1;
    std::vector<AnimationEntry> entries_;
};

} // namespace halvane::animations