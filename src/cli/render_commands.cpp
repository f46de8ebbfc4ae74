// Rendering commands: text rows to variant bitmaps, packing for upload, the preview engine.

#include "CliCommands.h"

#include "core/render/BitmapPacking.h"
#include "core/render/BmpCodec.h"
#include "core/render/FiveBySeven.h"
#include "core/render/FontLocator.h"
#include "core/render/TextRendering.h"
#include "core/render/VariantFiles.h"

#include <cstdio>
#include <iostream>
#include <memory>

namespace halvane::cli {
namespace {

using namespace halvane::render;

void printVariants(const std::vector<VariantBitmap>& variants) {
    for (const VariantBitmap& v : variants)
        std::cout << variantCode(v.variant) << ' ' << v.bitmap.width() << 'x'
                  << v.bitmap.height() << '\n';
}

void writeOrFail(const std::filesystem::path& base, const std::vector<VariantBitmap>& variants,
                 BmpDepth depth) {
    const VariantWriteReport report = writeVariantBitmaps(base, variants, depth);
    if (!report.ok())
        throw CommandFailed(*report.error + " (" + std::to_string(report.written) +
                            " of 10 variant files written)");
}

std::filesystem::path rowBase(const std::string& out, const std::string& base) {
    std::error_code ec;
    if (!std::filesystem::is_directory(out, ec))
        throw UsageError("--out " + out + ": not an existing folder");
    if (base.empty() || base.find('/') != std::string::npos || base == "." || base == "..")
        throw UsageError("--base must be a plain file name, without folders");
    return std::filesystem::path(out) / base;
}

struct RenderOptions {
    std::string text;
    int size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool restricted = false;
    std::string out;
    std::string base;
};

void runRender(const RenderOptions& o, CliGlobals& globals) {
    const auto sizeClass = textSizeClassFromFontSize(o.size);
    if (!sizeClass)
        throw UsageError("--size must be 9, 12, 16 or 17");
    const auto base = rowBase(o.out, o.base);
    std::unique_ptr<TrueTypeRenderer> renderer;
    try {
        renderer = std::make_unique<TrueTypeRenderer>(
            locateArialFaces(globals.context().programFolder));
    } catch (const FontNotFound& e) {
        throw CommandFailed(e.what());
    }
    TrueTypeRowInput input;
    input.text = o.text;
    input.size = *sizeClass;
    input.style = TextStyle{o.bold, o.italic, o.underline};
    input.restrictedFamilyInUse = o.restricted;
    TrueTypeRowRendering result = renderTrueTypeRow(*renderer, input);
    if (result.mustShorten) {
        // What the editor does: shorten, then render again.
        input.text = result.fittingText;
        result = renderTrueTypeRow(*renderer, input);
        std::cout << "shortened=" << input.text << '\n';
    }
    writeOrFail(base, result.variants, BmpDepth::FourBit16Colour);
    printVariants(result.variants);
}

void addRender(CLI::App& app, CliGlobals& globals) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* cmd = app.add_subcommand(
        "render", "render a TrueType text row into its ten variant bitmaps");
    cmd->add_option("--text", options->text, "the text")->required();
    cmd->add_option("--size", options->size, "9 small, 12 medium, 16 large, 17 outline");
    cmd->add_flag("--bold", options->bold);
    cmd->add_flag("--italic", options->italic);
    cmd->add_flag("--underline", options->underline);
    cmd->add_flag("--restricted", options->restricted,
                  "a sign of a restricted family is in use (720-px limit)");
    cmd->add_option("--out", options->out, "folder of the bitmaps")->required();
    cmd->add_option("--base", options->base, "row base name, e.g. Texte.0_1.bmp")->required();
    cmd->callback([options, &globals] { runRender(*options, globals); });
}

void addRender5x7(CLI::App& app) {
    struct Options {
        std::string line1, line2, out, base;
    };
    auto o = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "render5x7", "render a two-line five-by-seven row into its ten variant bitmaps");
    cmd->add_option("--line1", o->line1, "first line")->required();
    cmd->add_option("--line2", o->line2, "second line");
    cmd->add_option("--out", o->out, "folder of the bitmaps")->required();
    cmd->add_option("--base", o->base, "row base name, e.g. Text2.0_1.bmp")->required();
    cmd->callback([o] {
        const auto base = rowBase(o->out, o->base);
        const std::string text = o->line2.empty() ? o->line1 : o->line1 + "\r\n" + o->line2;
        const FiveBySevenRowRendering result = renderFiveBySevenRow(text);
        writeOrFail(base, result.variants, BmpDepth::OneBitRed);
        printVariants(result.variants);
    });
}

void addPack(CLI::App& app) {
    struct Options {
        std::string file;
        bool hd = false;
    };
    auto o = std::make_shared<Options>();
    CLI::App* cmd =
        app.add_subcommand("pack", "pack a bitmap for upload: frame count and byte stream");
    cmd->add_option("file", o->file, "the BMP file")->required();
    cmd->add_flag("--hd", o->hd, "frames of an HD sign (216 bytes instead of 96)");
    cmd->callback([o] {
        PackedBitmap packed;
        try {
            packed = packBitmapFile(o->file);
        } catch (const BmpError& e) {
            throw CommandFailed(e.what());
        }
        std::cout << "frames=" << packed.frameCount << '\n';
        // One line per frame, so the output shows what each upload frame carries.
        const std::size_t frameBytes = frameBytesFor(o->hd);
        for (std::size_t i = 0; i < packed.stream.size(); ++i) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", packed.stream[i]);
            std::cout << hex;
            if ((i + 1) % frameBytes == 0 || i + 1 == packed.stream.size())
                std::cout << '\n';
        }
    });
}

} // namespace

void addRenderCommands(CLI::App& app, CliGlobals& globals) {
    addRender(app, globals);
    addRender5x7(app);
    addPack(app);
}

} // namespace halvane::cli
