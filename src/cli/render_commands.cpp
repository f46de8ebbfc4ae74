// Rendering commands: text rows to variant bitmaps, packing for upload, the preview engine.

#include "CliCommands.h"

#include "core/bytes/Hex.h"
#include "core/program/RowPreview.h"
#include "core/render/BitmapPacking.h"
#include "core/render/BmpCodec.h"
#include "core/render/FiveBySeven.h"
#include "core/render/FontLocator.h"
#include "core/render/PreviewEngine.h"
#include "core/render/TextRendering.h"
#include "core/render/VariantFiles.h"

#include <cstdio>
#include <iostream>
#include <memory>

namespace halvane::cli {
namespace {

using namespace halvane::render;

// Writes one line per variant, its code and then its bitmap size as width x height, so the caller
// can check which of the row's variants were produced.
void printVariants(const std::vector<VariantBitmap>& variants) {
    for (const VariantBitmap& v : variants)
        std::cout << variantCode(v.variant) << ' ' << v.bitmap.width() << 'x' << v.bitmap.height()
                  << '\n';
}

// Writes every variant next to the base path at the given depth, and turns any failure into a
// CommandFailed that says how many files were written before the error.
void writeOrFail(const std::filesystem::path& base, const std::vector<VariantBitmap>& variants,
                 BmpDepth depth) {
    const VariantWriteReport report = writeVariantBitmaps(base, variants, depth);
    // The message assumes a full set of ten variant files, so a failure after three files reads
    // "(3 of 10 variant files written)".
    if (!report.ok())
        throw CommandFailed(report.error->message + " (" + std::to_string(report.written) +
                            " of 10 variant files written)");
}

// Builds the path the variant files are named from, and checks both options before anything is
// rendered or written.
std::filesystem::path rowBase(const std::string& out, const std::string& base) {
    // The error_code overload makes is_directory report a missing or unreadable folder as false
    // instead of throwing, so every case ends in the same UsageError.
    std::error_code ec;
    if (!std::filesystem::is_directory(out, ec))
        throw UsageError("--out " + out + ": not an existing folder");
    // Only a bare name is accepted: an empty name, anything containing '/', "." and ".." are
    // rejected so the files stay inside the --out folder.
    if (base.empty() || base.find('/') != std::string::npos || base == "." || base == "..")
        throw UsageError("--base must be a plain file name, without folders");
    return std::filesystem::path(out) / base;
}

// Holds the parsed values of the render subcommand; size is a font size that runRender maps to a
// size class, and 12 is the default.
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

// Checks the options in order (size, then the output path, then the fonts) so that usage errors
// show before any font lookup or file access.
void runRender(const RenderOptions& o, CliGlobals& globals) {
    const auto sizeClass = textSizeClassFromFontSize(o.size);
    if (!sizeClass)
        throw UsageError("--size must be 9, 12, 16 or 17");
    const auto base = rowBase(o.out, o.base);
    // The Arial faces are looked up from the program folder in the global context; the command
    // fails if they cannot be found or opened.
    const auto faces = locateArialFaces(globals.context().programFolder);
    if (!faces)
        throw CommandFailed(faces.error().message);
    auto opened = TrueTypeRenderer::open(*faces);
    if (!opened)
        throw CommandFailed(opened.error().message);
    const std::unique_ptr<TrueTypeRenderer> renderer = std::move(opened).value();
    TrueTypeRowInput input;
    input.text = o.text;
    input.size = *sizeClass;
    input.style = TextStyle{o.bold, o.italic, o.underline};
    input.restrictedFamilyInUse = o.restricted;
    TrueTypeRowRendering result = renderTrueTypeRow(*renderer, input);
    // When the text is too wide, the row is rendered a second time with the fitting prefix the
    // first pass returned, and that second result is the one that gets written.
    if (result.mustShorten) {
        // What the editor does: shorten, then render again.
        input.text = result.fittingText;
        result = renderTrueTypeRow(*renderer, input);
        std::cout << "shortened=" << input.text << '\n';
    }
    // TrueType rows are written as 16-colour four-bit BMPs, while five-by-seven rows use one-bit
    // red.
    writeOrFail(base, result.variants, BmpDepth::FourBit16Colour);
    printVariants(result.variants);
}

void addRender(CLI::App& app, CliGlobals& globals) {
    // The options live in a shared_ptr that the callback captures, so they stay alive after this
    // function returns. CLI11 fills the fields during parsing and only then runs the callback.
    auto options = std::make_shared<RenderOptions>();
    CLI::App* cmd =
        app.add_subcommand("render", "render a TrueType text row into its ten variant bitmaps");
    cmd->add_option("--text", options->text, "the text")->required();
    cmd->add_option("--size", options->size, "9 small, 12 medium, 16 large, 17 outline");
    cmd->add_flag("--bold", options->bold);
    cmd->add_flag("--italic", options->italic);
    cmd->add_flag("--underline", options->underline);
    cmd->add_flag("--restricted", options->restricted,
                  "a sign of a restricted family is in use (720-px limit)");
    cmd->add_option("--out", options->out, "folder of the bitmaps")->required();
    cmd->add_option("--base", options->base, "row base name, e.g. Texte.0_1.bmp")->required();
    // globals is captured by reference, so it must outlive the parse of app.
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
        // The two lines are joined with CRLF only when a second line is given: "AB" and "CD"
        // become "AB\r\nCD", while "AB" alone stays "AB".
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
        const auto read = packBitmapFile(o->file);
        if (!read)
            throw CommandFailed(read.error().message);
        const PackedBitmap& packed = *read;
        std::cout << "frames=" << packed.frameCount << '\n';
        // One line per frame, so the output shows what each upload frame carries.
        const std::size_t frameBytes = frameBytesFor(o->hd);
        for (std::size_t i = 0; i < packed.stream.size(); ++i) {
            std::cout << bytes::hexByte(packed.stream[i]);
            if ((i + 1) % frameBytes == 0 || i + 1 == packed.stream.size())
                std::cout << '\n';
        }
    });
}

