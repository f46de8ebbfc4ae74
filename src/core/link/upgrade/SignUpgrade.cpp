/*
 * Drives a sign upgrade through three steps whose state lives in rows_ and package_.
 * checkCurrentVersions queries each sign, choosePackage unpacks a package and fills each row's
 * target version and compatibility, and load sends each eligible sign its prepared firmware,
 * service settings and animations. Every row change reaches the observer through setRow. Progress
 * runs from 0 to 100, and each sign owns two equal shares of it. load throws unless a package was
 * chosen; a failed sign is reported and the signs after it still run, while a stop request ends
 * the load as Failed.
 */
#include "core/link/upgrade/SignUpgrade.h"

#include "core/link/upgrade/UpgradeInstall.h"
#include "core/link/upgrade/UpgradeMessages.h"
#include "core/link/upgrade/UpgradeVersion.h"

#include <stdexcept>

namespace halvane::link::upgrade {

// The return after the switch only serves values outside the listed enumerators, which get the
// failure sentence.
const MessageTemplate& outcomeSentence(UpgradeOutcome outcome) {
    switch (outcome) {
    case UpgradeOutcome::Complete:
        return messages::kUpgradeComplete;
    case UpgradeOutcome::RestartRequested:
        return messages::kUpgradeRestartRequested;
    case UpgradeOutcome::AlreadyLatest:
        return messages::kUpgradeAlreadyLatest;
    case UpgradeOutcome::Incompatible:
        return messages::kUpgradeIncompatible;
    case UpgradeOutcome::Failed:
        return messages::kUpgradeFailed;
    case UpgradeOutcome::AnimationFailed:
        return messages::kUpgradeAnimationFailed;
    }
    return messages::kUpgradeFailed;
}

const char* outcomeMessage(UpgradeOutcome outcome) {
    // Every sentence's English text is a literal, so the view ends with a terminating zero.
    return outcomeSentence(outcome).english.data();
}

namespace {

// A message box of the load; failures are Answer errors, the rest plain notes.
Error loadMessage(UpgradeOutcome outcome) {
    // Incompatible is grouped with the failures here, so it is shown as an Answer error as well.
    const bool ok = outcome == UpgradeOutcome::Complete ||
                    outcome == UpgradeOutcome::RestartRequested ||
                    outcome == UpgradeOutcome::AlreadyLatest;
    return keyedError(ok ? ErrorKind::Io : ErrorKind::Answer, "", outcomeSentence(outcome));
}

} // namespace

// The data monitor reports to the same observer; the header's default seed comes from
// std::random_device.
SignUpgrade::SignUpgrade(UpgradeEnvironment environment, UpgradeLink& link,
                         UpgradeObserver& observer, std::uint32_t monitorSeed)
    : environment_(std::move(environment)), link_(link), observer_(observer),
      monitor_(observer, monitorSeed) {}

// The package and any restart request are cleared along with the rows, so a new session cannot
// load or hand over an earlier package. The new rows are pushed directly, so the observer gets no
// rowChanged for them.
void SignUpgrade::reset(const std::vector<std::string>& serials) {
    upgraderPackage_.reset();
    rows_.clear();
    package_.reset();
    observer_.progress(0);
    for (const auto& serial : serials)
        rows_.push_back(UpgradeRow{serial, 0, {}, {}, {}});
}

// The index is not checked and must be below rows_.size(); the observer is given the stored row
// after the move.
void SignUpgrade::setRow(std::size_t index, UpgradeRow row) {
    rows_[index] = std::move(row);
    observer_.rowChanged(index, rows_[index]);
}

// Each row restarts from its serial alone, so a sign that no longer answers loses its old columns.
// A reported version of 0 counts as no answer. A stop ends the loop and leaves the later rows
// untouched.
bool SignUpgrade::checkCurrentVersions() {
    bool anyAnswered = false;
    for (std::size_t i = 0; i < rows_.size() && !stopping(); ++i) {
        UpgradeRow row{rows_[i].serial, 0, {}, {}, {}};
        // Selecting the port before each query lets signs on different ports be asked in one pass.
        link_.selectPortFor(row.serial);
        const auto version = link_.queryVersion(row.serial);
        if (version && *version != 0) {
            row.currentVersion = *version;
            row.version = releaseName(*version, row.serial);
            anyAnswered = true;
        }
        setRow(i, std::move(row));
    }
    return anyAnswered;
}

Result<void> SignUpgrade::choosePackage(const std::filesystem::path& packageFile,
                                        const PackageLimits& limits) {
    // Service settings that cannot reach the sign as they stand refuse the package before any
    // sign is touched, rather than failing each sign after its firmware.
    const PackageCheck checkServiceSettings =
        [](const std::filesystem::path& unpacked) -> Result<void> {
        // A package without a service settings file passes this check.
        const auto file = UpgradePackageFolder(unpacked).serviceSettingsFile();
        if (!file)
            return {};
        TIniOptions options;
        return loadServiceSettings(options, *file,
                                   std::filesystem::relative(*file, unpacked).generic_string());
    };
    // The package unpacks into the UpGrade folder under the program folder. On failure the
    // function returns before any row or package_ changes.
    auto unpacked = unpackUpgradePackage(packageFile, environment_.programFolder / "UpGrade",
                                         limits, checkServiceSettings);
    if (!unpacked)
        return unpacked.error();
    UpgradePackageFolder package(*unpacked);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // Each row is copied, changed and written back through setRow so the observer sees it.
        // Rows with an empty serial keep their columns.
        UpgradeRow row = rows_[i];
        if (row.serial.empty())
            continue;
        const double version = package.firmwareVersionFor(row.serial);
        row.upgrade = releaseName(version, row.serial);
        row.compatibility = packageCompatibility(row.version, version, row.upgrade);
        setRow(i, std::move(row));
    }
    // package_ is replaced only after every row was compared, so load sends the package that the
    // rows describe.
    package_ = std::move(package);
    return {};
}

