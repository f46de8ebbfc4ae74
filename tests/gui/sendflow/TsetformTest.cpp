// The port dialog: the real port list, "℃" storing and sending the correction, the rotation
// code, the summer-time group.

#include "gui/sendflow/Tsetform.h"
#include "core/link/CommandSenders.h"
#include "core/link/CommandSet.h"
#include "gui/schedule/ScheduleWindowTestSupport.h"
#include "gui/support/Screenshot.h"
#include "support/FakeSerialPort.h"
#include "support/RecordingObserver.h"
#include "support/ScriptedSign.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <optional>
#include <vector>

using namespace halvane;
using namespace halvane::gui;
using halvane::test::WindowContext;

namespace {

// The sign every test expects; the fixture writes its Regedit file, and sent commands are compared
// against this name.
const char* kSign = "LD010-0001";

// Builds the dialog over a settings folder with its outside effects replaced: ports and port names
// come from fixed lists, and sends, picture views and confirmations are recorded or answered yes.
struct Fixture {
    Fixture()
        : w("[Language]\r\nLanguage=ENGLISH\r\n[system]\r\ncommport=2\r\nCustomAngleEnable=1\r\n") {
        // A Regedit file with using=1 makes this sign the one commands go to; the last test
        // deletes it to reach the no-sign path.
        w.folder.write("Regedit/LD010-0001.ini", "[system]\r\nusing=1\r\n");
        dialog.listPorts = [] {
            return std::vector<platform::SystemPort>{
                {"ttyUSB0", "/dev/ttyUSB0", "ftdi_sio", "0403:6001", true},
                {"ttyUSB1", "/dev/ttyUSB1", "ftdi_sio", "0403:6001", true},
                {"ttyS0", "/dev/ttyS0", "serial8250", "", false}};
        };
        // Only ttyUSB1 gets a stable name, so its caption becomes "name (path)" while ttyS0 keeps
        // its bare path.
        dialog.portNames = [] {
            return std::map<std::string, std::string>{
                {"/dev/ttyUSB1", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"}};
        };
        // sent and detected grow together, so detected[i] is the detect flag of sent[i].
        dialog.sendCommand = [this](const link::PortDialogCommand& command, bool detect) {
            sent.push_back(command);
            detected.push_back(detect);
        };
        // Returns true, the answer for a viewer closed with OK; the rotation test relies on it to
        // find Button3 enabled.
        dialog.viewPicture = [this](const QString& picture) {
            viewed.push_back(picture);
            return true;
        };
        dialog.confirm = [](const QString&) { return true; };
    }
    // findChild searches all descendants by objectName and gives null when none matches.
    template <class T> T* child(const char* name) { return dialog.findChild<T*>(name); }

    WindowContext w;
    // Declared after w so that w.context exists when the dialog is built; reordering these members
    // would hand it an unbuilt context.
    Tsetform dialog{w.context};
    std::vector<link::PortDialogCommand> sent;
    std::vector<bool> detected;
    std::vector<QString> viewed;
};

} // namespace

class TsetformTest : public QObject {
    Q_OBJECT

