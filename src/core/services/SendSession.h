#pragma once
// One send, from the moment the user asks for it until its job is handed to the link worker,
// across the windows it goes through: the kind of job and the program, whether it is still
// pending or was cancelled, the device selection, the answers of its dialogs and questions,
// and the history entry being prepared from them. Windows hand their results to the session
// and read what they need from it, instead of leaving marks for each other in AppContext.
//
//   session.begin(kind, specialProgram);
//   if (session.deviceSelectionNeeded()) ... the selection window with session.offeredSigns()
//   else session.takeOnlySign();
//   const SendPlan& plan = session.prepare(questions);   // the dialogs answer through
//                                                        // answerBrightness() ... on the way
//   if (session.state() == SendSession::State::Planned) worker.start(session.job(setup), ...);
//
// The plan is made on the caller's thread (the questions need it) but not packed: the job the
// session hands over packs it on the link worker (packPlan) before its first exchange.
//
// A replayed history entry offers its signs to the device selection of every send until the
// offer is withdrawn: that offer outlives the sends.

#include "core/program/HistoryRecords.h"
#include "core/schedule/WeekSchedule.h"
#include "core/services/AppContext.h"
#include "core/services/LinkWorker.h"
#include "core/services/SendPlan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace halvane::services {

// What the brightness dialog hands back when it closes.
struct BrightnessAnswer {
    bool validated = false; // closed with "OK"
    // The brightness body of the choice (command byte and level digit); empty when none.
    std::vector<std::uint8_t> brightness;
    // The profile stored when the dialog closed, as the history entry records it.
    int bright = 0;
    int brightAuto = 0;
};

// What the opening-hours dialog hands back when it closes.
struct WeekScheduleAnswer {
    bool validated = false; // closed with "Valider"
    schedule::WeekScheduleBodies bodies;
    std::string scheduleText; // WeekScheduleText for the history entry
};

// What the special-periods dialog hands back when it closes.
struct SpecialPeriodsAnswer {
    bool validated = false; // closed with "VALIDER"
    std::string timeness;   // 72 digits, command 0xDD
    std::string periodText; // SpecialPeriodText for the history entry
};

class SendSession {
  public:
    enum class State {
        Idle,      // no send begun since the last one was handed over or ended
        Pending,   // begun: dialogs and questions under way
        Cancelled, // a dialog was closed or a question answered No: nothing is sent
        Refused,   // no plan can be made (plan().problem says why)
        Planned,   // the plan is made and waits to be handed to the worker
    };

    explicit SendSession(AppContext& context) : context_(context) {}

    // --- across sends ---
    // The signs a replayed history entry offers; an empty list withdraws the offer.
    void offerSigns(std::vector<std::string> signs);
    void withdrawOffer() { offered_.reset(); }
    const std::optional<std::vector<std::string>>& offeredSigns() const { return offered_; }

    // --- one send ---
    // A new send of `kind` for the normal or the special program; the previous one's answers,
    // entry and plan are forgotten.
    void begin(app::SendJobKind kind, bool specialProgram);
    app::SendJobKind kind() const { return kind_; }
    bool specialProgram() const { return special_; }
    State state() const { return state_; }
    bool pending() const { return state_ == State::Pending; }
    void cancel();

    // Whether the user chooses the signs: a replayed entry offers its signs, or more than one
    // sign is known. Otherwise takeOnlySign() selects the only known sign, if there is one.
    bool deviceSelectionNeeded() const;
    void takeOnlySign();

    // The dialogs' results, kept for the entry being prepared. False, and the send cancelled,
    // when the dialog was closed without validation.
    bool answerBrightness(const BrightnessAnswer& answer);
    bool answerWeekSchedule(const WeekScheduleAnswer& answer);
    bool answerSpecialPeriods(const SpecialPeriodsAnswer& answer);
    const std::optional<BrightnessAnswer>& brightness() const { return brightness_; }
    const std::optional<WeekScheduleAnswer>& weekSchedule() const { return weekSchedule_; }
    const std::optional<SpecialPeriodsAnswer>& specialPeriods() const { return specialPeriods_; }
    // The history entry being prepared: what the dialogs handed back and, once planned, the
    // signs sent to and their synchronisation.
    const program::SaveHistory& historyEntry() const { return entry_; }

    // Makes the plan of the pending send (prepareSend), its questions answered through
    // `questions`; the state then says whether it is Planned, Cancelled or Refused.
    const SendPlan& prepare(SendQuestions& questions);
    const SendPlan& plan() const { return plan_; }
    // The job of a Planned send for the link worker, which packs the plan there before its
    // first exchange; the session is Idle afterwards.
    LinkJob job(const LinkSetup& setup);

  private:
    AppContext& context_;
    std::optional<std::vector<std::string>> offered_;
    app::SendJobKind kind_ = app::SendJobKind::Full;
    bool special_ = false;
    State state_ = State::Idle;
    std::optional<BrightnessAnswer> brightness_;
    std::optional<WeekScheduleAnswer> weekSchedule_;
    std::optional<SpecialPeriodsAnswer> specialPeriods_;
    program::SaveHistory entry_;
    SendPlan plan_;
};

} // namespace halvane::services