// Tries a block at most kAttemptsPerBlock (3) times, ending early on success or a stop. Every
// attempt, retries included, is counted by the monitor before it is sent; firmware attempts are
// counted with their escaped frame size.
bool SignUpgrade::sendWithAttempts(const std::string& serial, std::uint8_t command,
                                   const Bytes& data) {
    for (int attempt = 0; attempt < kAttemptsPerBlock && !stopping(); ++attempt) {
        if (command == kFirmwareBlock)
            monitor_.firmwareBlockSent(link_.escapedFrameSize(serial, command, data));
        else
            monitor_.animationBlockSent();
        if (link_.sendEscaped(serial, command, data))
            return true;
    }
    return false;
}

bool SignUpgrade::sendFirmware(const UpgradeRow& row, const FileFrameRecord& image,
                               std::size_t index, int share, Error& problem) {
    // A sign that refused to begin the transfer still gets the end command, so it leaves its
    // receiving state; the row counts as failed, since no firmware reached it.
    bool ok = link_.sendEscaped(row.serial, kBeginTransfer, {});
    if (!ok)
        problem = keyedError(ErrorKind::Answer, row.serial, messages::kUpgradeTransferNotStarted);
    if (ok) {
        // Each sign spans 2*share points of progress, and its firmware fills the first half of
        // them.
        const int rowStart = 2 * share * static_cast<int>(index);
        const int blocks = static_cast<int>(image.blocks.size());
        for (int b = 0; b < blocks; ++b) {
            if (!sendWithAttempts(row.serial, kFirmwareBlock, firmwareBlockData(image.blocks[b]))) {
                problem = keyedError(
                    ErrorKind::Answer, row.serial, messages::kUpgradeFirmwareBlockNotConfirmed,
                    {std::to_string(image.blocks[b].offset), std::to_string(kAttemptsPerBlock)});
                ok = false;
                break;
            }
            // With two signs, share is 25; for index 1 with 4 blocks, progress reads 56, 62, 68
            // and 75.
            observer_.progress(share * (b + 1) / blocks + rowStart);
        }
    }
    // The answer to the end command is ignored; only the begin and block exchanges decide the
    // result.
    link_.sendEscaped(row.serial, kEndTransfer, {});
    return ok;
}

