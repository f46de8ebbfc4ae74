/*
 * Answers questions about an unpacked upgrade package by walking its folder on disk on every call.
 * findIgnoringCase resolves each path part exactly or, failing that, by the first entry in name
 * order that matches without regard to ASCII case. The firmware image is picked from bin/ by the
 * model code of a serial, and its version is read from the image's first eight bytes. Animations
 * are gathered from numbered folders under AnimData for the serial's first three characters. No
 * state besides the folder path is kept, so results follow the folder's current content.
 */
#include "core/link/upgrade/UpgradePackageFolder.h"

#include "core/app/IniFile.h"
#include "core/app/ModelRules.h"
#include "core/link/upgrade/UpgradeBlocks.h"
#include "core/link/upgrade/UpgradeVersion.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace halvane::link::upgrade {
namespace fs = std::filesystem;

namespace {

// Only A to Z are folded; every other byte must match exactly.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// A listing error stops the walk and returns the entries read so far, possibly none. Sorting makes
// each "first match" below independent of the order in which the file system lists entries.
std::vector<fs::path> sortedEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Firmware images are "*.bin", the extension in any case.
bool isFirmwareFileName(const std::string& name) {
    return name.size() >= 4 &&
           equalIgnoringAsciiCase(std::string_view(name).substr(name.size() - 4), ".bin");
}

// The whole name must be a decimal from 1 to 65535: "12" gives 12 and "007" gives 7, while "0",
// "12a" and "+12" give nothing.
std::optional<int> animationNumber(const std::string& name) {
    int value = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (ec != std::errc{} || end != name.data() + name.size() || value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

} // namespace

std::string firmwareModelCode(std::string_view serial) {
    return app::applyLetterPairRule(serial.substr(0, 3));
}

// A part that exists as spelled is used directly; only a missing part is searched, taking the
// first case-insensitive match in sorted order. With both "BIN" and "Bin" present, "bin" resolves
// to "BIN". An error from exists counts as missing, and an empty relative returns base.
std::optional<fs::path> findIgnoringCase(const fs::path& base, const fs::path& relative) {
    fs::path current = base;
    std::error_code ec;
    for (const auto& part : relative) {
        const fs::path exact = current / part;
        if (fs::exists(exact, ec)) {
            current = exact;
            continue;
        }
        bool found = false;
        for (const auto& entry : sortedEntries(current)) {
            if (equalIgnoringAsciiCase(entry.filename().string(), part.string())) {
                current = entry;
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return current;
}

std::optional<fs::path> UpgradePackageFolder::firmwareImageFor(std::string_view serial) const {
    const auto bin = findIgnoringCase(folder_, "bin");
    if (!bin)
        return std::nullopt;
    // The code is found anywhere in the file name with case kept, and the first such name in sort
    // order wins.
    const std::string code = firmwareModelCode(serial);
    std::error_code ec;
    for (const auto& entry : sortedEntries(*bin)) {
        const std::string name = entry.filename().string();
        if (fs::is_regular_file(entry, ec) && isFirmwareFileName(name) &&
            name.find(code) != std::string::npos)
            return entry;
    }
    return std::nullopt;
}

double UpgradePackageFolder::firmwareVersionFor(std::string_view serial) const {
    const auto image = firmwareImageFor(serial);
    if (!image)
        return 0;
    std::ifstream in(*image, std::ios::binary);
    // At most eight bytes are read. A shorter file, or one that failed to open, leaves fewer
    // bytes, and firmwareImageVersion then gives 0.
    Bytes head(8);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return firmwareImageVersion(head);
}

std::optional<fs::path> UpgradePackageFolder::serviceSettingsFile() const {
    auto file = findIgnoringCase(folder_, "Config.ini");
    std::error_code ec;
    if (file && fs::is_regular_file(*file, ec))
        return file;
    return std::nullopt;
}

bool UpgradePackageFolder::willUpdate() const {
    const auto file = findIgnoringCase(folder_, "Change.ini");
    // A missing Change.ini means false, and no file is opened.
    return file && app::IniFile(*file).readBool("System", "WillUpdate", false);
}

std::vector<PackageAnimation> UpgradePackageFolder::animationsFor(std::string_view serial) const {
    std::vector<PackageAnimation> animations;
    const auto root = findIgnoringCase(folder_, "AnimData");
    if (!root)
        return animations;
    // Animations use the raw first three characters, unlike the firmware image, which applies the
    // letter-pair rule.
    const std::string model(serial.substr(0, 3));
    std::error_code ec;
    for (const auto& entry : sortedEntries(*root)) {
        const auto number = animationNumber(entry.filename().string());
        if (!number || !fs::is_directory(entry, ec))
            continue;
        // The folder's own spelling, not the parsed number, names the image: folder "07" looks for
        // "07.txtbin".
        const std::string n = entry.filename().string();
        const auto modelFolder = findIgnoringCase(entry, model);
        if (!modelFolder)
            continue;
        const auto image = findIgnoringCase(*modelFolder, n + ".txtbin");
        if (!image || !fs::is_regular_file(*image, ec))
            continue;
        PackageAnimation animation;
        animation.number = *number;
        animation.image = *image;
        // Optional files fall back to their expected path when absent, so callers always receive a
        // path and must test for the file themselves.
        animation.options =
            findIgnoringCase(*modelFolder, "Config.ini").value_or(*modelFolder / "Config.ini");
        animation.movie = findIgnoringCase(*modelFolder, fs::path("flash") / (n + ".swf"))
                              .value_or(*modelFolder / "flash" / (n + ".swf"));
        animation.staticMovie =
            findIgnoringCase(*modelFolder, fs::path("flash") / "Static" / (n + ".swf"))
                .value_or(*modelFolder / "flash" / "Static" / (n + ".swf"));
        animations.push_back(std::move(animation));
    }
    // The list is re-sorted by number because name order puts "10" before "9".
    std::sort(animations.begin(), animations.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    return animations;
}

} // namespace halvane::link::upgrade
