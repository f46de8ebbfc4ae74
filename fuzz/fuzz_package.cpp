// Opening and unpacking an upgrade package from arbitrary bytes, then reading what a package
// offers a sign: never a crash, never a file outside the target folder.
#include "core/link/upgrade/UpgradeOptions.h"
#include "core/link/upgrade/UpgradePackage.h"
#include "core/link/upgrade/UpgradePackageFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& workFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("halvane-fuzz-package-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvane::upgrade;
    const std::filesystem::path target = workFolder() / "UpGrade" / "Fuzz";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        unpackUpgradePackageBytes("Fuzz.cross", bytes, target, PackageLimits{4u << 20, 256});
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
    } catch (const PackageError&) {
    }
    std::error_code ec;
    std::filesystem::remove_all(workFolder() / "UpGrade", ec);
    return 0;
}
