#pragma once
// The device selection window's rules without the window: the check list of signs, the check
// rule that keeps only one family checked, the synchronisation offer, and what "OK" leaves in
// the program-wide records.

#include "core/app/DeviceProfiles.h"
#include "core/app/ModelRules.h"
#include "core/app/SendDatabase.h"

#include <optional>
#include <string>
#include <vector>

namespace halvane::app {

// The address a sign gets as "no master".
inline constexpr const char* kNoMasterAddress = "00000-0000";

// Results of the last confirmed selection (program-wide, in AppContext). The targets
// themselves go to SendDatabase.
struct DeviceSelectionResults {
    SignTypeId signTypeId = signTypeIdOf(ModelFamily::OtherListed); // family of the last target
    bool fpPresent = false;                                         // some target has family 0
    bool RestrictedFamilyInUse = false;   // some target has a family other than 2
    bool synchronisationPossible = false; // >= 2 targets sharing their first 3 characters
    std::string masterCandidate;          // first target
    bool synchronisationChosen = false;   // the "yes" of the window (`isyesorno` in projects)

    // The master address every target receives in the send job.
    std::string sendJobMasterAddress() const {
        return synchronisationPossible && synchronisationChosen ? masterCandidate
                                                                : kNoMasterAddress;
    }
};

// Start of editing with exactly one known sign: it is the only target, without asking.
void selectSingleSign(const std::string& serial, DeviceSelectionResults& results,
                      SendDatabase& sendDatabase);

class DeviceSelection {
  public:
    struct Entry {
        std::string serial;
        ModelFamily family = ModelFamily::Other;
        bool checked = false;
    };

    // Showing the window with the known profiles: the `using` flags decide the checks.
    static DeviceSelection fromProfiles(const DeviceProfiles& profiles);
    // Showing the window for a program opened from a history record: its signs, the first
    // one checked.
    static DeviceSelection fromSigns(const std::vector<std::string>& serials);

    const std::vector<Entry>& entries() const { return entries_; }
    std::optional<std::size_t> cursor() const { return cursor_; }

    // The user clicks a check box: the cursor moves to it, its mark flips, the check rule runs.
    void toggle(std::size_t index);
    // A program sets a check mark (the rule runs when the mark changes, at the cursor).
    void setChecked(std::size_t index, bool checked);
    void select(std::size_t index);
    void applyCheckRule();

    std::size_t checkedCount() const;
    bool synchronisationPossible() const { return synchronisationPossible_; }
    const std::string& masterCandidate() const { return masterCandidate_; }
    // The master display field: candidate, a space, the hidden label's text.
    std::string masterDisplayText(const std::string& labelText) const {
        return masterCandidate_ + " " + labelText;
    }

    // The yes/no group; reset to "no" by every run of the check rule. The group is disabled
    // while synchronisation is not possible, so the choice then stays "no".
    void chooseSynchronisation(bool yes) { synchronisationYes_ = yes && synchronisationPossible_; }
    bool synchronisationYes() const { return synchronisationYes_; }

    // "OK": stores `using` of every listed sign that has a profile in it (a failed write is
    // ignored: the selection still applies; a sign without a profile gets none), fills the
    // targets of the send job record and the results. Returns the profile write errors and the
    // signs left out of a full send job, if any, for the caller to show.
    std::vector<Error> confirm(DeviceProfiles& profiles, DeviceSelectionResults& results,
                               SendDatabase& sendDatabase) const;

  private:
    explicit DeviceSelection(const std::vector<std::string>& serials);

    std::vector<Entry> entries_;
    std::optional<std::size_t> cursor_;
    std::optional<ModelFamily> currentFamily_;
    bool synchronisationPossible_ = false;
    bool synchronisationYes_ = false;
    std::string masterCandidate_;
};

} // namespace halvane::app