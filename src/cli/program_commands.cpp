// Display programs from the command line: compose a program from a script the way the main
// window builds it, and dump a project table.

#include "CliCommands.h"

#include "core/animations/AnimationCatalogue.h"
#include "core/animations/ProgramEditor.h"
#include "core/app/DeviceProfiles.h"
#include "core/app/ModelRules.h"
#include "core/bytes/Sha256.h"
#include "core/program/ProjectFiles.h"
#include "core/program/RowKinds.h"
#include "core/program/TextBitmapFiles.h"
#include "core/program/VariantTextRenderer.h"
#include "core/render/BmpCodec.h"
#include "core/render/Utf8Text.h"
#include "core/schedule/OpeningHoursDialogModel.h"
#include "core/schedule/SpecialPeriodsDialogModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>

namespace halvane::cli {
namespace {

using nlohmann::json;

// signType stays empty unless --sign-type is given; signTypeFor then picks the family.
struct ComposeOptions {
    std::string script;
    std::string program;
    std::string out;
    std::optional<int> signType;
};

// The keys a row of each kind may carry: the controls the window offers for it.
const std::set<std::string>& allowedKeys(program::TLedProgram kind) {
    // Every set holds "kind", so the key check in compose never refuses the key that chose the
    // set; mbtime and mbtemp share one set.
    static const std::set<std::string> text = {"kind",   "text",      "size",   "bold",
                                               "italic", "underline", "effect", "speed",
                                               "pause",  "inverse",   "cross",  "outside_hours"};
    static const std::set<std::string> fiveBySeven = {
        "kind", "lines", "effect", "speed", "pause", "inverse", "cross", "outside_hours"};
    static const std::set<std::string> animation = {"kind",  "number", "static",
                                                    "speed", "pause",  "outside_hours"};
    static const std::set<std::string> date = {"kind",  "size",    "static", "speed",
                                               "pause", "inverse", "cross",  "outside_hours"};
    static const std::set<std::string> clock = {"kind",  "size",    "effect", "speed",
                                                "pause", "inverse", "cross",  "outside_hours"};
    switch (kind) {
    case program::TLedProgram::mbtext:
        return text;
    case program::TLedProgram::mbtext2:
        return fiveBySeven;
    case program::TLedProgram::mbAnimination:
        return animation;
    case program::TLedProgram::mbdate:
        return date;
    case program::TLedProgram::mbtime:
    case program::TLedProgram::mbtemp:
        return clock;
    }
    // Reached only by a value outside the listed enumerators, which then gets the text keys.
    return text;
}

// Turns script rows into program rows through the editor; between calls it keeps only the current
// row number and kind, and any fail ends the whole run with a UsageError.
class RowComposer {
  public:
    RowComposer(services::AppContext& context, animations::ProgramEditor& editor,
                std::string scriptName)
        : context_(context), editor_(editor), scriptName_(std::move(scriptName)) {}

    void compose(const json& row, int position) {
        // The position is stored first so every later message names this row.
        position_ = position;
        if (!row.is_object())
            fail("a row is a JSON object such as {\"kind\":\"text\",...}");
        const std::string kindText = value<std::string>(row, "kind", "a text");
        const std::optional<program::TLedProgram> kind = program::kindFromName(kindText);
        if (!kind)
            fail("unknown kind \"" + kindText + "\" (" + program::editorKindNames() + ")");
        kind_ = *kind;
        // Keys are checked before the row is created, so e.g. "bold" on a clock row is refused and
        // nothing is added to the program.
        for (const auto& [key, unused] : row.items())
            if (!allowedKeys(kind_).count(key))
                fail("the key \"" + key + "\" is not offered for " + kindText + " rows");

        create(row);
        switch (kind_) {
        case program::TLedProgram::mbtext:
            textRow(row);
            break;
        case program::TLedProgram::mbtext2:
            fiveBySevenRow(row);
            break;
        case program::TLedProgram::mbAnimination:
            animationRow(row);
            break;
        case program::TLedProgram::mbdate:
            dateRow(row);
            break;
        case program::TLedProgram::mbtime:
        case program::TLedProgram::mbtemp:
            clockRow(row);
            break;
        }
        // Checked before commit so a special-program row asking for outside_hours is refused
        // without being committed; "outside_hours": false passes on either program.
        if (row.contains("outside_hours") && value<bool>(row, "outside_hours", "true or false")) {
            if (editor_.program().isSpecial())
                fail("rows of the special program always run during its periods "
                     "(outside_hours is not offered)");
        }
        // Taken before commit; the reference serves the row limit in the message.
        const program::DisplayProgram& program = editor_.program();
        if (!editor_.commit())
            fail("the " + programName() + " program holds at most " +
                 std::to_string(program.maxRows()) + " rows");
        // The flag is set only after commit, on editor_.currentRow(), with the warning
        // acknowledged first.
        if (row.contains("outside_hours") && value<bool>(row, "outside_hours", "true or false")) {
            editor_.acknowledgeWarning();
            editor_.toggleOpeningHoursFlag(editor_.currentRow());
        }
    }

