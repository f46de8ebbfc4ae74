#include "core/services/SendPlan.h"

#include "core/animations/AnimationCatalogue.h"
#include "core/app/DeviceProfiles.h"
#include "core/app/DeviceSelection.h"
#include "core/app/ModelRules.h"
#include "core/i18n/LanguageFiles.h"
#include "core/link/LinkMessages.h"
#include "core/program/HistoryRecording.h"
#include "core/program/KindCodes.h"
#include "core/program/ProjectFiles.h"
#include "core/program/ProjectTable.h"
#include "core/services/BitmapSnapshot.h"
#include "core/services/SendBodies.h"
#include "core/services/ServiceMessages.h"

#include <algorithm>
#include <set>

namespace halvane::services {
namespace {

// A plan that must not be sent: why, with the sentence's key and values kept. Kind RefusedInput
// when the request is at fault, Damaged when a stored file is; no file.
SendPlan problem(bool badRequest, Error why, std::vector<Error> notices = {}) {
    SendPlan plan;
    why.kind = badRequest ? ErrorKind::RefusedInput : ErrorKind::Damaged;
    why.file.clear();
    plan.problem = std::move(why);
    plan.notices = std::move(notices);
    return plan;
}

// The interface language's messages (the questions' texts, the random-play question, the
// entry's name), read when first needed: a full send reads them once its dialogs are answered,
// so that the first dialog comes up without waiting for the file. Its problem (a file missing)
// leads the notices, as when it was read first.
class PlanLanguage {
  public:
    PlanLanguage(AppContext& ctx, std::vector<Error>& notices) : ctx_(ctx), notices_(notices) {}

    const i18n::LanguageFile& read() {
        if (!file_) {
            file_ = i18n::LanguageFile::load(i18n::languageFolder(ctx_.programFolder),
                                             ctx_.settings.language());
            if (file_->problem())
                notices_.insert(notices_.begin(), *file_->problem());
            ctx_.messageTexts.apply(*file_);
        }
        return *file_;
    }

