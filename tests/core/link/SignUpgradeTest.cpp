/*
 * Drives the sign upgrade through a scripted link and a recording observer, on a virtual clock and
 * a temporary home folder. Each fixture test builds a package zip and writes it as Spring.cross.
 * It then calls prepare, which resets the upgrade for a list of sign serials, queries their
 * versions, chooses the package and forgets the observer's messages. load then runs the transfer,
 * and the test checks the commands the fake link recorded, the elapsed virtual time, the progress
 * values and the final message. FakeLink's counters and failingSign decide which sends fail, so
 * one sign can fail while the others succeed. The last tests check message translation and
 * DataMonitor's line sizing on their own.
 */
#include "core/link/upgrade/SignUpgrade.h"
#include "core/app/IniFile.h"
#include "core/i18n/MessageTexts.h"
#include "core/link/upgrade/DataMonitor.h"
#include "core/link/upgrade/UpgradeMessages.h"
#include "core/services/AppContext.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <map>

namespace halvane::link::upgrade {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::ZipBuilder;

// One escaped send as FakeLink recorded it, so tests can check the order, the target sign and the
// payload.
struct SentCommand {
    std::string serial;
    std::uint8_t command;
    Bytes data;
};

// A scripted sign: answers versions from a table and fails chosen exchanges.
class FakeLink : public UpgradeLink {
  public:
    // Version each serial answers with; a serial missing here gets no answer, which the rows show
    // as an empty version.
    std::map<std::string, double> versions;
    std::vector<SentCommand> sent;
    std::vector<std::array<std::uint8_t, 4>> serviceWrites;
    int failFirmwareBlockAttempts = 0; // the first N 0xE2 sends fail
    int failAnimationBlockAttempts = 0;
    // Makes kBeginTransfer fail, but only for a sign that fails() selects.
    bool refuseBegin = false;
    // When true, settings writes succeed for every sign; when false, they fail only where fails()
    // holds.
    bool echoServiceSettings = true;
    std::string failingSign; // the failures above hit only this sign; every sign when empty

    void selectPortFor(const std::string&) override {}
    std::optional<double> queryVersion(const std::string& serial) override {
        const auto it = versions.find(serial);
        if (it == versions.end())
            return std::nullopt;
        return it->second;
    }
    // Records every send before deciding, so failed attempts also appear in sent; for a sign that
    // fails() excludes, every send succeeds.
    bool sendEscaped(const std::string& serial, std::uint8_t command, const Bytes& data) override {
        sent.push_back({serial, command, data});
        if (!fails(serial))
            return true;
        if (command == kBeginTransfer)
            return !refuseBegin;
        // The post-decrement compares the old, positive value, so this send fails and one fewer
        // failure remains: with 2, the first two firmware sends fail and the third succeeds.
        if (command == kFirmwareBlock && failFirmwareBlockAttempts > 0)
            return failFirmwareBlockAttempts-- <= 0;
        if (command == kAnimationBlock && failAnimationBlockAttempts > 0)
            return failAnimationBlockAttempts-- <= 0;
        return true;
    }
    bool writeServiceSettings(const std::string& serial,
                              const std::array<std::uint8_t, 4>& s) override {
        serviceWrites.push_back(s);
        return echoServiceSettings || !fails(serial);
    }
    // An empty failingSign matches every serial, which is how the single-sign tests apply the
    // failure switches.
    bool fails(const std::string& serial) const {
        return failingSign.empty() || failingSign == serial;
    }
    // Payload length plus a fixed 16 bytes, so any size derived from it depends only on the data
    // length.
    std::size_t escapedFrameSize(const std::string&, std::uint8_t,
                                 const Bytes& data) const override {
        return data.size() + 16;
    }