  private:
    // Messages carry the script name and the 1-based row number, e.g. "rows.json: row 3: unknown
    // kind ...".
    [[noreturn]] void fail(const std::string& what) const {
        throw UsageError(scriptName_ + ": row " + std::to_string(position_) + ": " + what);
    }

    // Looks the key up and fails when it is missing; for int it also refuses non-integers and
    // values outside int, e.g. 3000000000 (unsigned, above INT_MAX) or -3000000000; other types
    // rely on get<T> throwing on a mismatch such as a string for a bool.
    template <typename T> T value(const json& row, const char* key, const char* expected) const {
        const auto it = row.find(key);
        if (it == row.end())
            fail(std::string("the key \"") + key + "\" is missing");
        if constexpr (std::is_same_v<T, int>) {
            // The library would turn 16.9 into 16, true into 1, and wrap numbers beyond int.
            if (it->is_number_float())
                fail(std::string("\"") + key + "\" must be a whole number (" + expected +
                     "), not " + it->dump());
            if (!it->is_number_integer())
                fail(std::string("\"") + key + "\" must be " + expected);
            const bool inRange =
                it->is_number_unsigned()
                    ? it->get<std::uint64_t>() <=
                          static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                          it->get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (!inRange)
                fail(std::string("\"") + key + "\" must be " + expected + ", not " + it->dump());
        }
        try {
            return it->get<T>();
        } catch (const json::exception&) {
            fail(std::string("\"") + key + "\" must be " + expected);
        }
    }

    // Unlike fail, a note goes to stderr and the row is still composed.
    void note(const std::string& what) const {
        std::cerr << "halvane-cli: " << scriptName_ << ": row " << position_ << ": " << what
                  << "\n";
    }

    std::string programName() const { return editor_.program().isSpecial() ? "special" : "normal"; }

    void require(bool accepted, const std::string& what) const {
        if (!accepted)
            fail(what);
    }

    void create(const json& row) {
        program::DisplayProgram& program = editor_.program();
        // Only the normal program is checked here; the special program's limit shows when commit
        // refuses the row.
        const bool full = !program.isSpecial() && program.committedCount() >= program.maxRows();
        if (full)
            fail("the normal program holds at most 44 rows");
        if (kind_ == program::TLedProgram::mbAnimination) {
            const int number = value<int>(row, "number", "an animation number");
            // createAnimationRow receives the catalogue position less one, e.g. position 1 becomes
            // 0.
            const std::optional<int> position = context_.animationCatalogue.positionOf(number);
            if (!position)
                fail("animation " + std::to_string(number) +
                     " is not in the catalogue of sign family " +
                     std::to_string(editor_.signTypeId()) +
                     " (tiaoping.ini, section [AnimationList])");
            if (!editor_.createAnimationRow(*position - 1))
                fail("the " + programName() + " program allows at most " +
                     std::to_string(animationLimit()) +
                     " animation rows (tiaoping.ini, section [system], key " +
                     (program.isSpecial() ? "SpeAniTotal" : "AniTotal") + ")");
            return;
        }
        // The five-by-seven check asks the editor, whose sign family runCompose set before any
        // row.
        if (kind_ == program::TLedProgram::mbtext2 && !editor_.fiveBySevenOffered())
            fail("five-by-seven text is offered only for sign families 2 and 3 (--sign-type)");
        if (!editor_.createRow(kind_))
            fail("the row could not be created");
    }

