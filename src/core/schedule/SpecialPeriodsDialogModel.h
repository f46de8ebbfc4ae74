#pragma once
// The special-periods dialog (TnewTime) without its widgets. The window keeps one instance for
// the whole run and forwards its events here.
//
// Hand-over to the send that opened the dialog: validate() returns Timeness (special form);
// close() tells whether the dialog was left without validation (the send is then cancelled)
// and gives the history entry its period text.

#include "core/program/ProgramWorkspace.h"
#include "core/schedule/SpecialPeriods.h"
#include "core/schedule/SpecialPeriodsSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace halvane::schedule {

struct SpecialValidation {
    std::string timeness; // 72 digits, command 0xDD
    std::optional<Error> writeError;
};

struct SpecialDialogClose {
    std::string historySpecialPeriodText; // for the history entry being prepared
    bool sendJobCancelled = false;
};

class SpecialPeriodsDialogModel {
  public:
    explicit SpecialPeriodsDialogModel(program::ProgramWorkspace& context);

    // FormShow. A stored date before today, or a missing one, shows today. A date that cannot
    // be read is returned (the dialog shows "dd-MM-yyyy") and the fields and flags are not
    // loaded; the dialog is still marked pending, so leaving it unvalidated stops the send.
    std::optional<SpecialDateProblem> show();
    bool dialogPending() const { return pending_; }

    SpecialPeriods& periods() { return periods_; }
    const SpecialPeriods& periods() const { return periods_; }

    // "VALIDER": builds Timeness, writes the special-period keys, rebuilds ShownStateText and
    // clears the pending mark. The window closes afterwards (call close()).
    SpecialValidation validate();

    // FormClose.
    SpecialDialogClose close();

    // Writeini: loads a SpecialPeriodText and writes the keys. A text without "-" changes
    // nothing. Fails with the message to show when a date cannot be read (Damaged; then
    // nothing changes) or when the settings file cannot be written.
    Result<void> writeini(std::string_view specialPeriodText);

  private:
    program::ProgramWorkspace& context_;
    SpecialPeriods periods_;
    bool pending_ = false;
};

} // namespace halvane::schedule