    // Command bytes in send order across all signs.
    std::vector<std::uint8_t> commands() const {
        std::vector<std::uint8_t> out;
        for (const auto& s : sent)
            out.push_back(s.command);
        return out;
    }
    // The same list filtered to one sign, so one sign's failure can be checked apart from another
    // sign's complete sequence.
    std::vector<std::uint8_t> commandsTo(const std::string& serial) const {
        std::vector<std::uint8_t> out;
        for (const auto& s : sent)
            if (s.serial == serial)
                out.push_back(s.command);
        return out;
    }
};

// Keeps both the plain text and the whole Error, so tests can compare the English text as well as
// the key, arguments and cause.
class RecordingObserver : public UpgradeObserver {
  public:
    std::vector<int> progressValues;
    std::vector<std::string> messages;
    std::size_t monitorLines = 0;
    void progress(int percent) override { progressValues.push_back(percent); }
    std::vector<Error> keyed;
    void message(const Error& m) override {
        messages.push_back(m.message);
        keyed.push_back(m);
    }
    void monitorLine(std::string_view) override { ++monitorLines; }
};

// Bytes count up from 0 and wrap at 256; bytes 4 to 6 are then replaced by the given values and
// byte 7 is zeroed.
Bytes firmwareImage(std::size_t size, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6) {
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<std::uint8_t>(i);
    image[4] = b4;
    image[5] = b5;
    image[6] = b6;
    image[7] = 0;
    return image;
}

// Copies bytes into a string one for one, because ZipBuilder takes file contents as text.
std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class SignUpgradeTest : public ::testing::Test {
  protected:
    TempDir home;
    app::VirtualClock clock;
    services::AppContext context{home.path(), clock};
    FakeLink link;
    RecordingObserver observer;
    SignUpgrade upgrade{
        {context.programFolder, context.settings, context.clock}, link, observer, 42};
    Bytes firmware = firmwareImage(2041, 0x19, 0x08, 0x26); // 6.3.00 190826
    // 980 bytes, the length that reappears as 0x03D4 in the 0xE7 payload.
    Bytes animation = Bytes(980, 0x5A);

    // Firmware for model LD0 plus animation 12 with its options, per-language names and two
    // movies. The top-level Config.ini carries the four service values; without it, a sign recent
    // enough to skip the firmware still gets it.
    ZipBuilder package(bool withSettings = true) {
        ZipBuilder zip;
        zip.file("bin/LD0_190826.bin", text(firmware))
            .file("AnimData/12/LD0/12.txtbin", text(animation))
            .file("AnimData/12/LD0/Config.ini",
                  "[setting]\r\nStaticFrame=4\r\nMirrorID=9\r\n[Country]\r\nENGLISH=Heart\r\n"
                  "FRANCAIS=Coeur\r\nITALIANO=Cuore\r\nNEDERLANDS=Hart\r\n")
            .file("AnimData/12/LD0/flash/12.swf", "movie")
            .file("AnimData/12/LD0/flash/Static/12.swf", "still");
        if (withSettings)
            zip.file("Config.ini",
                     "[System]\r\nSummerTime=1\r\nMaxBright=80\r\nMode=0\r\nMonth=12\r\n");
        return zip;
    }

    // Leaves the upgrade with versions read and the package chosen, so each test starts at load.
    void prepare(const std::vector<std::string>& serials, ZipBuilder zip) {
        zip.writeTo(home / "Spring.cross");
        upgrade.reset(serials);
        upgrade.checkCurrentVersions();
        ASSERT_TRUE(upgrade.choosePackage(home / "Spring.cross"));
        // Copy-assigns over the same object the upgrade was given. This drops the messages and
        // progress from choosing the package, so the test sees only what load produces.
        observer = RecordingObserver{};
    }
};

TEST_F(SignUpgradeTest, FullUpgradeSendsFirmwareSettingsAndAnimationsInOrder) {
    link.versions["LD012-3456"] = 190123; // 6.2.10: firmware is needed
    prepare({"LD012-3456"}, package());
    EXPECT_EQ(upgrade.rows()[0].version, "6.2.10 190123");
    EXPECT_EQ(upgrade.rows()[0].upgrade, "6.3.00 190826");
    EXPECT_EQ(upgrade.rows()[0].compatibility, "YES");

    const auto start = clock.steadyMs();
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Complete);
    // Begin, three firmware blocks for the 2041-byte image, then 0xE3 and one 0xE7; the service
    // values go through writeServiceSettings, not through these sends.
    EXPECT_EQ(link.commands(), (std::vector<std::uint8_t>{0xE1, 0xE2, 0xE2, 0xE2, 0xE3, 0xE7}));
    // The third block starts at offset 0x07F8 = 2040 and carries the one remaining byte, so the
    // first two blocks covered bytes 0 to 2039.
    EXPECT_EQ(link.sent[3].data, (Bytes{0x00, 0x00, 0x07, 0xF8, firmware[2040]}));
    EXPECT_EQ(link.serviceWrites, (std::vector<std::array<std::uint8_t, 4>>{{1, 80, 0, 12}}));
    const Bytes& e7 = link.sent[5].data;
    // Animation number 12, StaticFrame 4, MirrorID 9 and the image length 0x03D4 = 980 appear as
    // two-byte big-endian values, around four bytes the test fixes without naming them.
    EXPECT_EQ(Bytes(e7.begin(), e7.begin() + 18),
              (Bytes{0, 12, 0x13, 0x12, 0x06, 0x8D, 0, 4, 0, 9, 0, 0, 0x03, 0xD4, 0, 0, 0, 0}));
    // Only the virtual clock moves, so the elapsed time is exactly the sum of the waits: two of
    // 5000 ms and one of 7000 ms. The firmware-skipping test below takes only the 7000.
    EXPECT_EQ(clock.steadyMs() - start, 5000 + 5000 + 7000);
    EXPECT_EQ(observer.messages.back(), "THE UPGRADE IS COMPLETE!");
    // With one sign, h = 50: the three firmware blocks step through thirds of it (16, 33, 50), and
    // the bar reports 100 twice at the end.
    EXPECT_EQ(observer.progressValues, (std::vector<int>{0, 16, 33, 50, 100, 100}));
    EXPECT_EQ(observer.monitorLines, 4u);