    // Read only for the message, from SpeAniTotal or AniTotal in section system of the settings.
    int animationLimit() const {
        return editor_.program().isSpecial() ? context_.settings.getInt("system", "SpeAniTotal")
                                             : context_.settings.getInt("system", "AniTotal");
    }

    void sliders(const json& row) {
        if (row.contains("speed")) {
            // The range is checked here first, so an editor refusal is reported as a disabled
            // slider.
            const int speed = value<int>(row, "speed", "a slider position 1..5");
            require(speed >= 1 && speed <= 5, "\"speed\" must be a slider position 1..5");
            require(
                editor_.setSpeedPosition(speed),
                "the speed slider is disabled for this row (static row or static entry effect)");
        }
        if (row.contains("pause")) {
            const int pause = value<int>(row, "pause", "a slider position 1..5");
            require(pause >= 1 && pause <= 5, "\"pause\" must be a slider position 1..5");
            require(editor_.setPausePosition(pause),
                    "the pause slider is disabled for this row (a date row needs \"static\": true; "
                    "a large time or temperature has none)");
        }
    }

    void effect(const json& row) {
        if (!row.contains("effect"))
            return;
        // The position is checked against this row's panel, e.g. with 5 entries 0..4 pass and the
        // message reads 0..4.
        const int position = value<int>(row, "effect", "a position in the entry-effect list");
        const animations::PropertyPanel panel = editor_.panel();
        require(panel.effectEnabled, "the entry-effect list is disabled for this row");
        require(position >= 0 && position < panel.effectEntries,
                "\"effect\" must be 0.." + std::to_string(panel.effectEntries - 1) +
                    " for this kind of row");
        editor_.setEntryEffect(position);
    }

    void options(const json& row) {
        if (row.contains("inverse"))
            editor_.setInverse(value<bool>(row, "inverse", "true or false"));
        if (row.contains("cross"))
            editor_.setCross(value<bool>(row, "cross", "true or false"));
    }

    void clockSize(const json& row) {
        if (!row.contains("size"))
            return;
        const std::string size =
            value<std::string>(row, "size", "\"small\", \"medium\" or \"large\"");
        if (size == "small")
            editor_.setClockSize(program::ClockSize::Small);
        else if (size == "medium")
            editor_.setClockSize(program::ClockSize::Medium);
        else if (size == "large")
            editor_.setClockSize(program::ClockSize::Large);
        else
            fail("\"size\" must be \"small\", \"medium\" or \"large\"");
    }

    void textRow(const json& row) {
        if (row.contains("size")) {
            const int size = value<int>(row, "size", "9, 12, 16 or 17");
            // Size maps to the list entry: 9 to 0, 12 to 1, 16 to 2, 17 to 3; any other size gives
            // -2 and is refused.
            const int entry = size == 9 ? 0 : size == 12 ? 1 : size == 16 ? 2 : size == 17 ? 3 : -2;
            require(entry >= 0, "\"size\" must be 9, 12, 16 or 17 (outline)");
            editor_.setTextSizeEntry(entry);
        }
        // setStyle runs even without style keys, so the row then gets a default-constructed style.
        program::TextEditorStyle style;
        if (row.contains("bold"))
            style.bold = value<bool>(row, "bold", "true or false");
        if (row.contains("italic"))
            style.italic = value<bool>(row, "italic", "true or false");
        if (row.contains("underline"))
            style.underline = value<bool>(row, "underline", "true or false");
        editor_.setStyle(style);
        effect(row);
        options(row);
        if (row.contains("text")) {
            const std::string text = value<std::string>(row, "text", "a text");
            const animations::TextEntry entry = editor_.setText(text);
            if (entry.status == animations::TextEntryStatus::Refused)
                fail("\"text\": " + entry.message);
            // entered counts code points, not bytes; when the editor cut the text to the field,
            // the comparison uses the field length instead, so only a further cut for width is
            // reported, e.g. "Hello" kept as "Hell" gives 4 < 5.
            std::size_t entered = render::decodeUtf8(text).size();
            if (entry.status == animations::TextEntryStatus::CutToField) {
                note(entry.message);
                entered = animations::kTextFieldLength;
            }
            const std::string& kept = editor_.currentItem().datastring;
            if (render::decodeUtf8(kept).size() < entered)
                note("the text is too wide for the signs and was shortened to \"" + kept + "\"");
        }
        sliders(row);
    }

