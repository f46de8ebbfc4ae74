/*
 * Keeps the item list and the committed count in step: the first committed_ items are visible and
 * at most one extra item at the end is pending. Appending a pending item first drops any old one,
 * committing only raises the count, and removal shifts later items down while leaving the rows
 * array untouched.
 */
#include "core/program/DisplayProgram.h"

#include "core/program/KindCodes.h"

#include <stdexcept>

namespace halvane::program {

int DisplayProgram::committedAnimationCount() const {
    int count = 0;
    // Only the rows array is read: row i is counted when its kind code is an animation code.
    for (int i = 0; i < committed_; ++i)
        if (isAnimationCode(rows[i].nameint))
            ++count;
    return count;
}

void DisplayProgram::appendPending(ProgramListItem item) {
    dropPending();
    // The check counts committed items only, since any old pending item was dropped just above.
    if (workingCount() >= kProgramRowSlots)
        throw std::logic_error("a display program has no room beyond 45 rows");
    items_.push_back(std::move(item));
}

void DisplayProgram::dropPending() {
    if (hasPending())
        items_.resize(static_cast<std::size_t>(committed_));
}

bool DisplayProgram::commitPending() {
    if (!hasPending())
        return false;
    ++committed_;
    return true;
}

void DisplayProgram::removeCommitted(int i) {
    if (i < 0 || i >= committed_)
        throw std::out_of_range("no committed row " + std::to_string(i));
    // A pending item shifts down with the rest and stays pending, since both the size and the
    // count fall by one.
    items_.erase(items_.begin() + i);
    --committed_;
}

void DisplayProgram::clearItems() {
    items_.clear();
    committed_ = 0;
}

void DisplayProgram::setItems(std::vector<ProgramListItem> items) {
    if (items.size() > static_cast<std::size_t>(kProgramRowSlots))
        throw std::length_error("a display program holds at most 45 rows");
    items_ = std::move(items);
    committed_ = static_cast<int>(items_.size());
}

} // namespace halvane::program
