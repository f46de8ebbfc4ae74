/*
 * Links or copies the bitmap files of a send plan's text rows into a private folder and repoints
 * those rows at them. take() makes the folder at the first qualifying row and keeps each model's
 * file once. It records each kept path with the program path it came from. withProgramNames() uses
 * those pairs to turn kept paths in messages back into program paths, and the destructor deletes
 * the folder.
 */
#include "core/services/BitmapSnapshot.h"

#include "core/app/AtomicFile.h"
#include "core/program/KindCodes.h"

#include <map>

namespace halvane::services {
namespace fs = std::filesystem;

namespace {

// A link where the file system allows one, else a copy.
bool keep(const fs::path& file, const fs::path& kept) {
    std::error_code ec;
    // When linking fails the file is copied instead; copy_file with default options fails if the
    // target already exists.
    fs::create_hard_link(file, kept, ec);
    if (!ec)
        return true;
    ec.clear();
    return fs::copy_file(file, kept, ec) && !ec;
}

} // namespace

std::shared_ptr<BitmapSnapshot> BitmapSnapshot::take(const fs::path& folder,
                                                     std::vector<link::UploadRow>& rows,
                                                     const std::vector<std::string>& models) {
    std::shared_ptr<BitmapSnapshot> snapshot;
    std::map<fs::path, fs::path> keptFrom; // kept file -> program's file
    for (link::UploadRow& row : rows) {
        // Only rows with a text kind code and a path are packed from bitmaps; other rows keep
        // their path.
        if (!program::isTextCode(static_cast<std::uint8_t>(row.nameint)) || row.dirstr.empty())
            continue;
        // The folder is made only at the first qualifying row, so a plan without one returns null.
        // A creation failure returns null before any row has been repointed.
        if (!snapshot) {
            std::error_code ec;
            const fs::path own = folder / (".send-" + app::newTempTag());
            fs::create_directories(own, ec);
            if (ec)
                return nullptr;
            // reset with new, since make_shared cannot reach the private constructor.
            snapshot.reset(new BitmapSnapshot(own));
        }
        // The row reads the kept files only when every file it needs was kept under the name
        // the packing derives from its new path.
        const std::string moved = (snapshot->folder_ / fs::path(row.dirstr).filename()).string();
        bool whole = true;
        std::vector<std::pair<fs::path, fs::path>> files;
        for (const std::string& model : models) {
            const fs::path file = link::bitmapFileForModel(row.dirstr, model);
            const fs::path kept = link::bitmapFileForModel(moved, model);
            const auto earlier = keptFrom.find(kept);
            // Two rows whose files share a name but come from different paths would need the same
            // kept name, so the later row keeps its own path.
            if (kept.parent_path() != snapshot->folder_ ||
                (earlier != keptFrom.end() && earlier->second != file)) {
                whole = false; // another row's file of the same name
                break;
            }
            files.emplace_back(file, kept);
        }
        for (const auto& [file, kept] : files) {
            if (!whole)
                break;
            // A file an earlier row already kept is shared, not kept again.
            if (keptFrom.count(kept))
                continue;
            // After a failed keep the row keeps its path, but files it kept before the failure
            // stay recorded, are removed with the folder, and can serve later rows.
            if (!keep(file, kept)) {
                whole = false;
                break;
            }
            keptFrom.emplace(kept, file);
            snapshot->kept_.emplace_back(kept.string(), file.string());
        }
        if (whole)
            row.dirstr = moved;
    }
    return snapshot;
}

BitmapSnapshot::~BitmapSnapshot() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string BitmapSnapshot::withProgramNames(std::string text) const {
    for (const auto& [kept, original] : kept_)
        for (std::size_t at = text.find(kept); at != std::string::npos;
             at = text.find(kept, at + original.size()))
            text.replace(at, kept.size(), original);
    return text;
}

} // namespace halvane::services
