#pragma once
// The bitmaps a send plan's text rows are packed from, kept as they were when the plan was
// made. The frames are packed later, on the link worker, while the user may go on editing: the
// editor replaces a row's bitmap file whole (a new file renamed over the old name), so a hard
// link made now keeps the old picture. Where the folders allow no link, the file is copied.
//
// The rows of the plan are pointed at the private files; a row whose file cannot be kept (it is
// missing, say) keeps its path, so packing reports it under the name the program gave it.

#include "core/link/ItemFrames.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace halvane::services {

class BitmapSnapshot {
  public:
    // Keeps, in a new folder below `folder`, the file each sign model of `models` reads for
    // every bitmap row of `rows`, and points those rows at the kept files. Nothing when there
    // is no such row or the folder cannot be made (the rows then read the program's files).
    static std::shared_ptr<BitmapSnapshot> take(const std::filesystem::path& folder,
                                                std::vector<link::UploadRow>& rows,
                                                const std::vector<std::string>& models);
    // Removes the kept files.
    ~BitmapSnapshot();
    BitmapSnapshot(const BitmapSnapshot&) = delete;
    BitmapSnapshot& operator=(const BitmapSnapshot&) = delete;

    // A text that names a kept file (a packing problem) with the program's file named instead.
    std::string withProgramNames(std::string text) const;

  private:
    explicit BitmapSnapshot(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::filesystem::path folder_;
    std::vector<std::pair<std::string, std::string>> kept_; // kept file, program's file
};

} // namespace halvane::services
