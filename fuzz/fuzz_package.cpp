// Opening and unpacking an upgrade package from arbitrary bytes, then reading what a package
// offers a sign: never a crash, never a file outside the target folder.
//
// The second promise is checked on every input: the work folder (which holds the target
// folder) is listed before and after, and anything new outside the target folder aborts the
// run. Beyond the work folder, the temporary folder, the current folder and the root are
// watched too; other processes may create files there, so only a new entry whose name occurs
// in the input counts (a member's name is stored as it stands in a ZIP archive).
#include "core/link/upgrade/UpgradeOptions.h"
#include "core/link/upgrade/UpgradePackage.h"
#include "core/link/upgrade/UpgradePackageFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path& workFolder() {
    // Never destroyed, so the clean-up at exit can still use it.
    static const fs::path* const folder = [] {
        auto* path = new fs::path(fs::temp_directory_path() /
                                  ("halvane-fuzz-package-" + std::to_string(::getpid())));
        fs::create_directories(*path);
        // Left in place when a run aborts, as the evidence of what was written.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(workFolder(), ec);
        });
        return path;
    }();
    return *folder;
}

// Every path below folder (not following links), or only its direct entries.
std::set<fs::path> listing(const fs::path& folder, bool recursive) {
    std::set<fs::path> out;
    std::error_code ec;
    if (recursive) {
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec))
            out.insert(it->path());
    } else {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            out.insert(it->path());
    }
    return out;
}

bool isWithin(const fs::path& path, const fs::path& folder) {
    const auto relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

[[noreturn]] void escaped(const fs::path& path) {
    std::fprintf(stderr, "fuzz_package: the package wrote outside its target folder: %s\n",
                 path.c_str());
    std::abort();
}

// Folders beyond the work folder where a member with an absolute path or enough ".." could
// land.
std::vector<fs::path> watchedFolders() {
    std::vector<fs::path> folders{fs::temp_directory_path(), fs::path("/")};
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    if (!ec)
        folders.push_back(current);
    return folders;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvane::link::upgrade;
    const fs::path target = workFolder() / "UpGrade" / "Fuzz";
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    static const std::vector<fs::path> watched = watchedFolders();
    const std::set<fs::path> workBefore = listing(workFolder(), true);
    std::vector<std::set<fs::path>> watchedBefore;
    for (const fs::path& folder : watched)
        watchedBefore.push_back(listing(folder, false));

    const auto unpacked =
        unpackUpgradePackageBytes("Fuzz.cross", bytes, target, PackageLimits{4u << 20, 256});
    // A refusal always says why.
    if (!unpacked && unpacked.error().message.empty())
        __builtin_trap();
    if (unpacked) {
        const UpgradePackageFolder package(target);
        (void)package.firmwareVersionFor("LD012-3456");
        (void)package.willUpdate();
        if (const auto settings = package.serviceSettingsFile()) {
            TIniOptions options;
            (void)options.LoadFromFile(*settings);
        }
        for (const auto& animation : package.animationsFor("LD012-3456")) {
            TAnmiConfigIniOptions options;
            (void)options.LoadFromFile(animation.options);
        }
    }

    // Inside the work folder only the target folder and the folders leading to it may appear.
    for (const fs::path& path : listing(workFolder(), true))
        if (!workBefore.count(path) && !isWithin(path, target) && !isWithin(target, path))
            escaped(path);
    for (std::size_t i = 0; i < watched.size(); ++i)
        for (const fs::path& path : listing(watched[i], false)) {
            const std::string name = path.filename().string();
            if (!watchedBefore[i].count(path) && !name.empty() &&
                bytes.find(name) != std::string::npos)
                escaped(path);
        }

    std::error_code ec;
    fs::remove_all(workFolder() / "UpGrade", ec);
    return 0;
}
