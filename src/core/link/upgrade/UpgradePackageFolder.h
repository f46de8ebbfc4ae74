#pragma once
// What an unpacked upgrade package offers a sign: its firmware image, its service settings, its
// animations, and whether the application must hand over to the external upgrader. Packages
// are made on Windows, so every name inside is looked up without regard to case when the exact
// spelling is missing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::link::upgrade {

// The model code that selects a firmware image: the first three characters of the serial
// number with the letter-pair rule applied (AF1 -> FP1, SL0 -> GB0, ...).
std::string firmwareModelCode(std::string_view serial);

// Finds base/relative, taking each missing part of `relative` from a differently cased entry.
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& base,
                                                      const std::filesystem::path& relative);

struct PackageAnimation {
    int number = 0;
    std::filesystem::path image;       // AnimData/<n>/<model>/<n>.txtbin
    std::filesystem::path options;     // .../Config.ini (may be missing: defaults apply)
    std::filesystem::path movie;       // .../flash/<n>.swf (may be missing)
    std::filesystem::path staticMovie; // .../flash/Static/<n>.swf (may be missing)
};

class UpgradePackageFolder {
  public:
    explicit UpgradePackageFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& path() const { return folder_; }
    // The name handed to the external upgrader: the folder's name.
    std::string name() const { return folder_.filename().string(); }

    // First file "*.bin" of bin/ (by name) whose name holds the sign's model code.
    std::optional<std::filesystem::path> firmwareImageFor(std::string_view serial) const;
    // Version of that image; 0 when the package has none for the sign.
    double firmwareVersionFor(std::string_view serial) const;

    // Config.ini at the top of the package: the service settings.
    std::optional<std::filesystem::path> serviceSettingsFile() const;
    // WillUpdate of section System of Change.ini (false when missing).
    bool willUpdate() const;

    // The animations with an image for the sign (three first characters of its serial), in
    // ascending number. Folders whose name is not an animation number are ignored.
    std::vector<PackageAnimation> animationsFor(std::string_view serial) const;

  private:
    std::filesystem::path folder_;
};

} // namespace halvane::link::upgrade