    // The per-language names in the animation's Config.ini land in the program's language files,
    // under item 11 for animation 12.
    EXPECT_EQ(app::IniFile(home / "language/FRANCAIS.ini")
                  .readString("Translations", "filetypeForm.ComboBox2Items.11", ""),
              "Coeur");
    EXPECT_EQ(app::IniFile(home / "language/NEDERLANDS.ini")
                  .readString("Translations", "filetypeForm.ComboBox2Items.11", ""),
              "Hart");
    // The caption takes the package's version text, so it changes with every package.
    EXPECT_EQ(context.settings.getString("system", "Caption"), "ORVENNA 6.3.00 190826");
    // The two movies are copied into video/ and video/Ani_Static/ under the animation's number.
    EXPECT_EQ(home.read("video/12.swf"), "movie");
    EXPECT_EQ(home.read("video/Ani_Static/12.swf"), "still");
}

TEST_F(SignUpgradeTest, RecentSignWithServiceSettingsSkipsTheFirmware) {
    link.versions["LD012-3456"] = 190415; // 6.2.20 -> 6220 > 6219
    prepare({"LD012-3456"}, package());
    const auto start = clock.steadyMs();
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Complete);
    // Only the animation goes out: there is no begin, no firmware block and no 0xE3.
    EXPECT_EQ(link.commands(), (std::vector<std::uint8_t>{0xE7}));
    EXPECT_EQ(link.serviceWrites.size(), 1u);
    EXPECT_EQ(clock.steadyMs() - start, 7000);
    EXPECT_EQ(observer.progressValues[1], 25); // h / 2 with one sign
}

// Without service values, the recent sign is not skipped: it gets the firmware again and no
// settings write.
TEST_F(SignUpgradeTest, WithoutServiceSettingsTheFirmwareIsAlwaysSent) {
    link.versions["LD012-3456"] = 190415;
    prepare({"LD012-3456"}, package(false));
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Complete);
    EXPECT_EQ(link.commands().front(), 0xE1);
    EXPECT_TRUE(link.serviceWrites.empty());
}

// With 2 failures, the first block takes three attempts, giving five 0xE2 sends. With 3, the third
// failure ends the firmware, 0xE3 is still sent, and neither the settings nor the animation
// follow.
TEST_F(SignUpgradeTest, ABlockGetsThreeAttemptsAndAThirdFailureFailsTheUpgrade) {
    link.versions["LD012-3456"] = 190123;
    prepare({"LD012-3456"}, package());
    link.failFirmwareBlockAttempts = 2;
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Complete);
    EXPECT_EQ(link.commands(),
              (std::vector<std::uint8_t>{0xE1, 0xE2, 0xE2, 0xE2, 0xE2, 0xE2, 0xE3, 0xE7}));

    // The same upgrade object is loaded a second time after the records are cleared, so load can
    // run again after a finished run.
    link.sent.clear();
    link.serviceWrites.clear();
    link.failFirmwareBlockAttempts = 3;
    observer.messages.clear();
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Failed);
    EXPECT_EQ(link.commands(), (std::vector<std::uint8_t>{0xE1, 0xE2, 0xE2, 0xE2, 0xE3}));
    EXPECT_TRUE(link.serviceWrites.empty());
    ASSERT_EQ(observer.messages.size(), 2u); // which sign failed, then the final message
    EXPECT_NE(observer.messages[0].find("LD012-3456"), std::string::npos) << observer.messages[0];
    EXPECT_EQ(observer.messages[1], "UPGRADE FAILED. PLEASE TRY AGAIN!");
    EXPECT_EQ(observer.progressValues.back(), 100);
}

