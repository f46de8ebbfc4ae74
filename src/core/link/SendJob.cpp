#include "core/link/SendJob.h"

#include "core/app/IniFile.h"
#include "core/app/ModelRules.h"

#include <algorithm>

namespace halvane::link {
namespace {

constexpr std::string_view kWaitText = "patientez svp...";

bool anyFpTarget(const SendDatabase& database) {
    return std::any_of(database.targets.begin(), database.targets.end(),
                       [](const SendTarget& t) { return modelFamily(t.Number) == ModelFamily::FP; });
}

std::string noBrightnessReason(const SendJobInput& input) {
    return input.brightnessProblem.empty() ? "no brightness was chosen" : input.brightnessProblem;
}

} // namespace

bool SendJobReport::allOk() const {
    return started && std::all_of(steps.begin(), steps.end(),
                                  [](const SendStepResult& s) { return s.ok(); });
}

std::pair<std::string, std::string> randomPlayQuestion(const MessageTexts& texts) {
    const std::string text = texts.text("RandomEnable_C1") + "\n\n" +
                             texts.text("RandomEnable_C2") + "\n" +
                             texts.text("RandomEnable_C3") + "\n\n" +
                             texts.text("RandomEnable_C4");
    return {texts.text("RandomEnable_Tip"), text};
}

std::vector<std::uint8_t> parseRandomList(std::string_view text) {
    std::vector<std::uint8_t> list;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const auto number = parseIniInteger(text.substr(start, comma - start));
        if (number && *number >= 0 && *number <= 255)
            list.push_back(static_cast<std::uint8_t>(*number));
        start = comma + 1;
    }
    return list;
}

void SendJob::note(SendJobReport& report, const std::string& sign, const std::string& step,
                   bool ok, std::string detail) {
    // A failure of the port is the port error whichever step met it, as for the uploads.
    std::string key = "SendingOk";
    if (!ok)
        key = senders_.lastOutcome() == ExchangeOutcome::PortError ? "PortError" : "AnswerError";
    report.steps.push_back({sign, step, key, std::move(detail)});
}

void SendJob::noteNoBrightness(SendJobReport& report, const std::string& sign,
                               std::string reason) {
    report.steps.push_back({sign, "brightness", "AnswerError", std::move(reason)});
}

void SendJob::noteUpload(SendJobReport& report, const std::string& sign,
                         const std::string& step, UploadOutcome outcome, std::string detail) {
    std::string key = "SendingOk";
    if (outcome == UploadOutcome::NotAcknowledged)
        key = "AnswerError";
    else if (outcome == UploadOutcome::PortNotOpened || outcome == UploadOutcome::LineLost)
        key = "PortError";
    report.steps.push_back({sign, step, key, std::move(detail)});
}

bool SendJob::choosePort(const std::string& address, SendJobReport& report) {
    if (!hooks_.selectPort || hooks_.selectPort(address))
        return true;
    report.steps.push_back({address, "port", "NoPort", "no sign answered on any port"});
    return false;
}

SendJobReport SendJob::FormShowSerial(const SendJobInput& input) {
    SendJobReport cancelled;
    if (input.kind == SendJobKind::Full) {
        if (!dialogs_.brightness() || !dialogs_.schedule(input.specialProgram))
            return cancelled;
        if (dialogs_.saveFirst() && hooks_.saveProject)
            hooks_.saveProject();
        if (!dialogs_.confirmSend())
            return cancelled;
    }
    senders_.transport().observer().statusText(kWaitText, StatusColour::Green);
    return SendRecord(input);
}

