/*
 * Decides and prepares the program folder. chooseProgramFolder picks a path from given inputs
 * only, and openProgramFolder gathers those inputs from the command line and environment. Unless
 * the folder is portable, it is then created with its subfolders. Defaults found by
 * findDefaultsFolder are copied in only when the folder has no settings file yet. Seeding never
 * overwrites a file and writes the settings file last, so the presence of that file marks a
 * finished seeding.
 */
#include "core/app/ProgramFolder.h"

#include "core/app/AppMessages.h"
#include "core/app/AtomicFile.h"
#include "core/app/Settings.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace halvane::app {
namespace fs = std::filesystem;

namespace {

bool isWritableFile(const fs::path& p) {
    std::error_code ec;
    // A settings file flagged read-only beside the executable does not make the install portable.
    return fs::is_regular_file(p, ec) && !hasReadOnlyAttribute(p);
}

// An environment variable set to an empty value is treated as unset.
std::optional<std::string> nonEmpty(const char* value) {
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

} // namespace

ProgramFolder chooseProgramFolder(const ProgramFolderInputs& in) {
    // Each source is taken only when present and non-empty; otherwise the choice falls through to
    // the next one.
    if (in.homeOption && !in.homeOption->empty())
        return {*in.homeOption, ProgramFolderOrigin::HomeOption};
    if (in.environmentHome && !in.environmentHome->empty())
        return {fs::path(*in.environmentHome), ProgramFolderOrigin::Environment};
    if (!in.executableFolder.empty() && isWritableFile(in.executableFolder / Settings::kFileName))
        return {in.executableFolder, ProgramFolderOrigin::Portable};
    fs::path dataHome;
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require. Example: with
    // HOME=/home/u and no usable XDG_DATA_HOME, the result is /home/u/.local/share/halvane. With
    // neither set, the system temporary folder is used.
    if (in.xdgDataHome && !in.xdgDataHome->empty() && fs::path(*in.xdgDataHome).is_absolute())
        dataHome = *in.xdgDataHome;
    else if (in.userHome && !in.userHome->empty())
        dataHome = fs::path(*in.userHome) / ".local" / "share";
    else
        dataHome = fs::temp_directory_path();
    return {dataHome / "halvane", ProgramFolderOrigin::UserData};
}

const std::vector<std::string>& programSubfolders() {
    static const std::vector<std::string> folders = {"language", "Regedit", "Data1", "Data2",
                                                     "temp",     "video",   "FAQ",   "UpGrade"};
    return folders;
}

// Candidates are tried in order, and the first that holds a settings file wins. Example: an
// executable in /usr/bin gives /usr/share/halvane.
std::optional<fs::path> findDefaultsFolder(const fs::path& executableFolder) {
    std::vector<fs::path> candidates;
    if (!executableFolder.empty())
        candidates.push_back(executableFolder.parent_path() / "share" / "halvane");
#ifdef HALVANE_SHARE_DIR
    candidates.emplace_back(HALVANE_SHARE_DIR);
#endif
#ifdef HALVANE_BUILD_DATA_DIR
    // A build tree gathers the data and the generated previews and documents here.
    candidates.emplace_back(HALVANE_BUILD_DATA_DIR);
#endif
#ifdef HALVANE_SOURCE_DATA_DIR
    candidates.emplace_back(HALVANE_SOURCE_DATA_DIR);
#endif
    std::error_code ec;
    for (const fs::path& c : candidates)
        if (fs::is_regular_file(c / Settings::kFileName, ec))
            return c;
    return std::nullopt;
}

Result<void> seedProgramFolder(const fs::path& folder, const std::optional<fs::path>& defaults) {
    std::error_code ec;
    // create_directories reports no error for a folder that already exists, so reopening an
    // existing folder passes.
    fs::create_directories(folder, ec);
    if (ec)
        return keyedError(writeErrorKind(ec), folder.string(), messages::kProgramFolderCannotCreate,
                          {folder.string(), ec.message()});
    for (const std::string& sub : programSubfolders()) {
        fs::create_directories(folder / sub, ec);
        if (ec)
            return keyedError(writeErrorKind(ec), (folder / sub).string(),
                              messages::kFolderCannotCreate,
                              {(folder / sub).string(), ec.message()});
    }
    // Without defaults, only the folders are guaranteed.
    if (!defaults)
        return {};
    // Each file is copied whole or not at all, and the settings file last: a folder counts as
    // seeded once it has its settings, so a seeding stopped half-way is done again next time.
    const auto copyMissing = [&](const fs::path& from, const fs::path& to) -> Result<void> {
        std::error_code exists;
        // If existence cannot be determined, exists returns false and a copy is attempted.
        if (fs::exists(to, exists))
            return {};
        const auto bytes = readWholeFile(from);
        if (!bytes)
            return keyedError(bytes.error().kind, from.string(), messages::kDefaultFileCannotRead,
                              {from.string()});
        // The write error is kept as cause 1 of the returned error, so its own message and file
        // travel with the copy error.
        if (auto written = writeFileAtomically(to, *bytes); !written)
            return keyedError(written.error().kind, written.error().file,
                              messages::kDefaultFileCannotCopy,
                              {from.string(), written.error().message})
                .because(1, written.error());
        return {};
    };
    // The error_code form of increment is used, so an unreadable entry ends the loop instead of
    // throwing. That error is reported after the loop.
    for (auto it = fs::recursive_directory_iterator(*defaults, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A failure here leaves `ec` set and is reported as kDefaultsCannotRead below.
        const fs::path relative = fs::relative(it->path(), *defaults, ec);
        if (ec)
            break;
        const fs::path target = folder / relative;
        // Only the top-level settings file matches this bare name and is held back; a nested file
        // with the same name is copied like any other.
        if (relative == Settings::kFileName)
            continue;
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
        } else if (it->is_regular_file(ec)) {
            if (auto copied = copyMissing(it->path(), target); !copied)
                return copied;
        }
        // `ec` can come from create_directories or from the is_directory / is_regular_file checks;
        // any of them stops the seeding.
        if (ec)
            return keyedError(writeErrorKind(ec), target.string(),
                              messages::kDefaultFileCannotCopyTo,
                              {it->path().string(), target.string(), ec.message()});
    }
    if (ec)
        return keyedError(ErrorKind::Io, defaults->string(), messages::kDefaultsCannotRead,
                          {defaults->string(), ec.message()});
    // Copied only after every other file, so an interrupted seeding leaves no settings file and
    // runs again on the next start.
    if (fs::is_regular_file(*defaults / Settings::kFileName, ec))
        return copyMissing(*defaults / Settings::kFileName, folder / Settings::kFileName);
    return {};
}

Result<ProgramFolder> openProgramFolder(const std::optional<fs::path>& homeOption,
                                        const fs::path& executableFolder) {
    ProgramFolderInputs in;
    in.homeOption = homeOption;
    in.environmentHome = nonEmpty(std::getenv("HALVANE_HOME"));
    in.executableFolder = executableFolder;
    in.xdgDataHome = nonEmpty(std::getenv("XDG_DATA_HOME"));
    in.userHome = nonEmpty(std::getenv("HOME"));
    ProgramFolder chosen = chooseProgramFolder(in);
    // A portable folder is used as it is: no folders are created and nothing is copied.
    if (chosen.origin != ProgramFolderOrigin::Portable) {
        std::error_code ec;
        // Checked before seeding, so an existing folder still gets its missing subfolders but no
        // defaults. If existence cannot be determined, the folder is treated as fresh.
        const bool fresh = !fs::exists(chosen.path / Settings::kFileName, ec);
        const auto defaults = fresh ? findDefaultsFolder(executableFolder) : std::nullopt;
        if (auto seeded = seedProgramFolder(chosen.path, defaults); !seeded)
            return seeded.error();
    }
    return chosen;
}

fs::path currentExecutableFolder(const char* argv0) {
    std::error_code ec;
#if defined(__linux__)
    // /proc/self/exe names the real binary even when the program was started through a link or a
    // PATH search.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path();
#endif
    if (argv0 != nullptr) {
        // A bare program name resolves against the current folder.
        const fs::path p = fs::absolute(argv0, ec);
        if (!ec)
            return p.parent_path();
    }
    // The last fallback is the current folder; on failure, current_path with an error code returns
    // an empty path.
    return fs::current_path(ec);
}

} // namespace halvane::app