// Two signs, the first failing at three different steps. The second must get its full sequence
// every time, and the outcome follows from the first sign's failure.
TEST_F(SignUpgradeTest, AFailedSignDoesNotStopTheSignsAfterIt) {
    struct Case {
        const char* label;
        void (*arrange)(FakeLink&);
        UpgradeOutcome outcome;
        std::vector<std::uint8_t> commands;
        // Why the sign was not upgraded, with its values, and the final message's key.
        const char* reasonKey;
        std::vector<std::string> reasonArgs;
        const char* finalKey;
    };
    const Case cases[] = {
        {"begin refused",
         [](FakeLink& l) { l.refuseBegin = true; },
         UpgradeOutcome::Failed,
         {0xE1, 0xE3},
         "UpgradeTransferNotStarted",
         {},
         "UpgradeFailed"},
        {"settings not echoed",
         [](FakeLink& l) { l.echoServiceSettings = false; },
         UpgradeOutcome::Failed,
         {0xE1, 0xE2, 0xE2, 0xE2, 0xE3},
         "UpgradeSettingsNotConfirmed",
         {},
         "UpgradeFailed"},
        {"animation block",
         [](FakeLink& l) { l.failAnimationBlockAttempts = 3; },
         UpgradeOutcome::AnimationFailed,
         {0xE1, 0xE2, 0xE2, 0xE2, 0xE3, 0xE7, 0xE7, 0xE7},
         "UpgradeAnimationBlockNotConfirmed",
         {"0", "12", "3"},
         "UpgradeAnimationFailed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Reassigned in place because the upgrade was built on this member; the new versions then
        // go through prepare again.
        link = FakeLink{};
        link.versions = {{"LD012-3456", 190123}, {"LD099-0001", 190123}};
        // Change.ini asks for the external upgrader, so the test can show that a failed sign
        // prevents that hand-over.
        prepare({"LD012-3456", "LD099-0001"},
                package().file("Change.ini", "[System]\r\nWillUpdate=1\r\n"));
        // Set after prepare, so the version queries and the package choice are unaffected; only
        // sends to LD012-3456 follow the switches.
        link.failingSign = "LD012-3456";
        c.arrange(link);
        EXPECT_EQ(upgrade.load(), c.outcome);
        EXPECT_EQ(link.commandsTo("LD012-3456"), c.commands);
        EXPECT_EQ(link.commandsTo("LD099-0001"),
                  (std::vector<std::uint8_t>{0xE1, 0xE2, 0xE2, 0xE2, 0xE3, 0xE7}));
        // The user learns which sign to try again; the last word is the usual failure message, and
        // a failed sign keeps the program running (no hand-over to the external upgrader).
        ASSERT_GE(observer.messages.size(), 2u);
        EXPECT_NE(observer.messages.front().find("LD012-3456"), std::string::npos)
            << observer.messages.front();
        EXPECT_EQ(observer.messages.back(), outcomeMessage(c.outcome));
        EXPECT_EQ(observer.progressValues.back(), 100);
        EXPECT_FALSE(upgrade.upgraderPackage().has_value());
        // Each message carries its language key, so a window says it in the user's language.
        const Error& failed = observer.keyed.front();
        EXPECT_EQ(failed.key, "UpgradeSignNotUpgraded");
        ASSERT_TRUE(failed.cause);
        EXPECT_EQ(failed.causeArg, 1u);
        EXPECT_EQ(failed.args, (std::vector<std::string>{"LD012-3456", failed.cause->message}));
        EXPECT_EQ(failed.cause->key, c.reasonKey);
        EXPECT_EQ(failed.cause->args, c.reasonArgs);
        EXPECT_EQ(observer.keyed.back().key, c.finalKey);
        EXPECT_EQ(observer.keyed.back().message, outcomeMessage(c.outcome));
        observer.keyed.clear();
        observer.messages.clear();
    }
}

// because(1, reason) marks argument 1 as the reason, so errorText translates the outer sentence
// and puts the reason's own translation, or its English text, in place of %2.
TEST(UpgradeMessageText, TheSentenceAndItsReasonAreSaidInTheUserLanguage) {
    i18n::MessageTexts french;
    french.setText("UpgradeSignNotUpgraded", "la croix %1 n'a pas été mise à jour : %2");
    french.setText("UpgradeSettingsNotConfirmed",
                   "la croix n'a pas confirmé les réglages de service");
    const auto notUpgraded = [](const Error& reason) {
        return keyedError(ErrorKind::Answer, "", messages::kUpgradeSignNotUpgraded,
                          {"LD012-3456", reason.message})
            .because(1, reason);
    };
    const Error failed =
        notUpgraded(keyedError(ErrorKind::Answer, "", messages::kUpgradeSettingsNotConfirmed));
    EXPECT_EQ(failed.message,
              "sign LD012-3456 was not upgraded: the sign did not confirm the service settings");
    EXPECT_EQ(i18n::errorText(french, failed),
              "la croix LD012-3456 n'a pas été mise à jour : la croix n'a pas confirmé les "
              "réglages de service");
    // A reason without a translation stays English inside the translated sentence; a language
    // without the sentence gives the English message whole.
    EXPECT_EQ(i18n::errorText(french, notUpgraded(keyedError(ErrorKind::Answer, "",
                                                             messages::kUpgradeWasStopped))),
              "la croix LD012-3456 n'a pas été mise à jour : the upgrade was stopped");
    EXPECT_EQ(i18n::errorText(i18n::MessageTexts{}, failed), failed.message);
    // A message without a reason is its own sentence.
    french.setText("UpgradeComplete", "LA MISE À JOUR EST TERMINÉE !");
    EXPECT_EQ(i18n::errorText(french, keyedError(ErrorKind::Io, "", messages::kUpgradeComplete)),
              "LA MISE À JOUR EST TERMINÉE !");
}

TEST_F(SignUpgradeTest, APackageWithoutFirmwareForTheSignIsIncompatible) {
    // No image for the model gives version 0, whose release name is "5.0.53" (or "1.0" for a
    // "BC" sign): a sign showing that same text must still be "NO", and must not keep the
    // signs after it from their upgrade.
    link.versions = {{"HD112-0001", 50053}, {"BC012-0001", 140101}, {"LD012-3456", 190123}};
    prepare({"HD112-0001", "BC012-0001", "LD012-3456"}, package());
    const auto& rows = upgrade.rows();
    EXPECT_EQ(rows[0].version, "5.0.53");
    EXPECT_EQ(rows[0].upgrade, "5.0.53");
    EXPECT_EQ(rows[0].compatibility, "NO");
    EXPECT_EQ(rows[1].version, "1.0");
    EXPECT_EQ(rows[1].upgrade, "1.0");
    EXPECT_EQ(rows[1].compatibility, "NO");
    EXPECT_EQ(rows[2].compatibility, "YES");

    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Complete);
    // Both incompatible signs get nothing, and the compatible sign after them still gets the whole
    // sequence.
    EXPECT_TRUE(link.commandsTo("HD112-0001").empty());
    EXPECT_TRUE(link.commandsTo("BC012-0001").empty());
    EXPECT_EQ(link.commandsTo("LD012-3456"),
              (std::vector<std::uint8_t>{0xE1, 0xE2, 0xE2, 0xE2, 0xE3, 0xE7}));
}

