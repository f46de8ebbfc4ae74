// The upgrade window on the program's link worker against a scripted sign on a fake line: a
// firmware and animation package loaded to one sign with its progress and the bytes in the
// data monitor, a hostile package refused with the member named, a step refused while another
// job holds the line, and a load stopped between two blocks.

#include "gui/upgrade/TfrmUpgrade.h"
#include "gui/upgrade/TfrmDataMonitorWnd.h"

#include "core/i18n/LanguageFiles.h"
#include "core/link/EscapedFrame.h"
#include "core/services/LinkWorker.h"
#include "gui/language/LanguageApplier.h"
#include "gui/schedule/ScheduleWindowTestSupport.h"
#include "gui/support/Screenshot.h"
#include "support/FakeSerialPort.h"
#include "support/ScriptedSign.h"
#include "support/ZipBuilder.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <thread>

using namespace halvane;
using namespace halvane::gui;
using halvane::test::WindowContext;
using halvane::test::ZipBuilder;

namespace {

// The sign on the fake line, known through its Regedit file.
constexpr const char* kSign = "LD010-0001";

// Byte i of the image is i modulo 256, so the byte at offset 2040 is F8, the one the data monitor
// test looks for.
std::string firmware(std::size_t size) {
    std::string image(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<char>(i);
    image[4] = 0x19; // 6.3.00 190826
    image[5] = 0x08;
    image[6] = 0x26;
    image[7] = 0;
    return image;
}

// A package with a 2041-byte firmware, one 980-byte animation, its Config.ini with captions per
// language and two flash files.
ZipBuilder package() {
    ZipBuilder zip;
    zip.file("bin/LD0_190826.bin", firmware(2041))
        .file("AnimData/12/LD0/12.txtbin", std::string(980, 'Z'))
        .file("AnimData/12/LD0/Config.ini",
              "[setting]\r\nStaticFrame=4\r\nMirrorID=9\r\n[Country]\r\nENGLISH=Heart\r\n"
              "FRANCAIS=Coeur\r\nITALIANO=Cuore\r\nNEDERLANDS=Hart\r\n")
        .file("AnimData/12/LD0/flash/12.swf", "movie")
        .file("AnimData/12/LD0/flash/Static/12.swf", "still");
    return zip;
}

// A sign of release 6.2.20 190415 on a fake line, the window on a worker of its own. With
// `holdSecondBlock` the sign keeps the second firmware block until the test lets it go.
struct UpgradeFixture {
    WindowContext w;
    // Members are built in order: the fake ports need w's clock, the line is added to them and the
    // scripted sign answers on it.
    test::FakePorts ports{w.clock};
    test::FakeLine& line = ports.add("/dev/fake0");
    test::ScriptedSign sign{line, kSign};
    // The override waits for release while the test thread goes on clicking, so these flags are
    // shared between two threads.
    std::atomic<bool> holdSecondBlock{false};
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    // Counts data-block frames the override has answered; only the override touches it.
    int firmwareBlocks = 0;
    services::LinkWorker worker;
    std::unique_ptr<TfrmUpgrade> window;

    UpgradeFixture() {
        w.folder.write(std::string("Regedit/") + kSign + ".ini", "[system]\r\nusing=1\r\n");
        // These version bytes make the check show "6.2.20 190415".
        sign.version = {0x19, 0x04, 0x15, 0x00};
        // Every firmware data block is answered with a one-byte body of zero; with holdSecondBlock
        // set, the second waits until release.
        sign.overrides[link::kDataBlock] = [this](const link::ParsedCommandFrame& frame) {
            if (++firmwareBlocks == 2 && holdSecondBlock) {
                holding = true;
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return std::optional<link::Bytes>(
                link::buildEscapedFrame({link::kFromSign, frame.address, frame.command, {0x00}}));
        };
        window = std::make_unique<TfrmUpgrade>(w.context, worker);
        // Each step builds its link from this source: the fixed fake path, the fake ports' factory
        // and an empty port list, so no real port is opened or listed.
        window->setLinkSetupSource([this](halvane::services::AppContext& context) {
            services::LinkSetup setup = services::linkSetupFrom(context, std::string("/dev/fake0"));
            setup.portFactory = ports.factory();
            setup.listPorts = [] { return std::vector<platform::SystemPort>{}; };
            return setup;
        });
        window->resize(760, 460);
        window->show();
    }
    // release is set before the window goes so a held block ends and the worker is not left
    // spinning.
    ~UpgradeFixture() {
        release = true;
        window.reset();
    }
    // The spy exists before start so an immediate finish is caught; false means no finish within
    // 20 seconds.
    bool step(const std::function<void()>& start) {
        QSignalSpy finished(window.get(), &TfrmUpgrade::stepFinished);
        start();
        return finished.wait(20000);
    }
    QTreeWidgetItem* row() { return window->findChild<QTreeWidget*>("lv1")->topLevelItem(0); }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(name); }
    // Counts the frames the scripted sign received with the given command byte.
    int frames(std::uint8_t command) const {
        const auto all = sign.frames();
        return static_cast<int>(std::count_if(all.begin(), all.end(),
                                              [&](const auto& f) { return f.command == command; }));
    }
    // Closes the outcome message boxes the window leaves open.
    void closeMessage() {
        for (auto* box : window->findChildren<QMessageBox*>("UpgradeMessage"))
            box->close();
    }
    // The shared first two steps: a check that reads the sign's release, then choosing the
    // package; a failed QVERIFY here only leaves this helper.
    void checkAndChoose(const std::filesystem::path& file) {
        QVERIFY(step([&] { QTest::mouseClick(button("btn1"), Qt::LeftButton); }));
        QCOMPARE(row()->text(1), "6.2.20 190415");
        QVERIFY(button("btn2")->isEnabled());
        QVERIFY(step([&] { window->choosePackageFile(QString::fromStdString(file.string())); }));
    }
};

} // namespace

class TfrmUpgradeTest : public QObject {
    Q_OBJECT

