#pragma once
// The sign library upgrade: the three steps of the upgrade window as one object the window and
// the CLI drive in order. Step 1 reads every known sign's version, step 2 unpacks a package and
// compares, step 3 ("LOAD") sends firmware, service settings and animations sign by sign.
// Everything runs on the calling (link worker) thread.

#include "core/link/upgrade/DataMonitor.h"
#include "core/link/upgrade/UpgradeLink.h"
#include "core/link/upgrade/UpgradeObserver.h"
#include "core/link/upgrade/UpgradeOptions.h"
#include "core/link/upgrade/UpgradePackage.h"
#include "core/link/upgrade/UpgradePackageFolder.h"

#include "core/app/Clock.h"
#include "core/app/Settings.h"
#include <array>
#include <cstdint>

#include <filesystem>
#include <optional>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

namespace halvane::link::upgrade {

// One line of the window's list (columns "CROSS", "VERSION", "UPGRADE", "Compatibility ").
struct UpgradeRow {
    std::string serial;
    double currentVersion = 0;
    std::string version;
    std::string upgrade;
    std::string compatibility;
};

enum class UpgradeOutcome {
    Complete,
    RestartRequested,
    AlreadyLatest,
    Incompatible,
    Failed,
    AnimationFailed,
};

// The message the user sees for an outcome, and its sentence with the key for the windows.
const char* outcomeMessage(UpgradeOutcome outcome);
const MessageTemplate& outcomeSentence(UpgradeOutcome outcome);

// Pauses the sign needs after a firmware and after the animations, in milliseconds.
inline constexpr int kPauseAfterFirmware = 5000;
inline constexpr int kPauseAfterSettings = 5000;
inline constexpr int kPauseAfterAnimations = 7000;
inline constexpr int kAttemptsPerBlock = 3;

// What the upgrade needs of the program: the folder it unpacks into and installs animation
// files in, the settings it adds animations to, the clock of its pauses.
struct UpgradeEnvironment {
    std::filesystem::path programFolder;
    app::Settings& settings;
    app::Clock& clock;
};

class SignUpgrade {
  public:
    SignUpgrade(UpgradeEnvironment environment, UpgradeLink& link, UpgradeObserver& observer,
                std::uint32_t monitorSeed = std::random_device{}());

    // A stop request ends the pauses at once and the load before its next block or sign; the
    // load then reports Failed.
    void setStopToken(std::stop_token stop) { stop_ = std::move(stop); }
    // Set by a load whose package asks for the external upgrader: the package name it is to
    // be started with when the program ends.
    const std::optional<std::string>& upgraderPackage() const { return upgraderPackage_; }

    // "On showing": one empty row per device profile, no package, no restart request.
    void reset(const std::vector<std::string>& serials);
    const std::vector<UpgradeRow>& rows() const { return rows_; }

    // "CHECK MY CURRENT VERSION". True when at least one sign answered (step 2 may follow).
    bool checkCurrentVersions();

    // "UPGRADE MY VERSION ": unpacks the package and fills "UPGRADE" and "Compatibility ".
    // Fails as unpackUpgradePackage does, also (Damaged) for service settings that do not fit
    // the sign; the rows and an earlier package stay as they were then.
    Result<void> choosePackage(const std::filesystem::path& packageFile,
                               const PackageLimits& limits = {});
    const std::optional<UpgradePackageFolder>& package() const { return package_; }

    // "LOAD". Needs a package (calling it without one is a programming error). A sign that fails is
    // reported by name and the signs after it still get their upgrade; the outcome then says that
    // the upgrade failed.
    UpgradeOutcome load();

  private:
    enum class RowResult { Done, Failed, AnimationFailed };
    // What a sign will receive, read and checked before its first frame.
    struct PreparedAnimation {
        PackageAnimation files;
        TAnmiConfigIniOptions options;
    };
    struct PreparedRow {
        bool skipFirmware = false;
        std::optional<FileFrameRecord> firmware;
        std::optional<std::array<std::uint8_t, 4>> serviceSettings;
        std::vector<PreparedAnimation> animations;
    };
    std::optional<PreparedRow> prepareRow(const UpgradeRow& row, Error& problem) const;
    RowResult upgradeRow(std::size_t index, int share, Error& problem);
    bool sendFirmware(const UpgradeRow& row, const FileFrameRecord& image, std::size_t index,
                      int share, Error& problem);
    bool sendAnimations(const UpgradeRow& row, const std::vector<PreparedAnimation>& animations,
                        Error& problem);
    bool sendWithAttempts(const std::string& serial, std::uint8_t command, const Bytes& data);
    void setRow(std::size_t index, UpgradeRow row);

    bool stopping() const { return stop_.stop_requested(); }
    void pause(std::int64_t ms) { environment_.clock.sleepUnlessStopped(ms, stop_); }

    UpgradeEnvironment environment_;
    std::stop_token stop_;
    std::optional<std::string> upgraderPackage_;
    UpgradeLink& link_;
    UpgradeObserver& observer_;
    DataMonitor monitor_;
    std::vector<UpgradeRow> rows_;
    std::optional<UpgradePackageFolder> package_;
};

} // namespace halvane::link::upgrade