TEST_F(SignUpgradeTest, AnEmptyFirmwareNeverReachesTheSign) {
    // An empty image has no version: a sign of the oldest release would otherwise take it and
    // be told that the upgrade is complete with 0 bytes of firmware.
    firmware.clear();
    link.versions["LD012-3456"] = 50053;
    prepare({"LD012-3456"}, package());
    EXPECT_EQ(upgrade.rows()[0].compatibility, "NO");
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Incompatible);
    EXPECT_TRUE(link.sent.empty());

    // An image emptied after the package was chosen is refused when it is read, before the
    // transfer begins.
    firmware = firmwareImage(2041, 0x19, 0x08, 0x26);
    link.versions["LD012-3456"] = 190123;
    prepare({"LD012-3456"}, package());
    // Truncates the image file the chosen package points at: the choice saw a valid image, but
    // load reads an empty one and names the file in its message.
    std::filesystem::resize_file(*upgrade.package()->firmwareImageFor("LD012-3456"), 0);
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Failed);
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(link.serviceWrites.empty());
    EXPECT_NE(observer.messages.front().find("LD0_190826.bin"), std::string::npos)
        << observer.messages.front();
}

// Each case replaces the animation image or its options, and load must reject them before the
// first firmware send.
TEST_F(SignUpgradeTest, ADamagedAnimationIsRefusedBeforeAnythingIsSent) {
    struct Case {
        const char* label;
        std::string image;
        std::string options;
        std::string named; // in the message
    };
    const Case cases[] = {
        {"empty image", "", "[setting]\r\nStaticFrame=4\r\n", "12.txtbin"},
        {"mirror id beyond two bytes", std::string(980, 'a'), "[setting]\r\nMirrorID=70000\r\n",
         "MirrorID"},
        {"negative static frame", std::string(980, 'a'), "[setting]\r\nStaticFrame=-2\r\n",
         "StaticFrame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        link = FakeLink{};
        link.versions["LD012-3456"] = 190123;
        prepare({"LD012-3456"}, package()
                                    .file("AnimData/12/LD0/12.txtbin", c.image)
                                    .file("AnimData/12/LD0/Config.ini", c.options));
        EXPECT_EQ(upgrade.load(), UpgradeOutcome::Failed);
        EXPECT_TRUE(link.sent.empty()); // not even the firmware
        EXPECT_TRUE(link.serviceWrites.empty());
        ASSERT_FALSE(observer.messages.empty());
        EXPECT_NE(observer.messages.front().find(c.named), std::string::npos)
            << observer.messages.front();
    }
}

TEST_F(SignUpgradeTest, ServiceValuesOutsideAByteRefuseThePackage) {
    // Each value goes to the sign as one byte: 300 would arrive as 44, -1 as 255.
    const std::pair<const char*, const char*> cases[] = {{"MaxBright=300", "MaxBright"},
                                                         {"Mode=-1", "Mode"},
                                                         {"SummerTime=256", "SummerTime"},
                                                         {"Month=twelve", "Month"}};
    link.versions["LD012-3456"] = 190123;
    // Each case resets and re-checks the sign. The choice must fail as Damaged, naming the key,
    // the file and the range 0..255, and it leaves no package and an empty upgrade column.
    for (const auto& [line, key] : cases) {
        SCOPED_TRACE(line);
        upgrade.reset({"LD012-3456"});
        upgrade.checkCurrentVersions();
        package()
            .file("Config.ini", std::string("[System]\r\n") + line + "\r\n")
            .writeTo(home / "Spring.cross");
        {
            const auto chosen = upgrade.choosePackage(home / "Spring.cross");
            ASSERT_FALSE(chosen) << "accepted";
            EXPECT_EQ(chosen.error().kind, ErrorKind::Damaged);
            const std::string text = chosen.error().message;
            EXPECT_NE(text.find(key), std::string::npos) << text;
            EXPECT_NE(text.find("Config.ini"), std::string::npos) << text;
            EXPECT_NE(text.find("0..255"), std::string::npos) << text;
        }
        EXPECT_FALSE(upgrade.package().has_value());
        EXPECT_EQ(upgrade.rows()[0].upgrade, "");
    }

    package()
        .file("Config.ini", "[System]\r\nSummerTime=0\r\nMaxBright=255\r\nMode=0\r\n")
        .writeTo(home / "Spring.cross");
    // 0 and 255 are the ends of the range and are accepted; Month is absent here and is written as
    // 6.
    ASSERT_TRUE(upgrade.choosePackage(home / "Spring.cross"));
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Complete);
    EXPECT_EQ(link.serviceWrites, (std::vector<std::array<std::uint8_t, 4>>{{0, 255, 0, 6}}));
}

