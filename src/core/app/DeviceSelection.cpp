/*
 * Turns a list of sign serials into a checked selection, and then into send targets and
 * program-wide results. Entries start unchecked; fromSigns and fromProfiles set the cursor and
 * checks through select and setChecked, and each changed mark reruns applyCheckRule. That rule
 * keeps one model family checked and recomputes the master candidate and whether synchronisation
 * is possible. confirm writes each sign's using flag and adds the checked signs to the send
 * database; selectSingleSign does this for one sign directly.
 */
#include "core/app/DeviceSelection.h"

#include "core/app/AppMessages.h"

namespace halvane::app {

void selectSingleSign(const std::string& serial, DeviceSelectionResults& results,
                      SendDatabase& sendDatabase) {
    const ModelFamily family = modelFamily(serial);
    sendDatabase.clearTargets();
    sendDatabase.addTarget(serial);
    results.signTypeId = signTypeIdOf(family);
    results.fpPresent = family == ModelFamily::FP;
    results.RestrictedFamilyInUse = family != ModelFamily::OtherListed;
    // One target can never be synchronised, so sendJobMasterAddress gives the no-master address.
    results.synchronisationPossible = false;
    results.synchronisationChosen = false;
    results.masterCandidate = serial;
}

DeviceSelection::DeviceSelection(const std::vector<std::string>& serials) {
    for (const std::string& s : serials)
        entries_.push_back({s, modelFamily(s), false});
}

DeviceSelection DeviceSelection::fromSigns(const std::vector<std::string>& serials) {
    DeviceSelection selection(serials);
    if (!selection.entries_.empty()) {
        // The cursor must be set first, because applyCheckRule does nothing without one. With two
        // or more signs, the rule then checks every sign of the first sign's family.
        selection.select(0);
        selection.setChecked(0, true);
        selection.applyCheckRule();
    }
    return selection;
}

DeviceSelection DeviceSelection::fromProfiles(const DeviceProfiles& profiles) {
    DeviceSelection selection = fromSigns(profiles.list());
    std::vector<bool> usingFlags;
    for (const Entry& e : selection.entries_)
        usingFlags.push_back(profiles.readUsing(e.serial));
    bool anyUsing = false;
    // Each using sign in turn becomes the cursor and reruns the rule. The loop below then resets
    // the marks to the stored flags, and each change reruns the rule.
    for (std::size_t i = 0; i < usingFlags.size(); ++i) {
        if (!usingFlags[i])
            continue;
        anyUsing = true;
        selection.setChecked(i, true);
        selection.select(i);
        selection.applyCheckRule();
    }
    for (std::size_t i = 0; i < usingFlags.size(); ++i)
        selection.setChecked(i, usingFlags[i]);
    // The cursor moves to the first checked sign, so the final rule run takes that sign's family.
    for (std::size_t i = 0; i < selection.entries_.size(); ++i) {
        if (selection.entries_[i].checked) {
            selection.select(i);
            break;
        }
    }
    selection.applyCheckRule();
    // When no sign is stored as using, the first sign is checked, as fromSigns does.
    if (!anyUsing && !selection.entries_.empty())
        selection.setChecked(0, true);
    return selection;
}

void DeviceSelection::select(std::size_t index) {
    if (index < entries_.size())
        cursor_ = index;
}

void DeviceSelection::setChecked(std::size_t index, bool checked) {
    // An unchanged mark returns here, so the rule does not run and a yes given for synchronisation
    // is kept.
    if (index >= entries_.size() || entries_[index].checked == checked)
        return;
    entries_[index].checked = checked;
    applyCheckRule();
}

void DeviceSelection::toggle(std::size_t index) {
    if (index >= entries_.size())
        return;
    select(index);
    setChecked(index, !entries_[index].checked);
}

std::size_t DeviceSelection::checkedCount() const {
    std::size_t n = 0;
    for (const Entry& e : entries_)
        n += e.checked ? 1 : 0;
    return n;
}

void DeviceSelection::applyCheckRule() {
    // With a single entry or no cursor, the marks, the candidate and the synchronisation fields
    // stay as they are.
    if (entries_.size() < 2 || !cursor_)
        return;
    const ModelFamily f = entries_[*cursor_].family;
    // If the cursor's family is the current one, the user's marks stand, but an empty selection
    // falls back to the first entry. If it is a new family, the marks are replaced by exactly that
    // family's signs.
    if (currentFamily_ == f) {
        if (checkedCount() == 0) {
            entries_[0].checked = true;
            currentFamily_ = entries_[0].family;
        }
    } else {
        currentFamily_ = f;
        for (Entry& e : entries_)
            e.checked = e.family == f;
    }

    std::size_t count = 0;
    bool sharePrefix = true;
    masterCandidate_.clear();
    // The first checked serial becomes the candidate. Synchronisation needs two or more checked
    // signs whose first three characters all match it: ABC01 and ABC77 qualify, ABC01 and ABD77 do
    // not.
    for (const Entry& e : entries_) {
        if (!e.checked)
            continue;
        if (count == 0)
            masterCandidate_ = e.serial;
        else if (e.serial.substr(0, 3) != masterCandidate_.substr(0, 3))
            sharePrefix = false;
        ++count;
    }
    // Any run of the rule withdraws a yes given earlier.
    synchronisationYes_ = false;
    synchronisationPossible_ = count >= 2 && sharePrefix;
}

std::vector<Error> DeviceSelection::confirm(DeviceProfiles& profiles,
                                            DeviceSelectionResults& results,
                                            SendDatabase& sendDatabase) const {
    std::vector<Error> problems;
    results.synchronisationChosen = synchronisationYes_;
    results.synchronisationPossible = synchronisationPossible_;
    results.masterCandidate = masterCandidate_;
    sendDatabase.clearTargets();
    results.fpPresent = false;
    results.RestrictedFamilyInUse = false;
    for (const Entry& e : entries_) {
        // Signs of a history record may carry any text, or name a sign whose profile was
        // deleted since: only an existing profile is written, and none is created.
        if (isValidSignAddress(e.serial) && profiles.exists(e.serial)) {
            if (auto written = profiles.writeUsing(e.serial, e.checked); !written)
                problems.push_back(written.error());
        }
        if (!e.checked)
            continue;
        // Once the send job is full, the sign is reported with the limit and skipped, and its
        // family does not count in the results.
        if (!sendDatabase.addTarget(e.serial)) {
            problems.push_back(keyedError(ErrorKind::RefusedInput, {}, messages::kSignsTooMany,
                                          {std::to_string(SendDatabase::kMaxTargets), e.serial}));
            continue;
        }
        // This is overwritten for each added target, so the last target's family is what remains.
        results.signTypeId = signTypeIdOf(e.family);
        if (e.family != ModelFamily::OtherListed)
            results.RestrictedFamilyInUse = true;
        if (e.family == ModelFamily::FP)
            results.fpPresent = true;
    }
    return problems;
}

} // namespace halvane::app
