// The images of an upgrade package (firmware in bin/, animations in AnimData/) travel to the
// sign in blocks inside escaped frames. Whatever the images and their settings hold, the upgrade
// must never crash, and a completed upgrade must have given the sign every image byte for byte,
// each block at its own offset, each frame readable by the sign.
//
// Input, taken in order by FuzzedDataProvider: the sign's version bytes, whether the package
// brings service settings (and their text), the firmware image, the animation number, its
// Config.ini and its image. A link stand-in plays the sign: it parses every frame the upgrade
// would write and puts the images back together.
#include "core/link/EscapedFrame.h"
#include "core/link/upgrade/SignUpgrade.h"
#include "core/link/upgrade/UpgradeVersion.h"
#include "core/services/AppContext.h"
#include "support/ZipBuilder.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace halvane;
using namespace halvane::link::upgrade;

constexpr const char* kSign = "LD012-3456";

struct Folders {
    fs::path root;
    fs::path home;     // the program folder
    fs::path pristine; // a copy of the seeded program folder, put back before every input
};

const Folders& folders() {
    static const Folders f = [] {
        Folders made;
        made.root =
            fs::temp_directory_path() / ("halvane-fuzz-upgrade-" + std::to_string(::getpid()));
        made.pristine = halvane::app::openProgramFolder(made.root / "pristine", {}).value().path;
        made.home = made.root / "home";
        return made;
    }();
    return f;
}

std::uint32_t bigEndian(const Bytes& data, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | data[at + static_cast<std::size_t>(i)];
    return value;
}

// Appends a block at its offset; the blocks of one image must follow each other without gap.
void place(Bytes& image, std::uint32_t offset, const Bytes& data, std::size_t from) {
    if (offset != image.size())
        __builtin_trap(); // a block out of order, repeated or missing
    image.insert(image.end(), data.begin() + static_cast<std::ptrdiff_t>(from), data.end());
}

class SignStandIn final : public UpgradeLink {
  public:
    explicit SignStandIn(std::optional<double> version) : version_(version) {}

    void selectPortFor(const std::string&) override {}
    std::optional<double> queryVersion(const std::string&) override { return version_; }

    bool sendEscaped(const std::string& serial, std::uint8_t command, const Bytes& data) override {
        const Bytes wire = link::buildEscapedFrame(serial, command, data);
        const auto parsed = link::parseEscapedFrame(wire);
        if (!parsed.ok() || parsed->command != command || parsed->data != data ||
            parsed->address != serial)
            __builtin_trap(); // the sign would read another frame than the one meant
        if (command == kFirmwareBlock) {
            if (data.size() < 4)
                __builtin_trap();
            place(firmware, bigEndian(data, 0, 4), data, 4);
        } else if (command == kAnimationBlock) {
            if (data.size() < kAnimationHeaderSize)
                __builtin_trap();
            const std::uint16_t number = static_cast<std::uint16_t>(bigEndian(data, 0, 2));
            Received& animation = animations[number];
            animation.declaredSize = bigEndian(data, 10, 4);
            place(animation.image, bigEndian(data, 14, 4), data, kAnimationHeaderSize);
        } else if (command == kBeginTransfer) {
            firmware.clear();
        }
        return true;
    }

    bool writeServiceSettings(const std::string&, const std::array<std::uint8_t, 4>&) override {
        return true;
    }

    std::size_t escapedFrameSize(const std::string& serial, std::uint8_t command,
                                 const Bytes& data) const override {
        return link::buildEscapedFrame(serial, command, data).size();
    }

    struct Received {
        Bytes image;
        std::uint32_t declaredSize = 0;
    };
    Bytes firmware;
    std::map<int, Received> animations;

  private:
    std::optional<double> version_;
};

Bytes bytesOfText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Folders& f = folders();
    std::error_code ec;
    fs::remove_all(f.home, ec);
    fs::copy(f.pristine, f.home, fs::copy_options::recursive, ec);
    if (ec)
        __builtin_trap();

    FuzzedDataProvider input(data, size);
    const auto signVersion = versionFromBytes(
        input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>(),
        input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>());
    const bool serviceSettings = input.ConsumeBool();
    const std::string settingsText = serviceSettings ? input.ConsumeRandomLengthString(128) : "";
    const std::string firmware = input.ConsumeRandomLengthString(8192);
    const int number = input.ConsumeIntegralInRange<int>(1, 65535);
    const std::string options = input.ConsumeRandomLengthString(256);
    const std::string animation = input.ConsumeRemainingBytesAsString();

    const std::string folder = "AnimData/" + std::to_string(number) + "/LD0/";
    test::ZipBuilder package;
    package.file("bin/LD0_190826.bin", firmware)
        .file(folder + std::to_string(number) + ".txtbin", animation)
        .file(folder + "Config.ini", options);
    if (serviceSettings)
        package.file("Config.ini", settingsText);
    const fs::path packageFile = f.root / "Fuzz.cross";
    package.writeTo(packageFile);

    halvane::app::VirtualClock clock;
    halvane::services::AppContext context(f.home, clock);
    SignStandIn sign(signVersion);
    UpgradeObserver observer;
    SignUpgrade upgrade({context.programFolder, context.settings, clock}, sign, observer, 1);
    upgrade.reset({kSign});
    upgrade.checkCurrentVersions();
    if (!upgrade.choosePackage(packageFile))
        return 0;
    const UpgradeOutcome outcome = upgrade.load();
    if (outcome != UpgradeOutcome::Complete && outcome != UpgradeOutcome::RestartRequested)
        return 0;

    // The sign took every block it was sent: what it holds must be the package's images.
    if (!skipsFirmware(upgrade.rows()[0].version, serviceSettings) &&
        sign.firmware != bytesOfText(firmware))
        __builtin_trap();
    // An empty image makes no block at all.
    const auto received = sign.animations.find(number);
    if (animation.empty() ? received != sign.animations.end()
                          : received == sign.animations.end() ||
                                received->second.image != bytesOfText(animation) ||
                                received->second.declaredSize != animation.size())
        __builtin_trap();
    return 0;
}