// Reads and checks everything without sending anything, and sets problem at the first failure.
// package_ must hold a value, which load ensures before it calls upgradeRow.
std::optional<SignUpgrade::PreparedRow> SignUpgrade::prepareRow(const UpgradeRow& row,
                                                                Error& problem) const {
    PreparedRow prepared;
    const auto settingsFile = package_->serviceSettingsFile();
    // skipsFirmware decides from the current version and whether the package carries service
    // settings; a skipped firmware is neither located nor read.
    prepared.skipFirmware = skipsFirmware(row.version, settingsFile.has_value());
    if (!prepared.skipFirmware) {
        const auto imagePath = package_->firmwareImageFor(row.serial);
        if (!imagePath) {
            problem = keyedError(ErrorKind::NotFound, row.serial, messages::kUpgradeNoFirmwareFor,
                                 {row.serial});
            return std::nullopt;
        }
        auto firmware = readImageBlocks(*imagePath, kFirmwareBlockSize);
        if (!firmware) {
            problem = firmware.error();
            return std::nullopt;
        }
        prepared.firmware = std::move(*firmware);
    }
    // The settings are loaded afresh for each sign. Options that load but yield no four bytes are
    // reported as Damaged.
    if (settingsFile) {
        TIniOptions options;
        if (auto loaded = loadServiceSettings(options, *settingsFile); !loaded) {
            problem = loaded.error();
            return std::nullopt;
        }
        prepared.serviceSettings = options.serviceSettings();
        if (!prepared.serviceSettings) {
            problem = keyedError(ErrorKind::Damaged, settingsFile->string(),
                                 messages::kUpgradeSettingsOutOfRange, {settingsFile->string()});
            return std::nullopt;
        }
    }
    // Animation images are only checked here; sendAnimations reads them when it sends. An options
    // file is optional, and without one the entry keeps default options.
    for (const auto& animation : package_->animationsFor(row.serial)) {
        if (auto checked = checkImageFile(animation.image); !checked) {
            problem = checked.error();
            return std::nullopt;
        }
        PreparedAnimation entry{animation, {}};
        std::error_code ec;
        if (std::filesystem::exists(animation.options, ec)) {
            if (auto loaded = loadAnimationOptions(entry.options, animation.options); !loaded) {
                problem = loaded.error();
                return std::nullopt;
            }
        }
        prepared.animations.push_back(std::move(entry));
    }
    return prepared;
}

// Stops at the first animation whose image cannot be read or whose block stays unconfirmed after
// all attempts. The extras are installed before the blocks are sent, and their problems go to the
// observer without stopping the transfer.
bool SignUpgrade::sendAnimations(const UpgradeRow& row,
                                 const std::vector<PreparedAnimation>& animations, Error& problem) {
    for (const auto& [animation, options] : animations) {
        const auto image = readImageBlocks(animation.image, kAnimationBlockSize);
        if (!image) {
            problem = image.error();
            return false;
        }
        for (const auto& installProblem :
             installAnimationExtras(environment_.programFolder, environment_.settings, animation,
                                    options, row.upgrade))
            observer_.installProblem(installProblem);
        // The header fields are narrowed to 16 bits, and the image size is taken from the bytes
        // actually read.
        const AnimationHeader header{static_cast<std::uint16_t>(animation.number),
                                     static_cast<std::uint16_t>(options.settingStaticFrame),
                                     static_cast<std::uint16_t>(options.settingMirrorID),
                                     image->size};
        for (const auto& block : image->blocks) {
            if (!sendWithAttempts(row.serial, kAnimationBlock, animationBlockData(header, block))) {
                problem = keyedError(
                    ErrorKind::Answer, row.serial, messages::kUpgradeAnimationBlockNotConfirmed,
                    {std::to_string(block.offset), std::to_string(animation.number),
                     std::to_string(kAttemptsPerBlock)});
                return false;
            }
        }
    }
    return true;
}

// The order for each sign is firmware, pause, stop check, service settings, pause, stop check,
// animations, then the final pause. Failures up to the settings give Failed; failures in the
// animations give AnimationFailed.
SignUpgrade::RowResult SignUpgrade::upgradeRow(std::size_t index, int share, Error& problem) {
    const UpgradeRow& row = rows_[index];
    // Everything the sign is to receive is read and checked first: a damaged package must not
    // leave a sign with a new firmware and no settings, or half of its animations.
    const auto prepared = prepareRow(row, problem);
    if (!prepared)
        return RowResult::Failed;
    const bool skipFirmware = prepared->skipFirmware;
    // Without firmware, progress jumps to the middle of this sign's span: with share 25 and index
    // 1 that is 12 + 50 = 62.
    if (skipFirmware)
        observer_.progress(share / 2 + 2 * share * static_cast<int>(index));
    else if (!sendFirmware(row, *prepared->firmware, index, share, problem))
        return RowResult::Failed;

    // Both 5-second pauses follow only a firmware transfer, while the pause after the animations
    // always runs; a stop request ends any pause at once.
    if (!skipFirmware)
        pause(kPauseAfterFirmware);
    if (stopping()) {
        problem = keyedError(ErrorKind::Stopped, row.serial, messages::kUpgradeWasStopped);
        return RowResult::Failed;
    }
    if (prepared->serviceSettings &&
        !link_.writeServiceSettings(row.serial, *prepared->serviceSettings)) {
        problem = keyedError(ErrorKind::Answer, row.serial, messages::kUpgradeSettingsNotConfirmed);
        return RowResult::Failed;
    }

    if (!skipFirmware)
        pause(kPauseAfterSettings);
    if (stopping()) {
        problem = keyedError(ErrorKind::Stopped, row.serial, messages::kUpgradeWasStopped);
        return RowResult::Failed;
    }
    if (!sendAnimations(row, prepared->animations, problem))
        return RowResult::AnimationFailed;
    pause(kPauseAfterAnimations);
    observer_.progress(100);
    return RowResult::Done;
}