TEST_F(SignUpgradeTest, NothingToUpgradeSaysWhy) {
    // A sign with the package's own version takes it again ("at least the current one"), so
    // "latest" only remains when there is no sign at all.
    link.versions["LD012-3456"] = 190826;
    prepare({"LD012-3456"}, package());
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Complete);
    // With no signs there is nothing to try, which is the only way this test reaches
    // AlreadyLatest.
    prepare({}, package());
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::AlreadyLatest);
    EXPECT_EQ(observer.messages.back(), "THE CURRENT VERSION IS THE LATEST VERSION . ");

    link.sent.clear();

    link.versions["LD012-3456"] = 200101; // newer than the package
    link.versions["HD112-0001"] = 190123; // no image for HD1 in the package
    // Three rows: one newer than the package, one with no image in the package, and one that never
    // answers.
    prepare({"LD012-3456", "HD112-0001", "LD077-0000"}, package());
    EXPECT_EQ(upgrade.rows()[1].upgrade, "5.0.53");
    EXPECT_EQ(upgrade.rows()[1].compatibility, "NO");
    EXPECT_EQ(upgrade.rows()[2].version, ""); // did not answer
    // None of the three is compatible, so nothing is sent and the outcome is Incompatible.
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Incompatible);
    EXPECT_TRUE(link.sent.empty());
    // Skipped rows still move the bar: (r + 2) x h with h = 16.
    EXPECT_EQ(observer.progressValues, (std::vector<int>{0, 32, 48, 64}));
}

