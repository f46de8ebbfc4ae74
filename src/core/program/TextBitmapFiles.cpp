/*
 * Builds the names of a text row's base and variant bitmap files, writes a starting bitmap of a
 * given size, and deletes the bitmaps directly inside a program folder.
 */
#include "core/program/TextBitmapFiles.h"

#include "core/program/FileErrorKinds.h"
#include "core/render/BmpCodec.h"

#include <cctype>
#include <system_error>

namespace halvane::program {

std::filesystem::path textBitmapBasePath(const std::filesystem::path& folder,
                                         std::string_view label, int counter) {
    return folder / (std::string(label) + "_" + std::to_string(counter) + ".bmp");
}

std::string variantBitmapPath(std::string_view basePath, std::string_view variantCode) {
    // A base path shorter than 4 characters leaves an empty stem and gives just "_LD0.bmp".
    const std::string_view stem =
        basePath.size() >= 4 ? basePath.substr(0, basePath.size() - 4) : std::string_view{};
    return std::string(stem) + "_" + std::string(variantCode) + ".bmp";
}

Result<void> writeBlackBitmap(const std::filesystem::path& path, int width, int height) {
    return render::writeBmpFile(path, render::Bitmap(width, height),
                                render::BmpDepth::FourBit16Colour);
}

void removeRunBitmaps(const std::filesystem::path& programFolder) {
    std::error_code error;
    // With an error_code, a missing or unreadable folder yields no entries instead of throwing;
    // removal failures land in kindError and are passed over.
    for (const auto& entry : std::filesystem::directory_iterator(programFolder, error)) {
        std::error_code kindError;
        if (!entry.is_regular_file(kindError))
            continue;
        std::string extension = entry.path().extension().string();
        // Lower-cases the extension so that ".BMP" and ".Bmp" match as well.
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".bmp")
            std::filesystem::remove(entry.path(), kindError);
    }
}

} // namespace halvane::program
