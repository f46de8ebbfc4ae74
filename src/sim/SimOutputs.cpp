/*
 * Turns the signs' states into output: a JSON state file, BMP views of each sign's text programs,
 * raw dumps of received firmware and animations, and ASCII bars on a stream. Every file goes
 * through writeFileAtomically; each writer returns the first error it meets and stops there,
 * leaving later files unwritten.
 */
#include "sim/SimOutputs.h"

#include "sim/SimFiles.h"
#include "sim/StateJson.h"
#include "sim/TextPicture.h"

#include <cstdio>

namespace halvane::sim {

namespace fs = std::filesystem;

// Characters other than ASCII letters, digits and '-' become '_': 12345/6789 gives 12345_6789, so
// no address adds a folder level.
std::string fileNameOf(const std::string& address) {
    std::string name;
    for (char c : address) {
        bool safe =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
        name.push_back(safe ? c : '_');
    }
    return name;
}

std::optional<std::string> writeStateFile(const fs::path& file, int startDisplayCount,
                                          const std::vector<Violation>& violations,
                                          const std::vector<Violation>& notMeasurable,
                                          const std::vector<SignState>& signs) {
    // Addresses and texts come from the line: bytes that are not UTF-8 are replaced rather
    // than failing the whole file.
    std::string text = stateToJson(startDisplayCount, signs, violations, notMeasurable)
                           .dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    return writeFileAtomically(file, text);
}

namespace {

std::string programName(bool special) {
    return special ? "special" : "normal";
}

std::string bmpName(const std::string& address, bool special, int sequence) {
    char number[8];
    // Zero-padded to three digits: sequence 7 of the normal program of 12345-6789 becomes
    // 12345-6789-normal-007.bmp.
    std::snprintf(number, sizeof number, "%03d", sequence);
    return fileNameOf(address) + "-" + programName(special) + "-" + number + ".bmp";
}

std::string asString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::optional<std::string> writeSignViews(const fs::path& folder,
                                          const std::vector<SignState>& signs) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return "cannot create the view folder " + folder.string() + ": " + error.message();
    for (const SignState& sign : signs) {
        std::string prefix = fileNameOf(sign.address()) + "-";
        // This sign's old BMPs go first, so a picture no longer assembled does not remain beside
        // the new ones.
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            std::string name = entry.path().filename().string();
            if (name.starts_with(prefix) && name.ends_with(".bmp"))
                fs::remove(entry.path(), error);
        }
        for (bool special : {false, true}) {
            for (const TextPicture& picture :
                 assembleTextPictures(special ? sign.specialItems : sign.items)) {
                fs::path file = folder / bmpName(sign.address(), special, picture.sequence);
                if (auto failure = writeFileAtomically(file, redBmp(picture)))
                    return failure;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> writeImageDumps(const fs::path& folder,
                                           const std::vector<SignState>& signs) {
    for (const SignState& sign : signs) {
        fs::path signFolder = folder / fileNameOf(sign.address());
        // Signs that received neither firmware nor animations get no folder.
        if (!sign.firmware && sign.animations.empty())
            continue;
        std::error_code error;
        fs::create_directories(signFolder, error);
        if (error)
            return "cannot create the dump folder " + signFolder.string() + ": " + error.message();
        if (sign.firmware)
            if (auto failure = writeFileAtomically(signFolder / "firmware.bin",
                                                   asString(sign.firmware->bytes)))
                return failure;
        // One file per animation number, such as animation-12.bin, with the assembled bytes
        // whether or not the image is complete.
        for (const auto& [number, image] : sign.animations)
            if (auto failure = writeFileAtomically(
                    signFolder / ("animation-" + std::to_string(number) + ".bin"),
                    asString(image.bytes)))
                return failure;
    }
    return std::nullopt;
}

void printTextBars(std::ostream& out, const std::vector<SignState>& signs) {
    for (const SignState& sign : signs)
        for (bool special : {false, true})
            for (const TextPicture& picture :
                 assembleTextPictures(special ? sign.specialItems : sign.items)) {
                // Each picture is headed by a line such as text 12345-6789 normal 7 96x16,
                // followed by its rows.
                out << "text " << sign.address() << ' ' << programName(special) << ' '
                    << int{picture.sequence} << ' ' << picture.width << 'x' << picture.height
                    << '\n';
                for (const std::string& row : picture.asciiRows())
                    out << row << '\n';
            }
    out.flush();
}

} // namespace halvane::sim
