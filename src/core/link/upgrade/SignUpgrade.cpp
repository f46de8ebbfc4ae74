#include "core/link/upgrade/SignUpgrade.h"

#include "core/app/AppContext.h"
#include "core/link/upgrade/UpgradeInstall.h"
#include "core/link/upgrade/UpgradeOptions.h"
#include "core/link/upgrade/UpgradeVersion.h"

namespace halvane::upgrade {

const char* outcomeMessage(UpgradeOutcome outcome) {
    switch (outcome) {
    case UpgradeOutcome::Complete:
        return "THE UPGRADE IS COMPLETE!";
    case UpgradeOutcome::RestartRequested:
        return "TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE.";
    case UpgradeOutcome::AlreadyLatest:
        return "THE CURRENT VERSION IS THE LATEST VERSION . ";
    case UpgradeOutcome::Incompatible:
        return "INCOMPATIBLE VERSION . UPGRADE FAILED.";
    case UpgradeOutcome::Failed:
        return "UPGRADE FAILED. PLEASE TRY AGAIN!";
    case UpgradeOutcome::AnimationFailed:
        return "UPGRADE ANIMATION FAILED. PLEASE TRY AGAIN!";
    }
    return "";
}

SignUpgrade::SignUpgrade(AppContext& context, UpgradeLink& link, UpgradeObserver& observer,
                         std::uint32_t monitorSeed)
    : context_(context), link_(link), observer_(observer), monitor_(observer, monitorSeed) {}

void SignUpgrade::reset(const std::vector<std::string>& serials) {
    context_.upgraderPackage.reset();
    rows_.clear();
    package_.reset();
    observer_.progress(0);
    for (const auto& serial : serials)
        rows_.push_back(UpgradeRow{serial, 0, {}, {}, {}});
}

void SignUpgrade::setRow(std::size_t index, UpgradeRow row) {
    rows_[index] = std::move(row);
    observer_.rowChanged(index, rows_[index]);
}

bool SignUpgrade::checkCurrentVersions() {
    bool anyAnswered = false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        UpgradeRow row{rows_[i].serial, 0, {}, {}, {}};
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

void SignUpgrade::choosePackage(const std::filesystem::path& packageFile,
                                const PackageLimits& limits) {
    UpgradePackageFolder package(
        unpackUpgradePackage(packageFile, context_.pathInFolder("UpGrade"), limits));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        UpgradeRow row = rows_[i];
        if (row.serial.empty())
            continue;
        row.upgrade = releaseName(package.firmwareVersionFor(row.serial), row.serial);
        row.compatibility = compatibility(row.version, row.upgrade);
        setRow(i, std::move(row));
    }
    package_ = std::move(package);
}

bool SignUpgrade::sendWithAttempts(const std::string& serial, std::uint8_t command,
                                   const Bytes& data) {
    for (int attempt = 0; attempt < kAttemptsPerBlock; ++attempt) {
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
                               std::size_t index, int share) {
    // A sign that refused to begin the transfer still gets the end command, so it leaves its
    // receiving state; the row counts as failed, since no firmware reached it.
    bool ok = link_.sendEscaped(row.serial, kBeginTransfer, {});
    if (ok) {
        const int rowStart = 2 * share * static_cast<int>(index);
        const int blocks = static_cast<int>(image.blocks.size());
        for (int b = 0; b < blocks; ++b) {
            if (!sendWithAttempts(row.serial, kFirmwareBlock, firmwareBlockData(image.blocks[b]))) {
                ok = false;
                break;
            }
            observer_.progress(share * (b + 1) / blocks + rowStart);
        }
    }
    link_.sendEscaped(row.serial, kEndTransfer, {});
    return ok;
}

bool SignUpgrade::sendServiceSettings(const UpgradeRow& row) {
    const auto file = package_->serviceSettingsFile();
    if (!file)
        return true;
    TIniOptions options;
    if (auto error = options.LoadFromFile(*file)) {
        observer_.message(*error);
        return false;
    }
    return link_.writeServiceSettings(row.serial, options.serviceSettings());
}

bool SignUpgrade::sendAnimations(const UpgradeRow& row) {
    for (const auto& animation : package_->animationsFor(row.serial)) {
        std::string error;
        const auto image = readImageBlocks(animation.image, kAnimationBlockSize, error);
        if (!image) {
            observer_.message(error);
            return false;
        }
        TAnmiConfigIniOptions options;
        std::error_code ec;
        if (std::filesystem::exists(animation.options, ec)) {
            if (auto problem = options.LoadFromFile(animation.options)) {
                observer_.message(*problem);
                return false;
            }
        }
        for (const auto& problem :
             installAnimationExtras(context_.programFolder, context_.settings, animation, options,
                                    row.upgrade))
            observer_.monitorLine(problem);
        const AnimationHeader header{static_cast<std::uint16_t>(animation.number),
                                     static_cast<std::uint16_t>(options.settingStaticFrame),
                                     static_cast<std::uint16_t>(options.settingMirrorID),
                                     image->size};
        for (const auto& block : image->blocks) {
            if (!sendWithAttempts(row.serial, kAnimationBlock, animationBlockData(header, block)))
                return false;
        }
    }
    return true;
}

SignUpgrade::RowResult SignUpgrade::upgradeRow(std::size_t index, int share) {
    const UpgradeRow& row = rows_[index];
    const bool skipFirmware = skipsFirmware(row.version, package_->serviceSettingsFile().has_value());
    bool failed = false;
    if (skipFirmware) {
        observer_.progress(share / 2 + 2 * share * static_cast<int>(index));
    } else {
        std::string error;
        const auto imagePath = package_->firmwareImageFor(row.serial);
        const auto image = imagePath ? readImageBlocks(*imagePath, kFirmwareBlockSize, error)
                                     : std::nullopt;
        if (!image) {
            observer_.message(imagePath ? error : "the package has no firmware for " + row.serial);
            failed = true;
        } else {
            failed = !sendFirmware(row, *image, index, share);
        }
    }
    if (!failed) {
        if (!skipFirmware)
            context_.clock.sleepMs(kPauseAfterFirmware);
        failed = !sendServiceSettings(row);
    }
    if (failed)
        return RowResult::Failed;

    if (!skipFirmware)
        context_.clock.sleepMs(kPauseAfterSettings);
    if (!sendAnimations(row))
        return RowResult::AnimationFailed;
    context_.clock.sleepMs(kPauseAfterAnimations);
    observer_.progress(100);
    return RowResult::Done;
}

UpgradeOutcome SignUpgrade::load() {
    if (!package_)
        throw PackageError("choose an upgrade package first");
    observer_.progress(0);
    const int share = rows_.empty() ? 0 : 100 / static_cast<int>(rows_.size()) / 2;
    int upgraded = 0;
    bool allCompatible = true;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const UpgradeRow& row = rows_[r];
        allCompatible = allCompatible && row.compatibility == kCompatible;
        if (!mayUpgrade(row.version, row.upgrade, row.compatibility)) {
            observer_.progress((static_cast<int>(r) + 2) * share);
            continue;
        }
        ++upgraded;
        link_.selectPortFor(row.serial);
        const RowResult result = upgradeRow(r, share);
        if (result != RowResult::Done) {
            const auto outcome = result == RowResult::Failed ? UpgradeOutcome::Failed
                                                             : UpgradeOutcome::AnimationFailed;
            observer_.progress(100);
            observer_.message(outcomeMessage(outcome));
            return outcome;
        }
    }
    UpgradeOutcome outcome;
    if (upgraded > 0) {
        observer_.progress(100);
        if (package_->willUpdate()) {
            context_.upgraderPackage = package_->name();
            outcome = UpgradeOutcome::RestartRequested;
        } else {
            outcome = UpgradeOutcome::Complete;
        }
    } else {
        outcome = allCompatible ? UpgradeOutcome::AlreadyLatest : UpgradeOutcome::Incompatible;
    }
    observer_.message(outcomeMessage(outcome));
    return outcome;
}

} // namespace halvane::upgrade