// WillUpdate=1 in Change.ini turns a complete upgrade into a restart request. upgraderPackage
// gives the package file name without its extension, but only after load, and reset clears it.
TEST_F(SignUpgradeTest, WillUpdateAsksForTheExternalUpgrader) {
    link.versions["LD012-3456"] = 190123;
    prepare({"LD012-3456"}, package().file("Change.ini", "[System]\r\nWillUpdate=1\r\n"));
    EXPECT_FALSE(upgrade.upgraderPackage().has_value());
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::RestartRequested);
    EXPECT_EQ(upgrade.upgraderPackage(), "Spring");
    EXPECT_EQ(observer.messages.back(),
              "TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE.");
    upgrade.reset({"LD012-3456"});
    EXPECT_FALSE(upgrade.upgraderPackage().has_value());
}

TEST_F(SignUpgradeTest, SecondSignProgressFollowsItsShare) {
    link.versions = {{"LD012-3456", 200101}, {"LD099-0001", 190123}};
    prepare({"LD012-3456", "LD099-0001"}, package());
    EXPECT_EQ(upgrade.load(), UpgradeOutcome::Complete);
    // h = 25: the first (newer) sign is skipped at 2h, the second's three blocks end at 75.
    EXPECT_EQ(observer.progressValues, (std::vector<int>{0, 50, 58, 66, 75, 100, 100}));
}

// Keeps only the lines since the last clear, so the clear count shows when DataMonitor started a
// new screen.
class CountingMonitor : public UpgradeObserver {
  public:
    std::vector<std::string> lines;
    std::string last;
    int clears = 0;
    std::vector<std::string> messages;
    void monitorLine(std::string_view line) override {
        lines.emplace_back(line);
        last = line;
    }
    void monitorClear() override {
        ++clears;
        lines.clear();
    }
    void message(const Error& m) override { messages.push_back(m.message); }
};

// A 3-byte block gives the prefix plus 9 characters, with the next character a space. 2000 more
// one-byte lines cause exactly one clear and no message, while a 2048-byte block draws OVER.
// Animation lines stay within the prefix plus 3 × 99 characters, and 101 of them bring the second
// clear.
TEST(DataMonitor, LinesAreSizedByFrameAndClearedPastTheirLimit) {
    CountingMonitor observer;
    DataMonitor monitor(observer, 1);
    monitor.firmwareBlockSent(3);
    ASSERT_EQ(observer.lines.size(), 1u);
    EXPECT_EQ(observer.lines[0].size(), std::string("Send===>> ").size() + 9);
    EXPECT_EQ(observer.lines[0].rfind("Send===>>  ", 0), 0u);
    for (int i = 1; i <= 2000; ++i)
        monitor.firmwareBlockSent(1);
    EXPECT_EQ(observer.clears, 1);
    EXPECT_TRUE(observer.messages.empty());
    monitor.firmwareBlockSent(2048);
    EXPECT_EQ(observer.messages, (std::vector<std::string>{"OVER "}));

    for (int i = 0; i < 101; ++i) {
        monitor.animationBlockSent();
        EXPECT_LE(observer.last.size(), std::string("Send===>> ").size() + 3 * 99);
    }
    EXPECT_EQ(observer.clears, 2);
}

} // namespace
} // namespace halvane::link::upgrade