  private slots:
    void loadsAFirmwareAndAnimationPackageToOneSignWithProgress() {
        UpgradeFixture f;
        const auto file = f.w.folder / "Spring.cross";
        package().writeTo(file);
        f.checkAndChoose(file);
        // Column 2 shows the package's release, from the version bytes written into the firmware
        // image.
        QCOMPARE(f.row()->text(2), "6.3.00 190826");
        QCOMPARE(f.row()->text(3), "YES");
        QVERIFY(f.button("btn3")->isEnabled());
        test::saveScreenshot(*f.window, "TfrmUpgrade");

        QVERIFY(f.step([&] { QTest::mouseClick(f.button("btn3"), Qt::LeftButton); }));
        QCOMPARE(f.window->lastMessages(), QStringList{"THE UPGRADE IS COMPLETE!"});
        QCOMPARE(f.window->findChild<QProgressBar*>("pb1")->value(), 100);
        // The sign's row carries its own progress bar in column 4.
        auto* signBar = qobject_cast<QProgressBar*>(
            f.window->findChild<QTreeWidget*>("lv1")->itemWidget(f.row(), 4));
        QVERIFY(signBar);
        QCOMPARE(signBar->value(), 100);
        // 2041 bytes: three firmware blocks between begin and end, then the animation block.
        QCOMPARE(f.frames(link::kBeginTransfer), 1);
        QCOMPARE(f.frames(link::kDataBlock), 3);
        QCOMPARE(f.frames(link::kEndTransfer), 1);
        QCOMPARE(f.frames(link::kAnimationBlock), 1);
        // The monitor shows every frame written and every answer read, as the bytes went.
        TfrmDataMonitorWnd& monitor = f.window->dataMonitor();
        QVERIFY(monitor.isVisible());
        const QStringList lines = monitor.text().split('\n');
        // Six frames went out, one begin, three blocks, one end and one animation block, and each
        // got an answer.
        QCOMPARE(lines.filter("Send===>> ").size(), 6);
        QCOMPARE(lines.filter("Recv<<=== 7E").size(), 6);
        // The third firmware block starts at offset 2040 (00 00 07 F8) with the image's byte
        // 2040 (F8), the first animation block carries the header's 13 12 06 8D.
        QVERIFY2(monitor.text().contains("00 00 07 F8 F8"), qPrintable(monitor.text().left(3000)));
        QVERIFY2(monitor.text().contains("13 12 06 8D"), qPrintable(monitor.text().left(3000)));
        test::saveScreenshot(*f.window, "TfrmUpgrade-loaded");
        test::saveScreenshot(monitor, "TfrmDataMonitorWnd");
        f.closeMessage();
    }

