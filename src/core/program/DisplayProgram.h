#pragma once
// One display program: 45 row slots of columns, and the list of its items (caption and
// opening-hours flag). The list is held once: the visible list is its first committedCount()
// items and the working list is the whole of it, so the pending row is simply the one extra
// item at the end and the two lists can never disagree.

#include "core/program/DisplayItem.h"
#include "core/program/TheDateAndTime.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace halvane::program {

inline constexpr int kNormalProgram = 0;
inline constexpr int kSpecialProgram = 1;
inline constexpr int kNormalProgramMaxRows = 44;
inline constexpr int kSpecialProgramMaxRows = 6;

struct ProgramListItem {
    std::string caption;
    bool checked = true; // opening-hours flag: the row runs during the opening hours

    friend bool operator==(const ProgramListItem&, const ProgramListItem&) = default;
};

// Values saved with a program besides its rows (Ctimeflag is program-wide and lives in
// TheDateAndTime).
struct ProgramValues {
    std::string TimeSect;       // schedule string of the program's schedule dialog
    std::uint8_t Bright = 0x11; // automatic flag * 16 + level
    bool isyesorno = false;     // synchronisation choice of the device dialog
};

class DisplayProgram {
  public:
    explicit DisplayProgram(int programIndex) : index_(programIndex) {}

    int index() const { return index_; }
    bool isSpecial() const { return index_ == kSpecialProgram; }
    // Most committed rows: 44 for the normal program, 6 for the special one.
    int maxRows() const { return isSpecial() ? kSpecialProgramMaxRows : kNormalProgramMaxRows; }
    // Project folder of the program ("Data1" or "Data2").
    const char* dataFolderName() const { return isSpecial() ? "Data2" : "Data1"; }

    // Row columns by row index. Slots past the list keep what they last held, as new rows
    // only set the columns their kind uses.
    std::array<DisplayItem, kProgramRowSlots> rows{};
    ProgramValues values;

    int committedCount() const { return committed_; }
    int workingCount() const { return static_cast<int>(items_.size()); }
    bool hasPending() const { return workingCount() > committed_; }
    bool empty() const { return items_.empty(); }

    const std::vector<ProgramListItem>& workingItems() const { return items_; }
    std::vector<ProgramListItem> visibleItems() const {
        return {items_.begin(), items_.begin() + committed_};
    }
    const ProgramListItem& item(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    ProgramListItem& item(int i) { return items_.at(static_cast<std::size_t>(i)); }

    // Committed rows whose kind code counts against the animation limit.
    int committedAnimationCount() const;

    // List operations used by the editor and the project reader. appendPending replaces a
    // pending item that is still there.
    void appendPending(ProgramListItem item);
    void dropPending();
    bool commitPending();
    void removeCommitted(int i);
    void clearItems();
    // Replaces every item and marks them committed (a project that was read completely).
    void setItems(std::vector<ProgramListItem> items);

  private:
    int index_;
    std::vector<ProgramListItem> items_;
    int committed_ = 0;
};

} // namespace halvane::program