    void fiveBySevenRow(const json& row) {
        effect(row);
        options(row);
        if (row.contains("lines")) {
            // Every element must be a string; a missing second line or an empty list becomes empty
            // text.
            const auto lines = value<std::vector<std::string>>(row, "lines", "a list of two texts");
            require(lines.size() <= 2, "\"lines\" holds at most two lines");
            const std::string first = lines.empty() ? "" : lines[0];
            const std::string second = lines.size() < 2 ? "" : lines[1];
            // The warning shows what filterFiveBySevenLine would keep; the lines are still passed
            // to the editor as given.
            for (const std::string& line : {first, second})
                if (animations::filterFiveBySevenLine(line) != line)
                    std::cerr << "halvane-cli: " << scriptName_ << ": row " << position_
                              << ": the five-by-seven line \"" << line
                              << "\" keeps only A-Z, a-z, 0-9 and spaces, at most 8: \""
                              << animations::filterFiveBySevenLine(line) << "\"\n";
            editor_.setFiveBySevenLines(first, second);
        }
        sliders(row);
    }

    void animationRow(const json& row) {
        // static is applied before sliders, since a static row can disable the speed slider.
        if (row.contains("static"))
            editor_.setStatic(value<bool>(row, "static", "true or false"));
        sliders(row);
    }

    void dateRow(const json& row) {
        clockSize(row);
        // static comes before sliders because the pause slider of a date row needs "static": true,
        // as the refusal in sliders says.
        if (row.contains("static"))
            editor_.setStatic(value<bool>(row, "static", "true or false"));
        options(row);
        sliders(row);
    }

    void clockRow(const json& row) {
        clockSize(row);
        effect(row);
        options(row);
        sliders(row);
    }

