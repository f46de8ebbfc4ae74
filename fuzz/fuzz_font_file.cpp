// The font file aa.ttf of the program folder is put there by the user: whatever it holds, it
// must be refused with a message or give text rows, never a crash. A text the renderer calls
// fitting must render without asking to be shortened again.
//
// Input: the bytes of aa.ttf.
#include "core/render/FontLocator.h"
#include "core/render/TextRendering.h"
#include "core/render/TrueTypeRenderer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace halvane::render;

const fs::path& programFolder() {
    static const fs::path folder = [] {
        const fs::path path =
            fs::temp_directory_path() / ("halvane-fuzz-font-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(programFolder() / "aa.ttf", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto faces = locateArialFaces(programFolder());
    if (!faces)
        return 0;
    if (!faces->synthesiseStyles)
        __builtin_trap(); // the folder's own font must be the one taken
    auto opened = TrueTypeRenderer::open(*faces);
    if (!opened)
        return 0;
    const std::unique_ptr<TrueTypeRenderer> renderer = std::move(opened).value();
    const TextSizeClass sizes[] = {TextSizeClass::Small, TextSizeClass::Medium,
                                   TextSizeClass::Large, TextSizeClass::Outline};
    for (const TextSizeClass size : sizes) {
        for (const bool styled : {false, true}) {
            TrueTypeRowInput input;
            input.text = "Pharmacie de garde 24h/24 \xC3\xA9\xC3\xA0 WMW";
            input.size = size;
            input.style = TextStyle{styled, styled, styled};
            input.restrictedFamilyInUse = styled;
            TrueTypeRowRendering row = renderTrueTypeRow(*renderer, input);
            if (row.mustShorten) {
                input.text = row.fittingText;
                row = renderTrueTypeRow(*renderer, input);
                if (row.mustShorten)
                    __builtin_trap(); // the fitting text did not fit
            }
        }
    }
    return 0;
}
