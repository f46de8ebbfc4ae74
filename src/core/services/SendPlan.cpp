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

SendPlan problem(bool badRequest, const MessageTemplate& sentence, std::vector<std::string> args,
                 std::vector<Error> notices) {
    return problem(badRequest, keyedError(ErrorKind::Damaged, "", sentence, std::move(args)),
                   std::move(notices));
}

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

// The rows of the active program as the history copy stores them (the same mapping a save
// does), through a scratch table in temp/.
std::vector<program::ProjectRecord> projectRecords(AppContext& ctx, int signTypeId) {
    const auto folder = ctx.programFolder / "temp";
    std::filesystem::create_directories(folder);
    const auto table = folder / ".send-copy.db";
    if (auto saved = SaveNewDATA(ctx, table, signTypeId); !saved)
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

    // Messages of the interface language, for the random-play question and the entry's name.
    const auto languages = i18n::languageFolder(ctx.programFolder);
    const i18n::LanguageFile language =
        i18n::LanguageFile::load(languages, ctx.settings.language());
    if (language.problem())
        notices.push_back(*language.problem());
    ctx.messageTexts.apply(language);

    // The bodies the settings give; a schedule that cannot be sent as stored stops the job
    // before anything is recorded or sent.
    const SettingsBodies bodies = bodiesFromSettings(ctx, special);
    if (bodies.scheduleProblem &&
        (kind == app::SendJobKind::Full || kind == app::SendJobKind::Schedule))
        return problem(false, messages::kLinkNothingSent, {bodies.scheduleProblem->message},
                       notices);

    // Targets and the master/slave choice, as the device selection window leaves them: the
    // window shows with the first sign checked, and its check rule keeps every sign of that
    // sign's family checked and no other.
    if (request.signs) {
        app::DeviceProfiles profiles(ctx.programFolder);
        if (request.signs->empty())
            return problem(true, messages::kLinkNoSignGiven, {}, notices);
        if (auto unknown = unknownSign(profiles, *request.signs))
            return problem(true, *unknown, notices);
        app::DeviceSelection selection = app::DeviceSelection::fromSigns(*request.signs);
        selection.chooseSynchronisation(request.synchronise);
        if (request.synchronise && !selection.synchronisationYes())
            notices.push_back(
                keyedError(ErrorKind::RefusedInput, "", messages::kLinkSyncNotPossible));
        for (const Error& p : selection.confirm(profiles, ctx.deviceSelection, ctx.sendDatabase))
            notices.push_back(p);
        std::string leftOut;
        for (const app::DeviceSelection::Entry& entry : selection.entries())
            if (!entry.checked)
                leftOut += (leftOut.empty() ? "" : ", ") + entry.serial;
        if (!leftOut.empty())
            notices.push_back(keyedError(ErrorKind::RefusedInput, "",
                                         messages::kLinkOtherFamilyLeftOut, {leftOut}));
    }
    if (ctx.sendDatabase.targets.empty())
        return problem(true, messages::kLinkNoSignChosen, {}, notices);

    // The program: required for a full send.
    if (kind == app::SendJobKind::Full) {
        if (!request.project.empty()) {
            if (auto opened = OpenNewDATA(ctx, request.project); !opened)
                return problem(true, opened.error(), notices);
        }
        // Animation rows hold catalogue positions: the catalogue of the chosen signs says which
        // animation each position is.
        if (auto listed =
                GetAnimationList(ctx.animationCatalogue, ctx.settings, ctx.programFolder,
                                 ctx.deviceSelection.signTypeId, ctx.deviceSelection.fpPresent);
            !listed)
            return problem(false, listed.error(), notices);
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
        if (!questions.brightness() || !questions.schedule(special)) {
            plan.cancelled = true;
            plan.notices = notices;
            return plan;
        }
        if (questions.saveFirst()) {
            const int family = static_cast<int>(ctx.deviceSelection.signTypeId);
            const auto folder =
                ctx.programFolder / program::projectFamilyFolder(ctx.ActiveProgram, family);
            const std::string name = request.project.empty() ? std::string("program.db")
                                                             : request.project.filename().string();
            try {
                std::filesystem::create_directories(folder);
                if (auto saved = SaveNewDATA(ctx, folder / name, ctx.deviceSelection.signTypeId);
                    !saved)
                    notices.push_back(keyedError(saved.error().kind, saved.error().file,
                                                 messages::kLinkProgramNotSaved,
                                                 {saved.error().message})
                                          .because(0, saved.error()));
                else
                    notices.push_back(keyedError(ErrorKind::Io, (folder / name).string(),
                                                 messages::kLinkProgramSaved,
                                                 {(folder / name).string()}));
            } catch (const std::exception& e) {
                notices.push_back(
                    errorFromException(ErrorKind::Io, "", messages::kLinkProgramNotSaved, e));
            }
        }
        if (!questions.confirmSend()) {
            plan.cancelled = true;
            plan.notices = notices;
            return plan;
        }
    }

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
    // The frames of every sign, text rows packed from their bitmaps now: the job reads no file.
    if (!request.deferUploads)
        link::planUploads(input);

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
        try {
            sent.program = projectRecords(ctx, ctx.deviceSelection.signTypeId);
        } catch (const std::exception& e) {
            plan.historyProblem =
                errorFromException(ErrorKind::Io, "", messages::kLinkCopyNotKept, e);
        }
    }
    plan.history = historyEntryFor(sent, ctx.messageTexts, language);
    plan.notices = std::move(notices);
    return plan;
}

} // namespace halvane::services