    void aHostilePackageIsRefusedWithTheMemberNamed() {
        UpgradeFixture f;
        const auto file = f.w.folder / "Evil.cross";
        // Its second member's path climbs two folders up; the package must be refused with that
        // name given and nothing extracted.
        ZipBuilder()
            .file("bin/LD0_190826.bin", firmware(64))
            .file("../../outside.bin", "x")
            .writtenByHand()
            .writeTo(file);
        f.checkAndChoose(file);
        QVERIFY(!f.window->lastMessages().isEmpty());
        QVERIFY2(f.window->lastMessages().front().contains("../../outside.bin"),
                 qPrintable(f.window->lastMessages().join('\n')));
        // After refusal no package is kept: Edit1 stays empty and the load button stays off.
        QVERIFY(f.window->findChild<QLineEdit*>("Edit1")->text().isEmpty());
        QVERIFY(!f.button("btn3")->isEnabled());
        // The climbing member's file must not appear in the program folder.
        QVERIFY(!std::filesystem::exists(f.w.folder / "outside.bin"));
        test::saveScreenshot(*f.window, "TfrmUpgrade-refused");
        f.closeMessage();
    }

    // With French applied, a refused package, the load's outcome and the notice that no port
    // is known are said in French.
    void refusedPackageOutcomeAndNoticeAreInTheUserLanguage() {
        UpgradeFixture f;
        // The shipped language files are copied in so the French texts can be both applied and
        // read back for the expected messages.
        std::filesystem::copy(std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language",
                              i18n::languageFolder(f.w.context.programFolder));
        LanguageApplier applier(f.w.context.programFolder, f.w.context.messageTexts);
        applier.addWindow(f.window.get());
        // As the program's window table does: the window composes its own texts again.
        QObject::connect(&applier, &LanguageApplier::languageApplied, f.window.get(),
                         &TfrmUpgrade::languageApplied);
        QVERIFY(!applier.applyToAllWindows("FRANCAIS"));
        const i18n::LanguageFile french =
            i18n::LanguageFile::load(i18n::languageFolder(f.w.context.programFolder), "FRANCAIS");
        // Reads a NewMessage text from the French file; a missing key gives an empty string, which
        // would fail the comparisons.
        const auto value = [&](const char* key) {
            return QString::fromStdString(french.document().value("NewMessage", key).value_or(""));
        };

        const auto evil = f.w.folder / "Evil.cross";
        ZipBuilder()
            .file("bin/LD0_190826.bin", firmware(64))
            .file("../../outside.bin", "x")
            .writtenByHand()
            .writeTo(evil);
        f.checkAndChoose(evil);
        // The expected refusal is the French template filled with the package's file name and the
        // member.
        const QString refused =
            value("UpgradeMemberOutside").arg("Evil.cross", "../../outside.bin");
        QCOMPARE(f.window->lastMessages(), QStringList{refused});
        QCOMPARE(f.window->findChild<QLabel*>("lblStatus")->text(), refused);
        test::saveScreenshot(*f.window, "TfrmUpgrade-FRANCAIS-refused");
        f.closeMessage();

        const auto spring = f.w.folder / "Spring.cross";
        package().writeTo(spring);
        f.checkAndChoose(spring);
        f.closeMessage();
        QVERIFY(f.step([&] { QTest::mouseClick(f.button("btn3"), Qt::LeftButton); }));
        // A finished load reports the French completion text.
        QCOMPARE(f.window->lastMessages(), QStringList{value("UpgradeComplete")});
        f.closeMessage();

        // No port given, none in the settings and none plugged in.
        f.window->setLinkSetupSource([&f](services::AppContext& context) {
            // With fixedPath reset and an empty port list there is no port to use, so the check
            // must say no port is known and name the tiaoping.ini it looked in.
            services::LinkSetup setup = services::linkSetupFrom(context);
            setup.portSelection.fixedPath.reset();
            setup.portFactory = f.ports.factory();
            setup.listPorts = [] { return std::vector<platform::SystemPort>{}; };
            return setup;
        });
        QVERIFY(f.step([&] { QTest::mouseClick(f.button("btn1"), Qt::LeftButton); }));
        const QString noPort =
            value("LinkPortNotKnown")
                .arg(QString::fromStdString((f.w.context.programFolder / "tiaoping.ini").string()));
        QVERIFY2(f.window->lastMessages().contains(noPort),
                 qPrintable(f.window->lastMessages().join('\n')));
        f.closeMessage();
    }

