/*
 * Tracks one send through its states. begin() forgets the previous answers, entry and plan and
 * makes the send Pending. The answer methods copy each dialog's result into the history entry and
 * cancel the send when it was not validated. prepare() turns a Pending send into a plan, and the
 * state becomes Planned, Cancelled or Refused. job() hands the plan to the link worker and returns
 * the session to Idle. The sign offer is kept across begin(), so it outlives every send.
 */
#include "core/services/SendSession.h"

#include "core/app/DeviceProfiles.h"

namespace halvane::services {

void SendSession::offerSigns(std::vector<std::string> signs) {
    if (signs.empty())
        offered_.reset();
    else
        offered_ = std::move(signs);
}

void SendSession::begin(app::SendJobKind kind, bool specialProgram) {
    kind_ = kind;
    special_ = specialProgram;
    state_ = State::Pending;
    brightness_.reset();
    weekSchedule_.reset();
    specialPeriods_.reset();
    entry_ = program::SaveHistory{};
    // Style holds the kind's enum value as a byte; it is set after the entry is cleared, so the
    // reset does not wipe it.
    entry_.Style = static_cast<std::uint8_t>(kind);
    plan_ = SendPlan{};
}

// Only a Pending send can be cancelled; a Planned, Refused or Idle session keeps its state.
void SendSession::cancel() {
    if (state_ == State::Pending)
        state_ = State::Cancelled;
}

bool SendSession::deviceSelectionNeeded() const {
    // An offer alone is enough, even when a single profile exists.
    return offered_ || app::DeviceProfiles(context_.programFolder).list().size() > 1;
}

void SendSession::takeOnlySign() {
    const std::vector<std::string> profiles = app::DeviceProfiles(context_.programFolder).list();
    if (profiles.size() == 1)
        selectSingleSign(profiles.front(), context_.deviceSelection, context_.sendDatabase);
}

// The answer and its brightness profile are kept even when not validated, so the entry records
// what the dialog held.
bool SendSession::answerBrightness(const BrightnessAnswer& answer) {
    brightness_ = answer;
    entry_.Bright = static_cast<std::uint8_t>(answer.bright);
    entry_.BrightAuto = static_cast<std::uint8_t>(answer.brightAuto);
    if (!answer.validated)
        cancel();
    return answer.validated;
}

bool SendSession::answerWeekSchedule(const WeekScheduleAnswer& answer) {
    weekSchedule_ = answer;
    entry_.NormalPeriod.time1 = answer.scheduleText;
    if (!answer.validated)
        cancel();
    return answer.validated;
}

bool SendSession::answerSpecialPeriods(const SpecialPeriodsAnswer& answer) {
    specialPeriods_ = answer;
    entry_.SpecilPeriod = answer.periodText;
    if (!answer.validated)
        cancel();
    return answer.validated;
}

const SendPlan& SendSession::prepare(SendQuestions& questions) {
    // Outside Pending, prepareSend is not called again, and the current plan is returned; after
    // begin() that plan is empty.
    if (state_ != State::Pending)
        return plan_;
    SendRequest request;
    request.kind = kind_;
    request.specialProgram = special_;
    request.synchronise = context_.deviceSelection.synchronisationChosen;
    request.questions = &questions;
    plan_ = prepareSend(context_, request);
    if (plan_.problem) {
        state_ = State::Refused;
    } else if (plan_.cancelled || state_ == State::Cancelled) {
        plan_.cancelled = true;
        state_ = State::Cancelled;
    } else {
        state_ = State::Planned;
        const std::vector<std::string> signs = plan_.signs();
        // With two signs this gives {signs, {true, true}, {s, s}, 2}, where s is the plan's
        // history.isyesorno.
        entry_.SnOfLed = {signs, std::vector<bool>(signs.size(), true),
                          std::vector<bool>(signs.size(), plan_.history.isyesorno),
                          static_cast<int>(signs.size())};
    }
    return plan_;
}

LinkJob SendSession::job(const LinkSetup& setup) {
    LinkJob job = sendJob(std::move(plan_), setup);
    // The plan was moved into the job; assigning a fresh one leaves plan() empty from here on.
    plan_ = SendPlan{};
    state_ = State::Idle;
    return job;
}

} // namespace halvane::services