SendJobReport SendJob::SendRecord(const SendJobInput& input) {
    SendJobReport report;
    report.started = true;
    JobObserver& observer = senders_.transport().observer();
    observer.status(StatusKey::SendingOk, StatusColour::Green);
    if (hooks_.recordHistory)
        report.historyError = hooks_.recordHistory(input.kind);

    const auto& targets = input.database.targets;
    switch (input.kind) {
    case SendJobKind::Full:
        for (const SendTarget& target : targets)
            note(report, target.Number, "master",
                 senders_.setMaster(target.Number, input.masterAddress));
        for (const SendTarget& target : targets)
            fullJobForSign(input, target.Number, report);
        note(report, "*", "startdisplay", senders_.sendStartDisplay());
        break;
    case SendJobKind::Clock:
        for (const SendTarget& target : targets)
            if (choosePort(target.Number, report))
                note(report, target.Number, "clock", senders_.setClock(target.Number));
        break;
    case SendJobKind::Brightness:
        for (const SendTarget& target : targets) {
            const auto& b = input.database.Brightness;
            if (b.size() >= 2)
                note(report, target.Number, "brightness",
                     senders_.sendS2(target.Number, b[0], ByteView(b).subspan(1)));
            else
                noteNoBrightness(report, target.Number, noBrightnessReason(input));
        }
        break;
    case SendJobKind::Schedule:
        for (const SendTarget& target : targets)
            scheduleUploads(input, target.Number, report);
        break;
    }
    return report;
}

void SendJob::scheduleUploads(const SendJobInput& input, const std::string& address,
                              SendJobReport& report) {
    const SendDatabase& db = input.database;
    noteUpload(report, address, "schedule",
               uploader_.uploadSetting(address, SettingUpload::Schedule, input.specialProgram,
                                       bytesOf(db.Timeness)));
    if (input.specialProgram)
        return;
    noteUpload(report, address, "switch-off",
               uploader_.uploadSetting(address, SettingUpload::SwitchOffTime, false,
                                       bytesOf(db.TimeStop)));
    noteUpload(report, address, "switch-on",
               uploader_.uploadSetting(address, SettingUpload::SwitchOnTime, false,
                                       bytesOf(db.TimeStart)));
}

void SendJob::fullJobForSign(const SendJobInput& input, const std::string& address,
                             SendJobReport& report) {
    senders_.transport().observer().progress(0);
    if (!choosePort(address, report))
        return;
    note(report, address, "clock", senders_.setClock(address));

    const auto& b = input.database.Brightness;
    if (b.size() >= 2)
        note(report, address, "brightness",
             senders_.sendS2(address, b[0], ByteView(b).subspan(1)));
    else
        noteNoBrightness(report, address, noBrightnessReason(input));

    scheduleUploads(input, address, report);

    if (!input.specialProgram) {
        if (!random_.answer())
            random_.remember(
                dialogs_.randomPlay(input.randomQuestionCaption, input.randomQuestionText));
        const int family = static_cast<int>(modelFamily(address));
        const std::vector<std::uint8_t> list =
            family >= 0 && family <= 2 ? input.randomLists[static_cast<std::size_t>(family)]
                                       : std::vector<std::uint8_t>{};
        note(report, address, "random-list", senders_.sendRandomList(address, list));
        note(report, address, "random-switch",
             senders_.sendRandomSwitch(address, *random_.answer()));
    }

    UploadPlanInput plan;
    plan.address = address;
    plan.modelString = modelString(address);
    plan.specialProgram = input.specialProgram;
    plan.fpFamilyInTargets = anyFpTarget(input.database);
    plan.catalogueNumbers = input.catalogueNumbers;
    plan.language = input.language;
    plan.dates = input.dates;
    const UploadPlan frames = planProgramUpload(plan, input.rows);
    if (!frames.problems.empty()) {
        // Sending part of a program would leave the sign with a different one than the user
        // composed; the sign keeps its previous program instead, and the reason is reported.
        const auto& [row, why] = frames.problems.front();
        senders_.transport().observer().reportFailure();
        report.steps.push_back(
            {address, "upload", "AnswerError", "row " + std::to_string(row + 1) + ": " + why});
        return;
    }
    noteUpload(report, address, "upload",
               uploader_.uploadProgram(frames.frames, input.workingRows, !input.specialProgram));
}

} // namespace halvane::link
