// The port dialog's buttons: the keys each one stores, the empty sign list, a settings file that
// stays read-only, and the exchange each one asks for.

#include "core/link/PortDialogModel.h"

#include "core/link/CommandSenders.h"
#include "support/FakeSerialPort.h"
#include "support/RecordingObserver.h"
#include "support/ScriptedSign.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace halvane::link {
namespace {

using test::TempDir;

// Every key any button may write. All of them are compared after each press.
constexpr const char* kKeys[] = {"commport", "Outline", "regulateTem", "HardStyle",
                                 "HardSN",   "DST",     "CustomAngle"};

// Stored values that differ from every field below, so each written key shows.
constexpr const char* kStored = "[system]\r\n"
                                "commport=2\r\n"
                                "length=3\r\n"
                                "Outline=0\r\n"
                                "regulateTem=5\r\n"
                                "HardStyle=0\r\n"
                                "HardSN=AAAAA-0001\r\n"
                                "CustomAngle=0\r\n"
                                "DST=0\r\n"
                                "[Language]\r\n"
                                "Language=ENGLISH\r\n";
// The same values as kStored for the seven keys. length and Language are also in the file but
// belong to no button, and every press must leave them alone.
const std::map<std::string, std::string> kStoredValues = {
    {"commport", "2"},        {"Outline", "0"}, {"regulateTem", "5"}, {"HardStyle", "0"},
    {"HardSN", "AAAAA-0001"}, {"DST", "0"},     {"CustomAngle", "0"}};
// What the fields hold, as written.
const std::map<std::string, std::string> kFieldValues = {
    {"commport", "4"},        {"Outline", "1"}, {"regulateTem", "-3"}, {"HardStyle", "1"},
    {"HardSN", "12345-6789"}, {"DST", "1"},     {"CustomAngle", "2"}};

// Each field differs from its stored value, e.g. correction -3 against regulateTem=5, so every
// written key shows on reread.
PortDialogFields changedFields() {
    PortDialogFields f;
    f.port = 4;
    f.outline = 1;
    f.correction = -3;
    f.style = 1;
    f.sign = "12345-6789";
    f.dst = true;
    f.rotation = 2;
    return f;
}

// keys is compared as a whole vector against keysWritten, so it also fixes the order in which a
// press reports its writes.
struct ButtonCase {
    PortDialogButton button;
    std::vector<std::string> keys;
    int sentValue;
    bool detectPort;
    bool closesDialog;
};

// Rotation is the only button that neither detects the port nor writes HardSN. Outline and
// SummerTime are the ones that close the dialog.
const ButtonCase kButtons[] = {
    {PortDialogButton::Outline,
     {"commport", "Outline", "regulateTem", "HardSN", "DST"},
     1,
     true,
     true},
    {PortDialogButton::Temperature,
     {"commport", "Outline", "regulateTem", "HardStyle", "HardSN"},
     -3,
     true,
     false},
    {PortDialogButton::Style, {"HardStyle", "HardSN"}, 1, true, false},
    {PortDialogButton::Rotation, {"CustomAngle"}, 2, false, false},
    {PortDialogButton::SummerTime, {"HardSN", "DST"}, 1, true, true},
};

bool contains(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

TEST(PortDialogModel, EachButtonStoresItsKeysAndNoOther) {
    for (const ButtonCase& c : kButtons) {
        const int id = static_cast<int>(c.button);
        // A fresh folder per button keeps one press's writes out of the next case.
        TempDir dir;
        dir.write("tiaoping.ini", kStored);
        app::Settings settings(dir.path());
        PortDialogModel model(settings);

        const PortDialogPress press = model.press(c.button, changedFields());

        EXPECT_EQ(press.keysWritten, c.keys) << "button " << id;
        EXPECT_FALSE(press.settingsProblem) << "button " << id;
        const app::Settings reread(dir.path());
        for (const char* key : kKeys) {
            // Written keys must hold the field value, and every other key keeps the stored one.
            const auto& expected = contains(c.keys, key) ? kFieldValues : kStoredValues;
            EXPECT_EQ(reread.getString("system", key), expected.at(key))
                << "button " << id << " key " << key;
        }
        EXPECT_EQ(reread.getString("system", "length"), "3");
        EXPECT_EQ(reread.language(), "ENGLISH");

        EXPECT_FALSE(press.stoppedWithoutSign);
        ASSERT_TRUE(press.send) << "button " << id;
        EXPECT_EQ(press.send->button, c.button);
        EXPECT_EQ(press.send->sign, "12345-6789");
        EXPECT_EQ(press.send->value, c.sentValue) << "button " << id;
        EXPECT_EQ(press.detectPort, c.detectPort) << "button " << id;
        EXPECT_EQ(press.closesDialog, c.closesDialog) << "button " << id;
    }
}

TEST(PortDialogModel, AnEmptySignListSavesAndStopsKeepingTheChosenSerial) {
    for (const ButtonCase& c : kButtons) {
        const int id = static_cast<int>(c.button);
        TempDir dir;
        dir.write("tiaoping.ini", kStored);
        app::Settings settings(dir.path());
        PortDialogFields fields = changedFields();
        // With an empty sign the press stops without sending and HardSN keeps AAAAA-0001, yet the
        // button's other keys are still written.
        fields.sign.clear();

        const PortDialogPress press = PortDialogModel(settings).press(c.button, fields);

        EXPECT_TRUE(press.stoppedWithoutSign) << "button " << id;
        EXPECT_FALSE(press.send) << "button " << id;
        const app::Settings reread(dir.path());
        EXPECT_EQ(reread.getString("system", "HardSN"), "AAAAA-0001") << "button " << id;
        for (const std::string& key : c.keys) {
            if (key != "HardSN") {
                EXPECT_EQ(reread.getString("system", key), kFieldValues.at(key))
                    << "button " << id << " key " << key;
            }
        }
    }
}

TEST(PortDialogModel, ASettingsFileThatStaysReadOnlyIsLeftAloneAndTheCommandStillGoes) {
    TempDir dir;
    // A folder that cannot be written: the file cannot be created, so nothing is stored.
    std::filesystem::create_directories(dir / "locked");
    // Write permission is removed for everyone, so creating tiaoping.ini in this folder fails.
    std::filesystem::permissions(dir / "locked",
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    app::Settings settings(dir / "locked");

    // The press writes no key and reports ReadOnly, but it still hands back the command carrying
    // -3.
    const PortDialogPress press = PortDialogModel(settings).pressTemperature(changedFields());

    EXPECT_TRUE(press.keysWritten.empty());
    ASSERT_TRUE(press.settingsProblem);
    EXPECT_EQ(press.settingsProblem->kind, ErrorKind::ReadOnly);
    EXPECT_NE(press.settingsProblem->message.find("read-only"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "locked" / "tiaoping.ini"));
    ASSERT_TRUE(press.send);
    EXPECT_EQ(press.send->value, -3);
}

TEST(PortDialogModel, StoredFieldsAreTheSettingsWithTheirDefaults) {
    TempDir dir;
    dir.write("tiaoping.ini", kStored);
    const PortDialogFields stored = storedPortDialogFields(app::Settings(dir.path()));
    EXPECT_EQ(stored.port, 2);
    EXPECT_EQ(stored.correction, 5);
    EXPECT_EQ(stored.sign, "AAAAA-0001");

    // A folder without a settings file gives the defaults: port 1, sign FFFF-FFFF, and zero or
    // false everywhere else.
    const PortDialogFields fresh = storedPortDialogFields(app::Settings(dir / "none"));
    EXPECT_EQ(fresh.port, 1);
    EXPECT_EQ(fresh.outline, 0);
    EXPECT_EQ(fresh.correction, 0);
    EXPECT_EQ(fresh.style, 0);
    EXPECT_EQ(fresh.sign, "FFFF-FFFF");
    EXPECT_FALSE(fresh.dst);
    EXPECT_EQ(fresh.rotation, 0);
}

// A scripted sign on an in-memory line, addressed through the application's senders.
struct SignOnLine {
    SignOnLine() { transport.setPortPath("/dev/fake0"); }
    std::string writtenHex() const { return toHex(line.written()); }

    // Members are initialised in declaration order. The clock exists before ports, the line before
    // the sign that answers on it, and the observer before transport and senders use it.
    app::VirtualClock clock{app::LocalTime{2024, 3, 10, 9, 5, 7, 7}};
    test::FakePorts ports{clock};
    test::FakeLine& line = ports.add("/dev/fake0");
    test::ScriptedSign sign{line, "12345-6789"};
    test::RecordingObserver observer;
    SignTransport transport{clock, ports.factory(), observer};
    CommandSenders senders{transport};
};

// Every frame the senders write starts like this: 55 FF 55 FF 00, then the serial 12345-6789 as
// ASCII.
constexpr std::string_view kFrameHead = "55 FF 55 FF 00 31 32 33 34 35 2D 36 37 38 39 ";

// Each button's exchange reaches the line with its own command and value.
TEST(PortDialogModel, TheCommandOfEachButtonGoesOnTheLine) {
    struct Case {
        PortDialogButton button;
        int value;
        std::string_view commandAndBody; // for summer time: the first frame of the exchange
    };
    // -3 is sent as 0xFD, its 8-bit two's complement (0x100 - 3). Only the prefix of the written
    // bytes is compared, so the later frames of the summer-time exchange do not matter.
    const Case cases[] = {
        {PortDialogButton::Outline, 1, "E0 01 01"},
        {PortDialogButton::Temperature, -3, "E1 FD FD"},
        {PortDialogButton::Style, 1, "A3 02 02"},
        {PortDialogButton::Rotation, 2, "AB 03 03"},
        {PortDialogButton::SummerTime, 1, "A9 FF 28"},
    };
    for (const Case& c : cases) {
        SignOnLine sign;
        EXPECT_TRUE(sendPortDialogCommand(sign.senders, {c.button, "12345-6789", c.value}));
        const std::string expected = std::string(kFrameHead) + std::string(c.commandAndBody);
        EXPECT_EQ(sign.writtenHex().substr(0, expected.size()), expected);
    }
}

// "℃" with the correction -3 as the dialog shows it: regulateTem=-3 is stored and 0xE1 0xFD
// 0xFD goes to the sign.
TEST(PortDialogModel, TemperatureMinusThreeIsStoredAndSent) {
    TempDir dir;
    dir.write("tiaoping.ini", kStored);
    app::Settings settings(dir.path());
    PortDialogFields fields = storedPortDialogFields(settings);
    fields.sign = "12345-6789";
    fields.correction = -3;

    const PortDialogPress press = PortDialogModel(settings).pressTemperature(fields);

    // Rereading through a fresh Settings confirms that -3 reached the file, not just the in-memory
    // settings.
    EXPECT_EQ(app::Settings(dir.path()).getInt("system", "regulateTem"), -3);
    EXPECT_FALSE(press.closesDialog);
    ASSERT_TRUE(press.send);
    SignOnLine sign;
    EXPECT_TRUE(sendPortDialogCommand(sign.senders, *press.send));
    // The whole exchange is this one frame: the head, E1 FD FD, then FF 28.
    EXPECT_EQ(sign.writtenHex(), std::string(kFrameHead) + "E1 FD FD FF 28");
}

} // namespace
} // namespace halvane::link
