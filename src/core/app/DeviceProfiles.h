#pragma once
// Device profiles: one small INI file per known sign, Regedit/<serial>.ini in the program
// folder. The file name is the sign's address (`SignAddress`); the only key is the `using`
// flag of section `system`, set for the targets of the last confirmed device selection.

#include "core/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane::app {

inline constexpr const char* kProfileFolderName = "Regedit";

// Succeeds when serial is a valid sign address: exactly 10 characters, five ASCII letters or
// digits, "-", four ASCII letters or digits; otherwise RefusedInput saying what is wrong.
Result<void> checkSignAddress(std::string_view serial);
inline bool isValidSignAddress(std::string_view serial) {
    return checkSignAddress(serial).ok();
}

class DeviceProfiles {
  public:
    explicit DeviceProfiles(const std::filesystem::path& programFolder)
        : folder_(programFolder / kProfileFolderName) {}

    const std::filesystem::path& folder() const { return folder_; }

    // The serials: first 10 characters of each "*.ini" file name (any case of the extension),
    // sorted by file name. Folders are skipped; a missing folder gives an empty list.
    std::vector<std::string> list() const;

    // The profile file of a listed serial: the existing file whose name starts with it (so a
    // longer file name still counts), else Regedit/<serial>.ini. Nothing for a name that would
    // leave the folder.
    std::optional<std::filesystem::path> profilePath(std::string_view serial) const;

    // True when a profile of this serial exists (it is in list()).
    bool exists(std::string_view serial) const;

    bool readUsing(std::string_view serial) const;
    // Only an existing profile is written (NotFound otherwise): signs become known through
    // add(), never as a side effect of a selection.
    Result<void> writeUsing(std::string_view serial, bool isUsing);

    // Deletes the profile. NotFound when it does not exist, else why it cannot be deleted.
    Result<void> remove(std::string_view serial);

    // Adds a sign: validates the address strictly and creates Regedit/<serial>.ini with
    // using=0. Nothing is written when the address is refused or the profile exists already
    // (both RefusedInput).
    Result<void> add(std::string_view serial);

    // True when some listed profile begins with "FP" (the settings key `style`).
    bool anyFPProfile() const;

  private:
    std::filesystem::path folder_;
};

} // namespace halvane::app