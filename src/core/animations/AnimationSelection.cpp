/*
 * Models the animation selection dialog. The constructor lists the first catalogue positions as
 * entries with default row settings, then fills and checks those matched by the program's
 * committed animation rows, counting unmatched ones as kept rows. SelectList picks the entry that
 * the speed, stop and static setters act on. setChecked keeps checked entries plus kept rows
 * within the limit and decides when to ask the random-play question. Its answer lives in the
 * shared workspace as RandomAnswer: 1 yes, 2 no, reset to 0.
 */
#include "core/animations/AnimationSelection.h"

#include "core/animations/AnimationWorkspace.h"
#include "core/program/KindCodes.h"
#include "core/program/SpeedTable.h"
#include "core/render/PreviewEngine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace halvane::animations {

namespace {

// A row of the type chooser's picture kind: code 42, its text the file name of the bitmap it
// shows. An animation row at catalogue position 42 carries an animation name instead.
bool isPictureRow(const program::DisplayItem& row) {
    // The text must equal the file name exactly while the extension test ignores case: dirstr
    // "pics/Logo.BMP" with text "Logo.BMP" counts as a picture.
    if (row.nameint != program::kind_code::kPicture || row.dirstr.empty())
        return false;
    const std::string file = std::filesystem::path(row.dirstr).filename().string();
    if (file.size() < 4 || row.datastring != file)
        return false;
    std::string extension = file.substr(file.size() - 4);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".bmp";
}

} // namespace

AnimationSelection::AnimationSelection(AnimationWorkspace& context, int program)
    : context_(context), program_(program),
      limit_(program == program::kSpecialProgram ? context.settings.getInt("system", "SpeAniTotal")
                                                 : context.settings.getInt("system", "AniTotal")) {
    const AnimationCatalogue& catalogue = context_.animationCatalogue;
    const int count = std::min(catalogue.size(), kMaxSelectionEntries);
    for (int i = 0; i < count; ++i) {
        AnimationEntry entry;
        entry.number = catalogue.numbers[static_cast<std::size_t>(i)];
        entry.name = catalogue.nameAt(i + 1);
        entry.classic = catalogue.isRandom(entry.number);
        // Defaults an entry keeps unless a program row replaces them: speed code 3, stop code 5,
        // not static, kind code equal to its 1-based position, text equal to its name.
        entry.data.inspeed = 3;
        entry.data.stoptime = 5;
        entry.data.Check_BB = 0;
        entry.data.nameint = static_cast<std::uint8_t>(i + 1);
        entry.data.datastring = entry.name;
        entries_.push_back(std::move(entry));
    }
    const program::DisplayProgram& rows = context_.displayProgram(program_);
    for (int r = 0; r < rows.committedCount(); ++r) {
        const program::DisplayItem& row = rows.rows[static_cast<std::size_t>(r)];
        if (!program::isAnimationCode(row.nameint))
            continue;
        if (!listsRow(row)) {
            ++keptRows_;
            continue;
        }
        // A listed row's kind code is its catalogue position, so code 5 fills entry index 4 and
        // its whole row replaces the defaults. Two rows with one code leave the later row's data
        // and add two to total_.
        const int index = row.nameint - 1;
        entries_[static_cast<std::size_t>(index)].checked = true;
        entries_[static_cast<std::size_t>(index)].data = row;
        ++total_;
    }
    if (!entries_.empty())
        SelectList(0);
    // With nothing checked, no earlier random-play answer is kept.
    if (GetCheckedCount() == 0)
        context_.RandomAnswer = 0;
}

bool AnimationSelection::listsRow(const program::DisplayItem& row) const {
    return program::isAnimationCode(row.nameint) && row.nameint >= 1 &&
           row.nameint <= static_cast<int>(entries_.size()) && !isPictureRow(row);
}

int AnimationSelection::GetCheckedCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const AnimationEntry& e) { return e.checked; }));
}

bool AnimationSelection::CheckAnimationIsRandom(int index) const {
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return false;
    return context_.animationCatalogue.isRandomTwoDigit(
        entries_[static_cast<std::size_t>(index)].number);
}

int AnimationSelection::GetGifSpeed(int inspeed) {
    return render::gifSpeedPercent(inspeed);
}

bool AnimationSelection::SelectList(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return false;
    selected_ = index;
    return true;
}

bool AnimationSelection::setSpeedPosition(int position) {
    if (selected_ < 0 || !program::isSliderPosition(position))
        return false;
    entries_[static_cast<std::size_t>(selected_)].data.inspeed =
        program::inspeedForSlider(position);
    return true;
}

bool AnimationSelection::setStopPosition(int position) {
    if (selected_ < 0 || !program::isSliderPosition(position))
        return false;
    entries_[static_cast<std::size_t>(selected_)].data.stoptime =
        program::stoptimeForSlider(position);
    return true;
}

bool AnimationSelection::setStatic(bool on) {
    if (selected_ < 0)
        return false;
    entries_[static_cast<std::size_t>(selected_)].data.Check_BB = on ? 1 : 0;
    return true;
}

int AnimationSelection::speedPosition() const {
    // With no selection, both sliders report position 3.
    return selected_ < 0 ? 3
                         : program::Speedchange(
                               0, entries_[static_cast<std::size_t>(selected_)].data.inspeed);
}

int AnimationSelection::stopPosition() const {
    return selected_ < 0 ? 3
                         : program::Speedchange(
                               1, entries_[static_cast<std::size_t>(selected_)].data.stoptime);
}

bool AnimationSelection::speedEnabled() const {
    // Speed is disabled for a static entry (Check_BB 1) and when nothing is selected.
    return selected_ >= 0 && entries_[static_cast<std::size_t>(selected_)].data.Check_BB != 1;
}

CheckOutcome AnimationSelection::setChecked(int index, bool checked) {
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return CheckOutcome::Done;
    AnimationEntry& entry = entries_[static_cast<std::size_t>(index)];
    entry.checked = checked;
    // The answer is forgotten as soon as no checked entry belongs to the random group, counting
    // the entry just checked, before the limit may refuse it.
    bool anyRandom = false;
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
        if (entries_[static_cast<std::size_t>(i)].checked && CheckAnimationIsRandom(i))
            anyRandom = true;
    if (!anyRandom)
        context_.RandomAnswer = 0;
    // Example: with limit 15, 3 kept rows and 12 checked entries, checking one more makes 16. The
    // check is undone and the selection does not move.
    if (animationRowsAfterOk() > limit_) {
        entry.checked = false;
        return CheckOutcome::RefusedAtLimit;
    }
    selected_ = index;
    // Only the normal program asks, and only on checking a random entry (two-digit test) while no
    // answer is recorded.
    if (program_ == program::kNormalProgram && checked && context_.RandomAnswer == 0 &&
        CheckAnimationIsRandom(index))
        return CheckOutcome::AskRandomPlay;
    return CheckOutcome::Done;
}

void AnimationSelection::answerRandomQuestion(bool yes) {
    context_.RandomAnswer = yes ? 1 : 2;
}

// Other programs get the label unchanged. With SpeAniTotal 8, "at most 15 rows" becomes "at most 8
// rows"; the scan copies other characters one at a time and steps two past each match.
std::string AnimationSelection::limitText(const std::string& labelText) const {
    if (program_ != program::kSpecialProgram)
        return labelText;
    const std::string replacement = std::to_string(limit_);
    std::string text;
    for (std::size_t i = 0; i < labelText.size();) {
        if (labelText.compare(i, 2, "15") == 0) {
            text += replacement;
            i += 2;
        } else {
            text += labelText[i++];
        }
    }
    return text;
}

} // namespace halvane::animations