  private:
    AppContext& ctx_;
    std::vector<Error>& notices_;
    std::optional<i18n::LanguageFile> file_;
};

program::HistoryEntryType historyTypeOf(app::SendJobKind kind, bool special) {
    switch (kind) {
    case app::SendJobKind::Clock:
        return program::HistoryEntryType::Clock;
    case app::SendJobKind::Brightness:
        return program::HistoryEntryType::Brightness;
    case app::SendJobKind::Schedule:
        return program::HistoryEntryType::Schedule;
    case app::SendJobKind::Full:
        break;
    }
    return special ? program::HistoryEntryType::SpecialProgram
                   : program::HistoryEntryType::NormalProgram;
}

// The scratch table the program copy goes through: in temp/, as a save's files do.
std::filesystem::path scratchCopyTable(const std::filesystem::path& programFolder) {
    return programFolder / "temp" / ".send-copy.db";
}

// The rows as the history copy stores them: written as a save writes them and read back.
std::vector<program::ProjectRecord> storedForm(const std::vector<program::ProjectRecord>& rows,
                                               const std::filesystem::path& programFolder) {
    const auto table = scratchCopyTable(programFolder);
    std::filesystem::create_directories(table.parent_path());
    if (auto saved = program::writeProjectTable(table, rows); !saved)
        throw ErrorException(saved.error());
    auto read = program::readProjectTable(table);
    std::error_code ec;
    std::filesystem::remove(table, ec);
    std::filesystem::remove(std::filesystem::path(table).replace_extension(".mb"), ec);
    std::filesystem::remove(std::filesystem::path(table).replace_extension(".MB"), ec);
    if (!read.ok())
        throw ErrorException(read.error());
    return std::move(*read);
}

// An unknown or mistyped serial would otherwise go out on the line unnoticed, and the
// selection would record it as a new sign: only signs with a profile are sent to.
std::optional<Error> unknownSign(const app::DeviceProfiles& profiles,
                                 const std::vector<std::string>& signs) {
    for (const std::string& sign : signs) {
        if (auto checked = app::checkSignAddress(sign); !checked)
            return checked.error();
        if (!profiles.exists(sign))
            return keyedError(ErrorKind::RefusedInput, "", messages::kLinkNoProfile,
                              {sign, profiles.folder().string()});
    }
    return std::nullopt;
}

// Text rows reach each sign as the bitmap of its model. A model the renderer writes none for
// borrows another variant (link::bitmapVariantForModel); the user is told once per model,
// with its signs named.
void noteBorrowedBitmaps(const link::SendJobInput& input, std::vector<Error>& notices) {
    const bool textRows = std::any_of(input.rows.begin(), input.rows.end(), [](const auto& row) {
        return row.nameint == program::kind_code::kText ||
               row.nameint == program::kind_code::kFiveBySeven;
    });
    if (!textRows)
        return;
    struct Borrowing {
        std::string model;
        std::string variant;
        std::string signs;
    };
    std::vector<Borrowing> borrowings;
    std::set<std::string> named;
    for (const app::SendTarget& target : input.database.targets) {
        const std::string model = app::modelCode(target.Number);
        const link::BitmapVariantChoice choice =
            link::bitmapVariantForModel(app::modelString(target.Number));
        if (!choice.borrowed || !named.insert(target.Number).second)
            continue;
        auto same = std::find_if(borrowings.begin(), borrowings.end(),
                                 [&](const Borrowing& b) { return b.model == model; });
        if (same == borrowings.end())
            same = borrowings.insert(borrowings.end(), {model, choice.code, {}});
        same->signs += (same->signs.empty() ? "" : ", ") + target.Number;
    }
    for (const Borrowing& b : borrowings)
        notices.push_back(keyedError(ErrorKind::NotFound, "", link::messages::kSendBorrowedBitmaps,
                                     {b.signs, b.model, b.variant}));
}

// The signs a request names, chosen as the device selection window leaves them: the window
// shows with the first sign checked, and its check rule keeps every sign of that sign's family
// checked and no other. Why the request cannot be sent, if it cannot.
std::optional<Error> chooseSigns(AppContext& ctx, const SendRequest& request,
                                 std::vector<Error>& notices) {
    app::DeviceProfiles profiles(ctx.programFolder);
    if (request.signs->empty())
        return keyedError(ErrorKind::Damaged, "", messages::kLinkNoSignGiven);
    if (auto unknown = unknownSign(profiles, *request.signs))
        return unknown;
    app::DeviceSelection selection = app::DeviceSelection::fromSigns(*request.signs);
    selection.chooseSynchronisation(request.synchronise);
    if (request.synchronise && !selection.synchronisationYes())
        notices.push_back(keyedError(ErrorKind::RefusedInput, "", messages::kLinkSyncNotPossible));
    for (const Error& p : selection.confirm(profiles, ctx.deviceSelection, ctx.sendDatabase))
        notices.push_back(p);
    std::string leftOut;
    for (const app::DeviceSelection::Entry& entry : selection.entries())
        if (!entry.checked)
            leftOut += (leftOut.empty() ? "" : ", ") + entry.serial;
    if (!leftOut.empty())
        notices.push_back(
            keyedError(ErrorKind::RefusedInput, "", messages::kLinkOtherFamilyLeftOut, {leftOut}));
    return std::nullopt;
}

// "Save the program first?" answered Yes: the active program saved as a project table in its
// family folder; the notice says where, or why not.
void saveBeforeSending(AppContext& ctx, const SendRequest& request, std::vector<Error>& notices) {
    const int family = static_cast<int>(ctx.deviceSelection.signTypeId);
    const auto folder = ctx.programFolder / program::projectFamilyFolder(ctx.ActiveProgram, family);
    const std::string name =
        request.project.empty() ? std::string("program.db") : request.project.filename().string();
    try {
        std::filesystem::create_directories(folder);
        if (auto saved = SaveNewDATA(ctx, folder / name, ctx.deviceSelection.signTypeId); !saved)
            notices.push_back(keyedError(saved.error().kind, saved.error().file,
                                         messages::kLinkProgramNotSaved, {saved.error().message})
                                  .because(0, saved.error()));
        else
            notices.push_back(keyedError(ErrorKind::Io, (folder / name).string(),
                                         messages::kLinkProgramSaved, {(folder / name).string()}));
    } catch (const std::exception& e) {
        notices.push_back(errorFromException(ErrorKind::Io, "", messages::kLinkProgramNotSaved, e));
    }
}

// The history's program copy of a full send: the rows as a save maps them, pictures read now;
// packPlan checks the pictures and gives the rows their stored form. Why no copy can be kept,
// in the plan, if it cannot.
void takeProgramCopy(AppContext& ctx, SendPlan& plan, program::HistorySend& sent) {
    auto rows =
        program::projectRecordsOf(ctx, scratchCopyTable(ctx.programFolder),
                                  ctx.deviceSelection.signTypeId, program::PictureCheck::Later);
    auto placeholder =
        rows ? program::placeholderPicture(ctx) : Result<std::vector<std::uint8_t>>(rows.error());
    if (rows && placeholder) {
        sent.program = std::move(*rows);
        plan.copyPlaceholder = std::move(*placeholder);
        return;
    }
    const Error& why = rows ? placeholder.error() : rows.error();
    plan.historyProblem =
        keyedError(ErrorKind::Io, "", messages::kLinkCopyNotKept, {why.message}).because(0, why);
}

} // namespace

std::vector<std::string> SendPlan::signs() const {
    std::vector<std::string> out;
    for (const app::SendTarget& t : input.database.targets)
        out.push_back(t.Number);
    return out;
}

std::vector<std::string> signsInUse(const AppContext& context) {
    app::DeviceProfiles profiles(context.programFolder);
    std::vector<std::string> signs;
    for (const std::string& serial : profiles.list())
        if (profiles.readUsing(serial))
            signs.push_back(serial);
    return signs;
}

SendPlan prepareSend(AppContext& ctx, const SendRequest& request) {
    SendQuestions defaults;
    SendQuestions& questions = request.questions ? *request.questions : defaults;
    std::vector<Error> notices;
    const app::SendJobKind kind = request.kind;
    const bool special = request.specialProgram;
    ctx.ActiveProgram = special ? program::kSpecialProgram : program::kNormalProgram;

    PlanLanguage language(ctx, notices);
    // A plan refused before the questions, with every notice (the language's first).
    const auto refuse = [&](bool badRequest, Error why) {
        language.read();
        return problem(badRequest, std::move(why), notices);
    };

    // The bodies the settings give; a schedule that cannot be sent as stored stops the job
    // before anything is recorded or sent.
    const SettingsBodies bodies = bodiesFromSettings(ctx, special);
    if (bodies.scheduleProblem &&
        (kind == app::SendJobKind::Full || kind == app::SendJobKind::Schedule))
        return refuse(false, keyedError(ErrorKind::Damaged, "", messages::kLinkNothingSent,
                                        {bodies.scheduleProblem->message}));

    // Targets and the master/slave choice, as the device selection window leaves them: the
    // window shows with the first sign checked, and its check rule keeps every sign of that
    // sign's family checked and no other.
    if (request.signs)
        if (auto refused = chooseSigns(ctx, request, notices))
            return refuse(true, *refused);
    if (ctx.sendDatabase.targets.empty())
        return refuse(true, keyedError(ErrorKind::Damaged, "", messages::kLinkNoSignChosen));

    // The program: required for a full send.
    if (kind == app::SendJobKind::Full) {
        if (!request.project.empty()) {
            if (auto opened = OpenNewDATA(ctx, request.project); !opened)
                return refuse(true, opened.error());
        }
        // Animation rows hold catalogue positions: the catalogue of the chosen signs says which
        // animation each position is.
        if (auto listed =
                GetAnimationList(ctx.animationCatalogue, ctx.settings, ctx.programFolder,
                                 ctx.deviceSelection.signTypeId, ctx.deviceSelection.fpPresent);
            !listed)
            return refuse(false, listed.error());
    }
    program::DisplayProgram& program = ctx.displayProgram(ctx.ActiveProgram);

    ctx.sendDatabase.Brightness = bodies.brightness;
    ctx.sendDatabase.Timeness = bodies.timeness;
    ctx.sendDatabase.TimeStop = bodies.timeStop;
    ctx.sendDatabase.TimeStart = bodies.timeStart;
    ctx.shownStateText = bodies.scheduleText;
    // What the dialogs leave in the program for a save at this moment (the history's copy and
    // "save first"): the schedule sent and the synchronisation as sent.
    const bool synchronised =
        ctx.deviceSelection.synchronisationPossible && ctx.deviceSelection.synchronisationChosen;
    program.values.TimeSect = bodies.scheduleText;
    program.values.isyesorno = synchronised;

    SendPlan plan;
    // The questions of the full job, in the order the send workflow asks them.
    if (kind == app::SendJobKind::Full) {
        const bool answered = questions.brightness() && questions.schedule(special);
        language.read();
        if (!answered) {
            plan.cancelled = true;
            plan.notices = notices;
            return plan;
        }
        if (questions.saveFirst())
            saveBeforeSending(ctx, request, notices);
        if (!questions.confirmSend()) {
            plan.cancelled = true;
            plan.notices = notices;
            return plan;
        }
    }

    language.read();
    link::SendJobInput& input = plan.input;
    input.kind = kind;
    input.specialProgram = special;
    input.database = ctx.sendDatabase;
    input.brightnessProblem = bodies.brightnessProblem;
    input.masterAddress = ctx.deviceSelection.sendJobMasterAddress();
    // Text rows leave with their exit mode equal to their entry mode.
    for (int i = 0; i < program.committedCount(); ++i) {
        program::DisplayItem& row = program.rows[static_cast<std::size_t>(i)];
        if (row.nameint == program::kind_code::kText ||
            row.nameint == program::kind_code::kFiveBySeven)
            row.outmodeint = row.inmodeint;
    }
    input.rows = uploadRowsOf(program);
    if (kind == app::SendJobKind::Full)
        noteBorrowedBitmaps(input, notices);
    input.workingRows = program.workingCount();
    input.dates = ctx.theDateAndTime;
    input.catalogueNumbers = ctx.animationCatalogue.numbers;
    input.language = ctx.settings.language();
    input.randomLists = {
        link::parseRandomList(ctx.settings.getString("AnimationList", "RandomList_FP")),
        link::parseRandomList(ctx.settings.getString("AnimationList", "RandomList_GB")),
        link::parseRandomList(ctx.settings.getString("AnimationList", "RandomList"))};
    // The random-play question: once per run, shared with the animation selection dialog.
    if (kind == app::SendJobKind::Full && !special) {
        link::RandomPlayMemory memory(ctx.RandomAnswer);
        if (!memory.answer()) {
            const auto [caption, text] = link::randomPlayQuestion(ctx.messageTexts);
            memory.remember(questions.askYesNo(caption, text, false));
        }
        input.randomPlay = *memory.answer();
    }
    // The text rows' bitmaps as they are now: the frames are packed from these.
    std::vector<std::string> models;
    for (const app::SendTarget& t : input.database.targets)
        models.push_back(app::modelString(t.Number));
    if (kind == app::SendJobKind::Full)
        plan.bitmaps = BitmapSnapshot::take(ctx.programFolder / "temp", input.rows, models);

    // The history entry, with the program copy of a full send.
    program::HistorySend sent;
    sent.type = historyTypeOf(kind, special);
    sent.specialProgram = special;
    for (const app::SendTarget& t : ctx.sendDatabase.targets)
        sent.signs.push_back(t.Number);
    sent.synchronised = synchronised;
    sent.bright = bodies.bright;
    sent.brightAuto = bodies.brightAuto;
    sent.scheduleText = bodies.scheduleText;
    if (kind == app::SendJobKind::Full) {
        sent.projectStem = request.project.stem().string();
        takeProgramCopy(ctx, plan, sent);
    }
    plan.history = historyEntryFor(sent, ctx.messageTexts, language.read());
    plan.notices = std::move(notices);
    return plan;
}

void packPlan(SendPlan& plan, const std::filesystem::path& programFolder) {
    if (plan.packed || plan.problem || plan.cancelled)
        return;
    link::planUploads(plan.input);
    if (plan.bitmaps)
        for (auto& [sign, upload] : plan.input.uploads)
            for (auto& [row, why] : upload.problems)
                why = plan.bitmaps->withProgramNames(std::move(why));
    plan.bitmaps.reset();
    if (!plan.historyProblem && !plan.history.program.empty()) {
        try {
            program::replacePicturesNotBitmaps(plan.history.program, plan.copyPlaceholder);
            plan.history.program = storedForm(plan.history.program, programFolder);
        } catch (const std::exception& e) {
            plan.historyProblem =
                errorFromException(ErrorKind::Io, "", messages::kLinkCopyNotKept, e);
        }
    }
    plan.packed = true;
}

} // namespace halvane::services
