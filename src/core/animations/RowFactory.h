#pragma once
// The type chooser's row factory: appends one row of a kind to a program with that kind's
// defaults, its caption and, for text rows, a fresh bitmap base file.

#include "core/Result.h"
#include "core/app/Clock.h"
#include "core/program/DisplayProgram.h"
#include "core/program/RowKinds.h"

#include <filesystem>
#include <optional>
#include <string>

namespace halvane::animations {

struct AnimationWorkspace;

struct NewRowRequest {
    int chooserPosition = 0;           // 0 text, 1 five-by-seven, 2 animation, 3 date, 4 time,
                                       // 5 temperature, 6 picture file
    int animationIndex = 0;            // 0-based entry of the animation chooser (kind 2)
    std::filesystem::path pictureFile; // kind 6
};

class RowFactory {
  public:
    RowFactory(AnimationWorkspace& context, int signTypeId)
        : context_(context), signTypeId_(signTypeId) {}

    // Append a pending row to the normal / special program. Nothing (and no change) when the
    // normal program already has 44 items, when the animation index is outside the catalogue,
    // or for the picture kind when the language file does not offer it. A pending row is
    // replaced. Returns the new row's index.
    // A text row's bitmap that cannot be written fails as writeBlackBitmap does; the program
    // is then left without the row.
    Result<std::optional<int>> AddListview1(const NewRowRequest& request);
    Result<std::optional<int>> addlistview3(const NewRowRequest& request);

  private:
    Result<std::optional<int>> appendRow(program::DisplayProgram& program,
                                         const NewRowRequest& request);
    // The row's caption after its number: the animation's name or the kind's caption (empty
    // for text rows, named after their bitmap). Nothing when the kind cannot be made.
    std::optional<std::string> labelFor(const program::RowKind& kind,
                                        const NewRowRequest& request) const;
    AnimationWorkspace& context_;
    int signTypeId_;
};

// The date sample of a new date row: today as DD/MM/YYYY.
std::string todayDateSample(int year, int month, int day);
// The text a new row of the kind starts with: blank text, or the sample of what the sign draws
// for its date, time and temperature rows (the date of `now`).
std::string sampleText(const program::RowKind& kind, const app::LocalTime& now);

} // namespace halvane::animations