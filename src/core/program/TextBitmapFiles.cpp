#include "core/program/TextBitmapFiles.h"

#include "core/program/FileErrorKinds.h"
#include "core/render/BmpCodec.h"

namespace halvane::program {

std::filesystem::path textBitmapBasePath(const std::filesystem::path& folder,
                                         std::string_view label, int counter) {
    return folder / (std::string(label) + "_" + std::to_string(counter) + ".bmp");
}

std::string variantBitmapPath(std::string_view basePath, std::string_view variantCode) {
    const std::string_view stem =
        basePath.size() >= 4 ? basePath.substr(0, basePath.size() - 4) : std::string_view{};
    return std::string(stem) + "_" + std::string(variantCode) + ".bmp";
}

Result<void> writeBlackBitmap(const std::filesystem::path& path, int width, int height) {
    return render::writeBmpFile(path, render::Bitmap(width, height),
                                render::BmpDepth::FourBit16Colour);
}

} // namespace halvane::program