  private slots:
    void portListShowsTheRealPortsAndKeepsCommportInStep();
    void temperatureMinusThreeIsStoredAndSent();
    void rotationControlsOnlyForTheWholeCode_data();
    void rotationControlsOnlyForTheWholeCode();
    void summerTimeOnlyWithTheFlagFile();
    void noSignSavesAndSaysNothingWasSent();
};

void TsetformTest::portListShowsTheRealPortsAndKeepsCommportInStep() {
    Fixture f;
    f.dialog.show();
    auto* ports = f.child<QComboBox>("cbbPort");
    QCOMPARE(ports->count(), 3);
    QCOMPARE(ports->currentIndex(), 1); // commport=2
    QCOMPARE(ports->itemText(1),
             QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 (/dev/ttyUSB1)"));
    QCOMPARE(ports->itemText(2), QStringLiteral("/dev/ttyS0"));
    halvane::test::saveScreenshot(f.dialog, "Tsetform");

    // Index 2 is ttyS0, so OK must store commport 3 (index plus one) and its path.
    ports->setCurrentIndex(2);
    QTest::mouseClick(f.child<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(f.w.setting("system", "commport"), std::string("3"));
    QCOMPARE(f.w.setting("system", "portpath"), std::string("/dev/ttyS0"));
    QVERIFY2(!f.dialog.isVisible(), "OK closes the dialog");
    // OK sends exactly one Outline command, with port detection requested.
    QCOMPARE(f.sent.size(), 1u);
    QCOMPARE(f.sent[0].button, link::PortDialogButton::Outline);
    QVERIFY(f.detected[0]);
}

void TsetformTest::temperatureMinusThreeIsStoredAndSent() {
    Fixture f;
    f.dialog.show();
    // A negative correction checks that the sign of the value survives both the settings file and
    // the command.
    f.child<QSpinBox>("SpinEdit1")->setValue(-3);
    QTest::mouseClick(f.child<QPushButton>("Button2"), Qt::LeftButton);
    QCOMPARE(f.w.setting("system", "regulateTem"), std::string("-3"));
    QVERIFY2(f.dialog.isVisible(), "the dialog stays open");
    QCOMPARE(f.sent.size(), 1u);
    QCOMPARE(f.sent[0].sign, std::string(kSign));
    QCOMPARE(f.sent[0].value, -3);

    // The exchange the button asked for, against a scripted sign on a fake line.
    halvane::app::VirtualClock clock{halvane::app::LocalTime{2026, 12, 17, 9, 0, 0, 4}};
    // The recorded command is then replayed through the real senders, with a fixed clock driving
    // the fake ports and the transport.
    halvane::test::FakePorts fakePorts{clock};
    halvane::test::FakeLine& line = fakePorts.add("/dev/fake0");
    halvane::test::ScriptedSign sign{line, kSign};
    halvane::test::RecordingObserver observer;
    link::SignTransport transport{clock, fakePorts.factory(), observer};
    transport.setPortPath("/dev/fake0");
    link::CommandSenders senders{transport};
    QVERIFY(link::sendPortDialogCommand(senders, f.sent[0]));
    const auto frames = sign.frames();
    QVERIFY(!frames.empty());
    QCOMPARE(frames.back().command, std::uint8_t{0xE1});
    QCOMPARE(frames.back().body, (link::Bytes{0xFD, 0xFD}));
}

void TsetformTest::rotationControlsOnlyForTheWholeCode_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("revealed");
    // An empty stored value leaves RotationCode unset so the built-in code applies; a stored code
    // replaces it, as the last row shows.
    QTest::newRow("default code") << ""
                                  << "KLAXPORE" << true;
    QTest::newRow("one character off") << ""
                                       << "KLAXPORF" << false;
    QTest::newRow("prefix") << ""
                            << "KLAXPOR" << false;
    QTest::newRow("stored code") << "ROT123"
                                 << "ROT123" << true;
    QTest::newRow("default no longer works") << "ROT123"
                                             << "KLAXPORE" << false;
}

void TsetformTest::rotationControlsOnlyForTheWholeCode() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, revealed);
    Fixture f;
    if (!stored.isEmpty())
        (void)f.w.context.settings.set("system", "RotationCode", stored.toStdString());
    f.dialog.show();
    QVERIFY(!f.dialog.rotationShown());
    // Clicking rzbtbtn1 opens the rotation group with the masked code field.
    QTest::mouseClick(f.child<QWidget>("rzbtbtn1"), Qt::LeftButton);
    QVERIFY(f.child<QGroupBox>("rgStyle")->isVisible());
    auto* code = f.child<QLineEdit>("edtCode");
    QVERIFY2(code->isVisible(), "CustomAngleEnable shows the code field");
    QCOMPARE(code->echoMode(), QLineEdit::Password);
    // Typed one key at a time, so the prefix and one-off rows prove that only the whole, exact
    // code reveals the controls.
    QTest::keyClicks(code, typed);
    QCOMPARE(f.dialog.rotationShown(), revealed);
    // Revealing opens one help picture in the viewer; a wrong code opens none.
    QCOMPARE(f.viewed.size(), revealed ? 1u : 0u);
    if (!revealed)
        return;
    QVERIFY(f.viewed[0].endsWith("FAQ/Help/Fr/0.png"));
    QVERIFY(!code->isVisible());
    auto* send = f.child<QPushButton>("Button3");
    QVERIFY2(send->isEnabled(), "the viewer was closed with OK");
    halvane::test::saveScreenshot(f.dialog, "Tsetform-rotation");
    // Choosing an angle opens its own picture, the second view.
    f.child<QRadioButton>("rbAngle2")->click();
    QCOMPARE(f.viewed.size(), 2u);
    QTest::mouseClick(send, Qt::LeftButton);
    // rbAngle2 is stored as CustomAngle 2 before the Rotation command is sent.
    QCOMPARE(f.w.setting("system", "CustomAngle"), std::string("2"));
    QCOMPARE(f.sent.back().button, link::PortDialogButton::Rotation);
    QVERIFY2(!f.detected.back(), "the rotation keeps the port as it stands");
}

void TsetformTest::summerTimeOnlyWithTheFlagFile() {
    Fixture f;
    f.dialog.show();
    // Without dst.flag in the folder the group and its send button stay hidden.
    QVERIFY(!f.child<QGroupBox>("grpDST")->isVisible());
    QVERIFY(!f.child<QPushButton>("Button4")->isVisible());
    // Hidden and shown again so the dialog looks for the flag file anew; the file is written in
    // between.
    f.dialog.hide();
    f.w.folder.write("dst.flag", "");
    f.dialog.show();
    QVERIFY(f.child<QGroupBox>("grpDST")->isVisible());
    halvane::test::saveScreenshot(f.dialog, "Tsetform-dst");
    f.child<QCheckBox>("chkDST")->setChecked(true);
    QTest::mouseClick(f.child<QPushButton>("Button4"), Qt::LeftButton);
    QCOMPARE(f.w.setting("system", "DST"), std::string("1"));
    QCOMPARE(f.sent.back().button, link::PortDialogButton::SummerTime);
    QVERIFY(!f.dialog.isVisible());
}

void TsetformTest::noSignSavesAndSaysNothingWasSent() {
    Fixture f;
    // Without the sign's Regedit file there is no sign to send to.
    std::filesystem::remove(f.w.folder / "Regedit/LD010-0001.ini");
    f.dialog.show();
    f.child<QSpinBox>("SpinEdit1")->setValue(4);
    QTest::mouseClick(f.child<QPushButton>("Button2"), Qt::LeftButton);
    QCOMPARE(f.w.setting("system", "regulateTem"), std::string("4"));
    // The value is still saved; only the send is skipped and the notice says so.
    QVERIFY(f.sent.empty());
    QVERIFY(f.dialog.notice().contains("nothing was sent"));
}

QTEST_MAIN(TsetformTest)
#include "TsetformTest.moc"