// Parsed values of the preview subcommand. The defaults give a text row with in-effect 1, size
// code 32, speed 1 and pause 1, and zero ticks until --ticks is set.
struct PreviewOptions {
    std::string kind = "text";
    std::string bmp;
    int effect = 1;
    int size = 32;
    int speed = 1;
    int pause = 1;
    bool staticForm = false;
    bool inverse = false;
    bool cross = false;
    std::string at;
    int ticks = 0;
};

// "text, five_by_seven, date, time or temperature": the kinds the preview cross plays.
std::string playedKindNames() {
    std::vector<std::string> names;
    for (const program::RowKind& kind : program::rowKinds())
        if (kind.hasBitmaps || kind.clockFrame)
            names.emplace_back(kind.name);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

app::LocalTime parseAt(const std::string& text) {
    app::LocalTime t;
    char extra = 0;
    // sscanf must fill exactly five fields. Any character after the minutes lands in extra and
    // makes six, so trailing text is rejected, as is anything shorter. The day is only checked
    // against 1 to 31.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                    &t.minute, &extra) != 5 ||
        t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59)
        throw UsageError("--at must be YYYY-MM-DDTHH:MM, e.g. 2024-03-05T09:05");
    t.dayOfWeek = app::dayOfWeekOf(t.year, t.month, t.day);
    return t;
}

// Every option is checked before any file is read, so a bad value never starts the engine.
void runPreview(const PreviewOptions& o) {
    if (o.ticks < 0)
        throw UsageError("--ticks must not be negative");
    if (o.effect < 0 || o.effect > 18)
        throw UsageError("--effect must be 0 to 18");
    if (o.speed < 1 || o.pause < 0)
        throw UsageError("--speed must be at least 1 and --pause not negative");
    if (o.size != 32 && o.size != 48 && o.size != 64)
        throw UsageError("--size must be 32, 48 or 64");
    // The kinds the cross plays: those with bitmaps and those the sign draws from its clock.
    const program::RowKind* kind = program::rowKindNamed(o.kind);
    if (!kind || !(kind->hasBitmaps || kind->clockFrame))
        throw UsageError("--kind must be " + playedKindNames());
    // Only kinds that have bitmaps read the --bmp file. Clock kinds go on without it, and the row
    // preview gets nullptr.
    std::optional<Bitmap> bitmap;
    if (kind->hasBitmaps) {
        if (o.bmp.empty())
            throw UsageError("--kind " + o.kind + " needs --bmp FILE");
        auto read = readBmpFile(o.bmp);
        if (!read)
            throw CommandFailed(read.error().message);
        bitmap = std::move(read).value();
    }
    app::SystemClock system;
    // The engine runs on a virtual clock that starts at --at or at the current local time. Ticks
    // move that clock forward instead of waiting in real time, so a fixed --at gives the same
    // output on every run.
    app::VirtualClock clock(o.at.empty() ? system.localNow() : parseAt(o.at));
    CrossPicture picture;
    PreviewEngine engine(picture, clock);
    program::RowPreviewSettings row;
    row.kind = kind;
    row.inEffect = o.effect;
    row.speed = o.speed;
    row.pause = o.pause;
    row.sizeCode = o.size;
    row.isStatic = o.staticForm;
    row.inverse = o.inverse;
    row.crossOption = o.cross;
    program::RowPreview(engine, {}).start(row, bitmap ? &*bitmap : nullptr, localeDateSeparator());
    // Each tick asks the engine for its next interval, moves the clock forward by that amount and
    // only then ticks, so the engine sees the time it scheduled. If --ticks is 0, the starting
    // picture is printed.
    for (int i = 0; i < o.ticks; ++i) {
        const auto interval = engine.nextIntervalMs();
        if (!interval)
            break; // nothing runs: the picture no longer changes
        clock.advance(*interval);
        engine.tick();
    }
    // The cross is printed once, as it stands after the last tick that ran.
    std::cout << picture.toText();
}

void addPreview(CLI::App& app) {
    auto o = std::make_shared<PreviewOptions>();
    CLI::App* cmd = app.add_subcommand(
        "preview", "play a row on the preview cross for N ticks and print the cross");
    cmd->add_option("--kind", o->kind, playedKindNames());
    cmd->add_option("--bmp", o->bmp, "the text row's LD0 bitmap (kinds text and five_by_seven)");
    cmd->add_option("--effect", o->effect, "in-effect 0-18 (default 1)");
    cmd->add_option("--size", o->size, "size code of time/date/temperature: 32, 48, 64");
    cmd->add_option("--speed", o->speed, "speed (interval factor, default 1)");
    cmd->add_option("--pause", o->pause, "pause (hold of 2 s per unit, default 1)");
    cmd->add_flag("--static", o->staticForm, "the row's static flag (short date)");
    cmd->add_flag("--inverse", o->inverse, "the row's \"Inverser\" flag");
    cmd->add_flag("--cross", o->cross, "the cross option");
    cmd->add_option("--at", o->at, "local time YYYY-MM-DDTHH:MM (default now)");
    cmd->add_option("--ticks", o->ticks, "number of ticks to run")->required();
    cmd->callback([o] { runPreview(*o); });
}

} // namespace

// Registers the four rendering subcommands on app; only render needs the globals, which it uses
// for the program folder.
void addRenderCommands(CLI::App& app, CliGlobals& globals) {
    addRender(app, globals);
    addRender5x7(app);
    addPack(app);
    addPreview(app);
}

} // namespace halvane::cli