    // context_ and editor_ refer to runCompose's locals, which outlive the composer.
    services::AppContext& context_;
    animations::ProgramEditor& editor_;
    std::string scriptName_;
    int position_ = 0;
    // Starts at mbtext, but compose sets it before any other member reads it.
    program::TLedProgram kind_ = program::TLedProgram::mbtext;
};

// A script is a list of rows whose values are at most a list of lines: four levels. Deeper
// nesting is refused while parsing, before a value deep enough to exhaust the stack when
// copied or compared is ever built.
constexpr int kMaxScriptDepth = 32;

// An empty tag thrown out of the parser callback and caught in readScript, which turns it into a
// message naming the limit.
struct ScriptTooDeep {};

json readScript(const std::string& path) {
    // Binary mode passes the bytes to the parser unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw UsageError(path + ": cannot open the script");
    const json::parser_callback_t limitDepth = [](int depth, json::parse_event_t event, json&) {
        // An object or array opening at depth kMaxScriptDepth or more aborts parsing before that
        // value is built.
        if ((event == json::parse_event_t::object_start ||
             event == json::parse_event_t::array_start) &&
            depth >= kMaxScriptDepth)
            throw ScriptTooDeep{};
        // Returning true keeps every parsed value.
        return true;
    };
    try {
        json script = json::parse(in, limitDepth);
        // A top-level object with "rows" is replaced by that member; an object without it, like
        // any non-array, is refused below.
        if (script.is_object() && script.contains("rows"))
            script = script["rows"];
        if (!script.is_array())
            throw UsageError(path + ": the script is a JSON array of rows (or an object with "
                                    "\"rows\")");
        return script;
    } catch (const json::parse_error& e) {
        throw UsageError(path + ": not valid JSON: " + e.what());
    } catch (const ScriptTooDeep&) {
        throw UsageError(path + ": arrays and objects are nested more than " +
                         std::to_string(kMaxScriptDepth) +
                         " deep; a script is a list of rows, each an object of texts, "
                         "numbers, true/false and at most a list of lines");
    }
}

// The family of the signs in use: --sign-type, else the only device profile's family, else
// class 2 (the family that offers every kind of row).
int signTypeFor(services::AppContext& context, std::optional<int> chosen) {
    // A chosen value was already checked by runCompose to lie in 0..3.
    if (chosen)
        return *chosen;
    const std::vector<std::string> serials = app::DeviceProfiles(context.programFolder).list();
    // With exactly one profile its serial decides the family; with none or several the OtherListed
    // family is used.
    if (serials.size() == 1)
        return app::familyIndex(serials.front());
    return signTypeIdOf(app::ModelFamily::OtherListed);
}

void runCompose(CliGlobals& globals, const ComposeOptions& options) {
    // IsMember limits --program to normal or special, so anything but special here is normal.
    const int programIndex =
        options.program == "special" ? program::kSpecialProgram : program::kNormalProgram;
    if (options.signType && (*options.signType < 0 || *options.signType > 3))
        throw UsageError("--sign-type must be 0, 1, 2 or 3");
    // The script is read and checked before the program folder is opened, so a bad script fails
    // without touching it.
    const json script = readScript(options.script);
    services::AppContext& context = globals.context();
    const int signType = signTypeFor(context, options.signType);

    // The animation catalogue is filled for the chosen family before any animation row looks a
    // number up in it.
    if (auto listed = GetAnimationList(context.animationCatalogue, context.settings,
                                       context.programFolder, signType, signType == 0);
        !listed)
        throw CommandFailed(listed.error().message);
    program::VariantTextRenderer renderer(context.programFolder);
    renderer.setRestrictedFamilyInUse(program::isRestrictedFamily(signType));
    animations::ProgramEditor editor(context, renderer);
    editor.setSignTypeId(signType);
    editor.selectProgram(programIndex);
    // Clearing after selecting starts the composition from an empty program.
    editor.clearProgram(programIndex);

    RowComposer composer(context, editor, options.script);
    int position = 0;
    // Positions count from 1, so messages name the first row "row 1".
    for (const json& row : script)
        composer.compose(row, ++position);

    program::DisplayProgram& program = editor.program();
    if (programIndex == program::kNormalProgram) {
        // Saving refreshes the opening-hours dialog first; its fields give the schedule string.
        schedule::OpeningHoursDialogModel hours(context);
        hours.show();
        program.values.TimeSect = hours.schedule().toText();
    } else {
        // The special program's schedule string comes from the special-periods dialog.
        schedule::SpecialPeriodsDialogModel periods(context);
        // TimeSect takes the dialog's periods only when show() returns false; otherwise it keeps
        // its value.
        if (!periods.show())
            program.values.TimeSect = periods.periods().toText();
    }
    if (auto saved = SaveNewDATA(context, options.out, signType); !saved)
        throw CommandFailed(saved.error().message);
    // The count is that of committed rows after the whole script.
    std::cout << options.out << ": " << program.committedCount() << " rows of the "
              << options.program << " program\n";
}

// The hash is always given; width and height are null when the bytes do not decode as a bitmap of
// that variant.
json pictureJson(std::string_view variant, const std::vector<std::uint8_t>& bytes) {
    json picture = {{"variant", variant}, {"sha256", bytes::sha256Hex(bytes)}};
    if (const auto bitmap = render::decodeBmp(bytes, variant)) {
        picture["width"] = bitmap->width();
        picture["height"] = bitmap->height();
    } else {
        picture["width"] = nullptr;
        picture["height"] = nullptr;
    }
    return picture;
}

void runDump(CliGlobals& globals, const std::string& file) {
    services::AppContext& context = globals.context();
    // The immediately called lambda lets reading stay const while a failed read throws
    // CommandFailed.
    const program::ProjectReading reading = [&] {
        // The table is read into a normal program.
        auto read = readProject(context, program::DisplayProgram(program::kNormalProgram), file);
        if (!read)
            throw CommandFailed(read.error().message);
        return std::move(*read);
    }();
    const program::DisplayProgram& program = reading.program;
    json rows = json::array();
    // Only committed rows are listed; the row index also indexes the pictures and the window
    // arrays.
    for (int r = 0; r < program.committedCount(); ++r) {
        const program::DisplayItem& row = program.rows[static_cast<std::size_t>(r)];
        const std::size_t i = static_cast<std::size_t>(r);
        json pictures = json::array();
        // One picture per variant code, in the order of kTextBitmapVariantCodes.
        for (std::size_t v = 0; v < program::kTextBitmapVariantCodes.size(); ++v)
            pictures.push_back(
                pictureJson(program::kTextBitmapVariantCodes[v], reading.pictures[i][v]));
        rows.push_back({{"index", r},
                        {"caption", program.item(r).caption},
                        {"checked", program.item(r).checked},
                        {"nameint", row.nameint},
                        {"inmodeint", row.inmodeint},
                        {"outmodeint", row.outmodeint},
                        {"inspeed", row.inspeed},
                        {"stoptime", row.stoptime},
                        {"outspeed", row.outspeed},
                        {"showlab", row.showlab},
                        {"showlab_1", row.showlab_1},
                        {"Check_BB", row.Check_BB},
                        {"datastring", row.datastring},
                        {"dirstr", row.dirstr},
                        {"fontItalic", row.fontItalic},
                        {"fontbold", row.fontbold},
                        {"fontunderline", row.fontunderline},
                        {"fontsize", row.fontsize},
                        {"Font5x7", row.Font5x7},
                        {"GBHDarray", row.GBHDarray},
                        {"flag", reading.windows.flag[i]},
                        {"date_time", program::dateTimeToHex(reading.windows.date_time[i])},
                        {"dates", reading.windows.dates[i]},
                        {"datee", reading.windows.datee[i]},
                        {"pictures", pictures}});
    }
    // A negative Bright is printed as null.
    const json out = {{"program",
                       {{"TimeSect", program.values.TimeSect},
                        {"Bright", reading.bright < 0 ? json(nullptr) : json(reading.bright)},
                        {"Ctimeflag", reading.windows.Ctimeflag},
                        {"isyesorno", program.values.isyesorno}}},
                      {"rows", rows}};
    // Two-space indentation, non-ASCII text kept as is, and invalid UTF-8 replaced rather than
    // throwing, so a damaged datastring still prints.
    std::cout << out.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

} // namespace

void addProgramCommands(CLI::App& app, CliGlobals& globals) {
    // The options live in shared_ptrs because the callbacks run after registration returns.
    auto compose = std::make_shared<ComposeOptions>();
    auto* composeCommand = app.add_subcommand(
        "compose", "build a display program from a JSON script, as the main window would, and "
                   "save it as a project table");
    composeCommand->add_option("SCRIPT", compose->script, "JSON script listing the rows")
        ->required();
    composeCommand->add_option("--program", compose->program, "normal or special")
        ->required()
        ->check(CLI::IsMember({"normal", "special"}));
    composeCommand->add_option("--out", compose->out, "project table to write (FILE.db)")
        ->required();
    // std::optional leaves signType empty when --sign-type is not given.
    composeCommand->add_option("--sign-type", compose->signType,
                               "sign family class of the signs in use, 0..3 (default: the family "
                               "of the only device profile, else 2)");
    composeCommand->callback([&globals, compose] { runCompose(globals, *compose); });

    auto* project = app.add_subcommand("project", "project tables");
    project->require_subcommand(1);
    auto dumpFile = std::make_shared<std::string>();
    auto* dump = project->add_subcommand("dump", "print a project table as JSON");
    dump->add_option("FILE", *dumpFile, "project table (FILE.db)")->required();
    dump->callback([&globals, dumpFile] { runDump(globals, *dumpFile); });
}

} // namespace halvane::cli