    void noStepStartsWhileAnotherJobHoldsTheLine() {
        UpgradeFixture f;
        // A send of the main window holds the worker.
        std::atomic<bool> sendMayEnd{false};
        services::LinkJobObserver sendObserver;
        // The worker is occupied by a job that does not end until sendMayEnd is set.
        QVERIFY(f.worker
                    .start({"send",
                            [&](services::LinkJobRun&) {
                                while (!sendMayEnd)
                                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                return services::JobOutcome{};
                            }},
                           sendObserver)
                    .ok());
        QTest::mouseClick(f.button("btn1"), Qt::LeftButton);
        // The check is refused at once: the window never goes busy and says another job holds the
        // line.
        QVERIFY(!f.window->busy());
        QCOMPARE(f.window->lastMessages().size(), 1);
        QVERIFY2(f.window->lastMessages().front().contains("another link job"),
                 qPrintable(f.window->lastMessages().join('\n')));
        QCOMPARE(f.line.opens(), 0); // the sign was not asked anything
        QVERIFY(f.button("btn1")->isEnabled());
        // The blocking job is released and awaited so the fixture's teardown does not meet a
        // running job.
        sendMayEnd = true;
        f.worker.wait();
        f.closeMessage();
    }

    void stopEndsTheLoadBetweenTwoBlocks() {
        UpgradeFixture f;
        const auto file = f.w.folder / "Spring.cross";
        package().writeTo(file);
        f.checkAndChoose(file);
        // Set only now so the hold falls on the load's second firmware block.
        f.holdSecondBlock = true;
        QSignalSpy finished(f.window.get(), &TfrmUpgrade::stepFinished);
        QTest::mouseClick(f.button("btn3"), Qt::LeftButton);
        // Waits until the sign is holding that block, so the stop lands while it is in flight.
        QTRY_VERIFY_WITH_TIMEOUT(f.holding, 10000);
        QVERIFY(f.button("btnStop")->isEnabled());
        QTest::mouseClick(f.button("btnStop"), Qt::LeftButton);
        // Stop disables itself at once, before the load has ended.
        QVERIFY(!f.button("btnStop")->isEnabled());
        // Releasing lets the held block's answer through so the load can notice the stop.
        f.release = true;
        QVERIFY(finished.wait(20000));
        // The block on its way was the last: no further firmware block, no animation; the
        // sign was told that the transfer ended.
        QCOMPARE(f.frames(link::kDataBlock), 2);
        QCOMPARE(f.frames(link::kEndTransfer), 1);
        QCOMPARE(f.frames(link::kAnimationBlock), 0);
        // pb1 stays below 100 for a stopped load.
        QVERIFY(f.window->findChild<QProgressBar*>("pb1")->value() < 100);
        QVERIFY2(f.window->lastMessages().join(' ').contains("stopped"),
                 qPrintable(f.window->lastMessages().join('\n')));
        QVERIFY(!f.button("btnStop")->isEnabled());
        f.closeMessage();
    }
};

QTEST_MAIN(TfrmUpgradeTest)
#include "TfrmUpgradeTest.moc"
