#pragma once
// How a row starts on the preview cross: its inverse flag and cross option first, then what its
// kind plays (a text row's LD0 bitmap, a five-by-seven row's bitmap, the clock frame of a date,
// time or temperature row). The main window, the command line's preview and the tests all
// start rows here, on any LED canvas the engine draws on.

#include "core/program/DisplayItem.h"
#include "core/program/RowKinds.h"
#include "core/render/Bitmap.h"
#include "core/render/PreviewEngine.h"

#include <filesystem>
#include <optional>

namespace halvane::program {

// What the preview reads of a row.
struct RowPreviewSettings {
    const RowKind* kind = nullptr; // nothing plays for a code that is no row
    int inEffect = 0;
    int speed = 0;
    int pause = 0;
    int sizeCode = 0;      // showlab_1: the size of date, time and temperature rows
    bool isStatic = false; // a static date row shows the short date
    bool inverse = false;
    bool crossOption = false;
};
RowPreviewSettings previewSettingsOf(const DisplayItem& row);

// What a caller shows besides the cross.
struct RowPreviewStart {
    // An animation row: the cross stays dark and its animation plays as a picture beside it.
    bool animationPicture = false;
};

class RowPreview {
  public:
    // Relative bitmap paths of rows are taken from the program folder.
    RowPreview(render::PreviewEngine& engine, std::filesystem::path programFolder);

    // Starts the row on the engine. A text row whose LD0 bitmap is missing or unreadable starts
    // nothing: the cross keeps what it shows. While the program preview runs, the row's pause
    // becomes its display time.
    RowPreviewStart start(const DisplayItem& row, char dateSeparator);
    // The same with the settings and the LD0 bitmap in hand (the command line reads the bitmap
    // it is given); kinds without bitmaps ignore it.
    RowPreviewStart start(const RowPreviewSettings& settings, const render::Bitmap* ld0,
                          char dateSeparator);

    // The LD0 bitmap of a text row: nothing when it is not rendered yet or cannot be read.
    std::optional<render::Bitmap> readLd0(const DisplayItem& row) const;

  private:
    render::PreviewEngine& engine_;
    std::filesystem::path programFolder_;
};

} // namespace halvane::program
