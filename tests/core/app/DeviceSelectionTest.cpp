/*
 * Tests how DeviceSelection builds its checked list from stored profiles or from a given list of
 * serials, and how toggling keeps a single family checked. It also covers how confirm fills a
 * SendDatabase and a DeviceSelectionResults and writes the using flags back through
 * DeviceProfiles. A last test covers setMaster, unsetMaster and masterSlaveStateOnShow over
 * Settings. The Folder helper writes one profile per serial, so fromProfiles starts from a known
 * set of using flags.
 */
#include "core/app/DeviceSelection.h"
#include "core/app/MasterSlave.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::app {
namespace {

using test::TempDir;

// Collects the serials of checked entries in list order, so a test can compare the whole checked
// set at once.
std::vector<std::string> checkedSigns(const DeviceSelection& s) {
    std::vector<std::string> out;
    for (const auto& e : s.entries())
        if (e.checked)
            out.push_back(e.serial);
    return out;
}

// Members are built in declaration order, so dir exists before profiles is built from its path.
// The constructor writes each serial's Regedit profile with using=1 or using=0.
struct Folder {
    TempDir dir;
    DeviceProfiles profiles{dir.path()};
    explicit Folder(const std::vector<std::pair<std::string, bool>>& signs) {
        for (const auto& [serial, isUsing] : signs)
            dir.write("Regedit/" + serial + ".ini",
                      std::string("[system]\r\nusing=") + (isUsing ? "1" : "0") + "\r\n");
    }
};

// Entries follow the sorted profile list (GB010, GB011, LD010, LD011), so index 1 is GB011-0001.
// Checking it unchecks the LD signs and checks both GB signs, and masterCandidate follows the
// first checked entry.
TEST(DeviceSelection, CheckingAnotherFamilyChecksThatWholeFamilyOnly) {
    Folder f(
        {{"GB010-0001", false}, {"GB011-0001", false}, {"LD010-0001", true}, {"LD011-0001", true}});
    DeviceSelection s = DeviceSelection::fromProfiles(f.profiles);
    EXPECT_EQ(checkedSigns(s), (std::vector<std::string>{"LD010-0001", "LD011-0001"}));
    EXPECT_TRUE(s.synchronisationPossible());
    EXPECT_EQ(s.masterCandidate(), "LD010-0001");

    s.toggle(1); // check a GB sign
    EXPECT_EQ(checkedSigns(s), (std::vector<std::string>{"GB010-0001", "GB011-0001"}));
    EXPECT_EQ(s.masterCandidate(), "GB010-0001");

    s.toggle(0); // unchecking within the family keeps the other one
    EXPECT_EQ(checkedSigns(s), (std::vector<std::string>{"GB011-0001"}));
    // A single checked sign cannot be synchronised.
    EXPECT_FALSE(s.synchronisationPossible());
    // Unchecking the last checked sign checks the first entry, GB010-0001, so the selection is not
    // left empty.
    s.toggle(1); // unchecking the last one checks the first sign again
    EXPECT_EQ(checkedSigns(s), (std::vector<std::string>{"GB010-0001"}));
}

// LD010 with LD011 shares "LD0" and passes, LD010 with LD110 does not, and a lone sign fails.
// chooseSynchronisation(true) only takes effect where synchronisation is possible.
TEST(DeviceSelection, SynchronisationNeedsTheSameFirstThreeCharacters) {
    const struct {
        std::vector<std::string> signs;
        bool possible;
    } cases[] = {
        {{"LD010-0001", "LD011-0001"}, true},
        {{"LD010-0001", "LD110-0001"}, false},
        {{"LD010-0001"}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, bool>> signs;
        for (const auto& s : c.signs)
            signs.emplace_back(s, true);
        Folder f(signs);
        DeviceSelection s = DeviceSelection::fromProfiles(f.profiles);
        EXPECT_EQ(s.synchronisationPossible(), c.possible) << c.signs.back();
        EXPECT_FALSE(s.synchronisationYes());
        // The group is disabled while synchronisation is not possible: "yes" cannot be chosen.
        s.chooseSynchronisation(true);
        EXPECT_EQ(s.synchronisationYes(), c.possible) << c.signs.back();
    }
}

// With no using=1 flag, only the first sorted serial is checked, not its whole family, so
// AF011-0001 stays unchecked.
TEST(DeviceSelection, WithoutUsingFlagsOnlyTheFirstSignIsChecked) {
    Folder f({{"AF010-0001", false}, {"AF011-0001", false}, {"LD010-0001", false}});
    const DeviceSelection s = DeviceSelection::fromProfiles(f.profiles);
    EXPECT_EQ(checkedSigns(s), (std::vector<std::string>{"AF010-0001"}));
}

// GB010-0001 starts checked, and toggling index 1 (LD010-0001) switches to the LD signs. Confirm
// clears the earlier FP999 target and lists LD010 then LD011 with Style 0. It resets fpPresent,
// gives signTypeId 2, and stores using=1 for checked serials and using=0 for the rest.
TEST(DeviceSelection, OkFillsTheSendJobAndTheResultsAndStoresUsing) {
    Folder f({{"GB010-0001", true}, {"LD010-0001", false}, {"LD011-0001", false}});
    DeviceSelection s = DeviceSelection::fromProfiles(f.profiles);
    s.toggle(1);
    ASSERT_EQ(checkedSigns(s), (std::vector<std::string>{"LD010-0001", "LD011-0001"}));
    s.chooseSynchronisation(true);
    EXPECT_EQ(s.masterDisplayText("master"), "LD010-0001 master");

    DeviceSelectionResults results;
    results.fpPresent = true; // from an earlier selection: reset by OK
    SendDatabase db;
    db.addTarget("FP999-9999");
    EXPECT_TRUE(s.confirm(f.profiles, results, db).empty());
    ASSERT_EQ(db.Count(), 2u);
    EXPECT_EQ(db.targets[1].Number, "LD011-0001");
    EXPECT_EQ(db.targets[1].Style, 0);
    EXPECT_EQ(results.signTypeId, 2);
    EXPECT_FALSE(results.fpPresent);
    EXPECT_FALSE(results.RestrictedFamilyInUse);
    EXPECT_EQ(results.sendJobMasterAddress(), "LD010-0001");
    EXPECT_FALSE(f.profiles.readUsing("GB010-0001"));
    EXPECT_TRUE(f.profiles.readUsing("LD011-0001"));

    // The next showing starts from the stored flags.
    EXPECT_EQ(checkedSigns(DeviceSelection::fromProfiles(f.profiles)),
              (std::vector<std::string>{"LD010-0001", "LD011-0001"}));

    // The send job's master address depends on synchronisationChosen. With it cleared, the address
    // falls back to kNoMasterAddress instead of the first checked serial.
    results.synchronisationChosen = false;
    EXPECT_EQ(results.sendJobMasterAddress(), kNoMasterAddress);
}

// AF gives family 0 and sets fpPresent, SL gives 1, LD gives 2 and the unknown ZZ gives 3. Of
// these cases only LD leaves RestrictedFamilyInUse false. selectSingleSign must agree with confirm
// for one serial and put exactly one target in the send job.
TEST(DeviceSelection, FamiliesSetTheRestrictedAndFpFlags) {
    const struct {
        const char* sign;
        int signTypeId;
        bool fp;
        bool restricted;
    } cases[] = {
        {"AF010-0001", 0, true, true},
        {"SL010-0001", 1, false, true},
        {"LD010-0001", 2, false, false},
        {"ZZ010-0001", 3, false, true},
    };
    for (const auto& c : cases) {
        Folder f({{c.sign, true}});
        DeviceSelectionResults results;
        SendDatabase db;
        DeviceSelection::fromProfiles(f.profiles).confirm(f.profiles, results, db);
        EXPECT_EQ(results.signTypeId, c.signTypeId) << c.sign;
        EXPECT_EQ(results.fpPresent, c.fp) << c.sign;
        EXPECT_EQ(results.RestrictedFamilyInUse, c.restricted) << c.sign;

        DeviceSelectionResults single;
        SendDatabase singleDb;
        selectSingleSign(c.sign, single, singleDb);
        EXPECT_EQ(single.signTypeId, c.signTypeId);
        EXPECT_EQ(single.RestrictedFamilyInUse, c.restricted);
        EXPECT_EQ(singleDb.Count(), 1u);
    }
}

// The first listed sign, "../evil", decides the checked family, so the send job holds just that
// sign. Confirm writes no file for it and creates no profile for either listed serial.
TEST(DeviceSelection, HistorySignsNeverWriteOutsideTheProfileFolder) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Regedit");
    DeviceProfiles profiles(dir.path());
    DeviceSelection s = DeviceSelection::fromSigns({"../evil", "LD010-0001"});
    DeviceSelectionResults results;
    SendDatabase db;
    s.confirm(profiles, results, db);
    EXPECT_FALSE(std::filesystem::exists(dir / "evil.ini"));
    EXPECT_EQ(db.Count(), 1u);            // only the first sign's family is checked
    EXPECT_TRUE(profiles.list().empty()); // and no profile is created for a listed sign
}

// With fromSigns the first serial decides the family, so GB010-0001 in the middle stays unchecked.
// Confirm still stores the using flags of the existing profiles.
TEST(DeviceSelection, SignsGivenByAProgramKeepTheFirstSignsFamily) {
    Folder f({{"GB010-0001", false}, {"LD010-0001", false}, {"LD011-0001", false}});
    const DeviceSelection s =
        DeviceSelection::fromSigns({"LD010-0001", "GB010-0001", "LD011-0001"});
    EXPECT_EQ(checkedSigns(s), (std::vector<std::string>{"LD010-0001", "LD011-0001"}));
    DeviceSelectionResults results;
    SendDatabase db;
    EXPECT_TRUE(s.confirm(f.profiles, results, db).empty());
    ASSERT_EQ(db.Count(), 2u);
    EXPECT_EQ(db.targets[1].Number, "LD011-0001");
    EXPECT_EQ(results.signTypeId, 2);
    EXPECT_TRUE(f.profiles.readUsing("LD011-0001"));
    EXPECT_FALSE(f.profiles.readUsing("GB010-0001"));
}

// Confirm goes on after a failed profile write and returns both problems in order: the write
// error, then the 61-target limit. Each Error carries its kind, file, sentence key, arguments and
// English message.
TEST(DeviceSelection, OkReturnsEachProblemWithItsSentenceKeyAndValues) {
    // 62 listed signs of one family: the last does not fit in the send job.
    std::vector<std::string> many;
    // Builds LD010-0001 to LD010-0062, zero-padded to four digits.
    for (int i = 1; i <= 62; ++i)
        many.push_back("LD010-" + std::string(i < 10 ? "000" : "00") + std::to_string(i));
    // A profile that cannot be written: its write error comes back whole, file and key.
    Folder f({{"LD010-0001", false}});
    const std::filesystem::path profile = f.dir / "Regedit" / "LD010-0001.ini";
    std::filesystem::permissions(profile, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);

    DeviceSelectionResults results;
    SendDatabase db;
    const std::vector<Error> problems =
        DeviceSelection::fromSigns(many).confirm(f.profiles, results, db);
    EXPECT_EQ(db.Count(), 61u);
    ASSERT_EQ(problems.size(), 2u);
    const struct {
        ErrorKind kind;
        std::string file;
        std::string key;
        std::vector<std::string> args;
        std::string message;
    } expected[] = {
        {ErrorKind::ReadOnly,
         profile.string(),
         "FileReadOnly",
         {profile.string()},
         profile.string() + " is read-only"},
        {ErrorKind::RefusedInput,
         "",
         "SignsTooMany",
         {"61", "LD010-0062"},
         "only 61 signs fit in one send job; LD010-0062 was left out"},
    };
    for (std::size_t i = 0; i < problems.size(); ++i) {
        EXPECT_EQ(problems[i].kind, expected[i].kind) << i;
        EXPECT_EQ(problems[i].file, expected[i].file) << i;
        EXPECT_EQ(problems[i].key, expected[i].key) << i;
        EXPECT_EQ(problems[i].args, expected[i].args) << i;
        EXPECT_EQ(problems[i].message, expected[i].message) << i;
    }
}

// The 62nd addTarget returns false. Repeated serials count toward the limit like any other.
TEST(SendDatabase, HoldsAtMost61Targets) {
    SendDatabase db;
    for (int i = 0; i < 61; ++i)
        ASSERT_TRUE(db.addTarget("LD010-0001"));
    EXPECT_FALSE(db.addTarget("LD010-0002"));
    EXPECT_EQ(db.Count(), 61u);
}

// setMaster returns one entry per listed sign. Only LD012-0003 receives LD010-0001 as master,
// while GB010 and LT010 get kNoMasterAddress. It stores mainled/isenable=1 and mainled/master,
// which masterSlaveStateOnShow reads back to enable the buttons and select the master's row.
TEST(MasterSlave, SetGivesTheMasterToSignsOfTheSameModelOnly) {
    TempDir dir;
    Settings settings(dir.path());
    const std::vector<std::string> signs = {"LD010-0001", "LD012-0003", "GB010-0001", "LT010-0002"};
    const auto set = setMaster(settings, signs, "LD010-0001");
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(set[1].masterAddress, "LD010-0001");
    EXPECT_EQ(set[2].masterAddress, kNoMasterAddress);
    // Same first letter, other model: the whole model code decides, not its first letter.
    EXPECT_EQ(set[3].masterAddress, kNoMasterAddress);
    EXPECT_EQ(settings.getInt("mainled", "isenable"), 1);
    EXPECT_EQ(settings.getString("mainled", "master"), "LD010-0001");
    MasterSlaveState state = masterSlaveStateOnShow(settings, signs);
    EXPECT_TRUE(state.buttonsEnabled);
    EXPECT_EQ(state.selected, 0u);

    // An empty master name gives back no entries.
    EXPECT_TRUE(setMaster(settings, signs, "").empty());

    for (const auto& a : unsetMaster(settings, signs))
        EXPECT_EQ(a.masterAddress, kNoMasterAddress);
    EXPECT_EQ(settings.getString("mainled", "master"), kNoMasterAddress);
    state = masterSlaveStateOnShow(settings, signs);
    EXPECT_FALSE(state.buttonsEnabled);
    EXPECT_FALSE(state.selected); // "00000-0000" names no listed sign

    // Settings in a fresh folder still give row 0 as the selection.
    EXPECT_EQ(masterSlaveStateOnShow(Settings(dir / "fresh"), signs).selected, 0u);
}

} // namespace
} // namespace halvane::app
