#include "core/program/TextBitmapFiles.h"

#include "core/app/AtomicFile.h"

namespace halvane {

namespace {
void putLe(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
} // namespace

std::filesystem::path textBitmapBasePath(const std::filesystem::path &folder,
                                         std::string_view label, int counter) {
    return folder / (std::string(label) + "_" + std::to_string(counter) + ".bmp");
}

std::string variantBitmapPath(std::string_view basePath, std::string_view variantCode) {
    const std::string_view stem =
        basePath.size() >= 4 ? basePath.substr(0, basePath.size() - 4) : std::string_view{};
    return std::string(stem) + "_" + std::string(variantCode) + ".bmp";
}

std::vector<std::uint8_t> blackBitmap(int width, int height) {
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> out;
    out.reserve(54 + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    putLe(out, 54 + pixelBytes, 4);
    putLe(out, 0, 4);
    putLe(out, 54, 4);
    putLe(out, 40, 4);
    putLe(out, static_cast<std::uint32_t>(width), 4);
    putLe(out, static_cast<std::uint32_t>(height), 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    putLe(out, 0, 4);
    putLe(out, pixelBytes, 4);
    putLe(out, 2835, 4);
    putLe(out, 2835, 4);
    putLe(out, 0, 4);
    putLe(out, 0, 4);
    out.resize(out.size() + pixelBytes, 0);
    return out;
}

std::optional<std::string> writeBlackBitmap(const std::filesystem::path &path, int width,
                                            int height) {
    const std::vector<std::uint8_t> bytes = blackBitmap(width, height);
    return writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

} // namespace halvane