UpgradeOutcome SignUpgrade::load() {
    if (!package_)
        throw std::logic_error("SignUpgrade::load needs a package: choose one first");
    observer_.progress(0);
    // With 3 signs, 100/3 is 33 and half of that is 16, so each sign spans 32 points. With no rows
    // the loop does nothing and the outcome is AlreadyLatest.
    const int share = rows_.empty() ? 0 : 100 / static_cast<int>(rows_.size()) / 2;
    int upgraded = 0;
    bool allCompatible = true;
    std::optional<UpgradeOutcome> failure;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        // A stop before a sign names that sign and marks the load as Failed; the remaining signs
        // are not attempted.
        if (stopping()) {
            failure = UpgradeOutcome::Failed;
            observer_.message(keyedError(ErrorKind::Stopped, rows_[r].serial,
                                         messages::kUpgradeStoppedBeforeSign, {rows_[r].serial}));
            break;
        }
        const UpgradeRow& row = rows_[r];
        // Every row, upgraded or not, counts toward allCompatible. It decides between
        // AlreadyLatest and Incompatible when nothing was upgraded.
        allCompatible = allCompatible && row.compatibility == kCompatible;
        // Signs that mayUpgrade refuses are passed over without any exchange on the link.
        if (!mayUpgrade(row.version, row.upgrade, row.compatibility)) {
            observer_.progress((static_cast<int>(r) + 2) * share);
            continue;
        }
        ++upgraded;
        link_.selectPortFor(row.serial);
        Error problem;
        const RowResult result = upgradeRow(r, share, problem);
        if (result != RowResult::Done) {
            // A failed sign never keeps the signs after it from their upgrade.
            const auto outcome = result == RowResult::Failed ? UpgradeOutcome::Failed
                                                             : UpgradeOutcome::AnimationFailed;
            // Failed outranks AnimationFailed: a first AnimationFailed is kept only until a sign
            // fails fully.
            if (!failure || outcome == UpgradeOutcome::Failed)
                failure = outcome;
            // The message for the sign keeps the kind of the problem and attaches the problem
            // itself as its cause.
            observer_.message(keyedError(problem.kind, row.serial,
                                         messages::kUpgradeSignNotUpgraded,
                                         {row.serial, problem.message})
                                  .because(1, problem));
            // After a failure, progress moves to the end of this sign's span, 2*share*(r+1).
            observer_.progress(2 * share * (static_cast<int>(r) + 1));
        }
    }
    if (failure) {
        // Nothing is handed to the external upgrader while a sign still needs this package.
        observer_.progress(100);
        observer_.message(loadMessage(*failure));
        return *failure;
    }
    UpgradeOutcome outcome;
    if (upgraded > 0) {
        observer_.progress(100);
        // Only a load without any failure records the package name for the external upgrader,
        // which the caller starts later.
        if (package_->willUpdate()) {
            upgraderPackage_ = package_->name();
            outcome = UpgradeOutcome::RestartRequested;
        } else {
            outcome = UpgradeOutcome::Complete;
        }
    } else {
        // When no sign was upgraded and nothing failed, the outcome is AlreadyLatest if every row
        // was compatible, and Incompatible otherwise.
        outcome = allCompatible ? UpgradeOutcome::AlreadyLatest : UpgradeOutcome::Incompatible;
    }
    observer_.message(loadMessage(outcome));
    return outcome;
}

} // namespace halvane::link::upgrade
