#pragma once
// The opening-hours dialog (TtimeForm) without its widgets: what showing, choosing, validating
// and closing do to the week schedule, the settings file and the program-wide records. The
// window keeps one instance for the whole run and forwards its events here.
//
// Hand-over to the send that opened the dialog: validate() returns the three schedule bodies;
// close() tells whether the dialog was left without validation (the send is then cancelled)
// and gives the history entry its schedule text.

#include "core/program/ProgramWorkspace.h"
#include "core/schedule/WeekSchedule.h"

#include <optional>
#include <string>
#include <string_view>

namespace halvane::schedule {

// Which panel the non-stop warning window shows.
enum class NonStopWarning {
    NonStopOn,  // "= Entertainment runs during opening hours. "
    NonStopOff, // "=The animation takes place outside opening hours (standby program)."
};

struct WeekValidation {
    WeekScheduleBodies bodies;
    // Set when the settings file could not be written (the bodies are still valid).
    std::optional<Error> writeError;
};

struct WeekDialogClose {
    // The week schedule text for the history entry being prepared.
    std::string historyScheduleText;
    // Closed without "Valider": a running full send job stops.
    bool sendJobCancelled = false;
};

class OpeningHoursDialogModel {
  public:
    explicit OpeningHoursDialogModel(program::ProgramWorkspace& context) : context_(context) {}

    // FormShow: reads section `time` with the dialog defaults, lines the all-days non-stop box
    // up with Monday (applying it to every day when that changes the box, without warning),
    // rebuilds ShownStateText and marks the dialog pending.
    void show();
    bool showing() const { return showing_; }
    bool dialogPending() const { return pending_; }

    WeekSchedule& schedule() { return schedule_; }
    const WeekSchedule& schedule() const { return schedule_; }

    // A choice from the hour or minute list for a day field (SetTime).
    void chooseDayTime(int fieldNumber, std::string_view value) {
        schedule_.setTime(fieldNumber, value);
    }
    // chk1.
    void setSwitchOff(bool on) { schedule_.switchOff = on; }

    // The all-days non-stop box (chk_Main_Non_Stop). Nothing happens while the dialog is not
    // showing. Returns the warning to show when the user made the change and the warning is
    // still enabled; answer it with answerNonStopWarning.
    std::optional<NonStopWarning> setAllDaysNonStop(bool on, bool byUser = true);
    bool allDaysNonStopBox() const { return allDaysNonStopBox_; }
    // "OK" turns the warning off for the rest of the run, "NO" leaves it on.
    void answerNonStopWarning(bool ok);

    // "Valider": builds the bodies, writes section `time`, rebuilds ShownStateText and clears
    // the pending mark. The window closes afterwards (call close()).
    WeekValidation validate();

    // FormClose, whatever closed the window.
    WeekDialogClose close();

    // Writeini: loads a WeekScheduleText into the fields and writes them to section `time` as
    // validation does. Sends nothing and leaves ShownStateText alone.
    Result<void> writeini(std::string_view weekScheduleText);

  private:
    program::ProgramWorkspace& context_;
    WeekSchedule schedule_;
    bool allDaysNonStopBox_ = false;
    bool showing_ = false;
    bool pending_ = false;
};

} // namespace halvane::schedule