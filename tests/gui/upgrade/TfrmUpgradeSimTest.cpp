// The upgrade window over the serial line against the sign simulator, through the link
// worker: a firmware and animation package loaded into one sign, the images arriving whole.

#include "gui/upgrade/TfrmDataMonitorWnd.h"
#include "gui/upgrade/TfrmUpgrade.h"

#include "core/services/AppContext.h"
#include "core/services/LinkWorker.h"
#include "gui/support/Screenshot.h"
#include "support/TempDir.h"
#include "support/ZipBuilder.h"

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace halvane;
using namespace halvane::gui;

namespace {

// The sign the simulator plays and the Regedit file makes known.
constexpr const char* kSign = "LD010-0001";

// Byte i is i*13 plus seed, wrapped to a char: with seed 1 the bytes run 1, 14, 27, so shifted or
// dropped bytes show in the dump comparison.
std::string patterned(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 13 + static_cast<std::size_t>(seed));
    return bytes;
}

// An unreadable file gives an empty array, which then fails the comparison with the expected
// image.
QByteArray readAll(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TfrmUpgradeSimTest : public QObject {
    Q_OBJECT

  private slots:
    void loadsFirmwareAndAnimationIntoAnEmulatedSign() {
        test::TempDir dir;
        dir.write(std::string("home/Regedit/") + kSign + ".ini", "[system]\r\nusing=1\r\n");
        std::string firmware = patterned(3000, 1);
        firmware[4] = 0x19, firmware[5] = 0x08, firmware[6] = 0x26, firmware[7] = 0; // 6.3.00
        const std::string animation = patterned(980, 5);
        // The package holds the firmware image and one animation, each later compared byte for
        // byte with the simulator's dumps.
        test::ZipBuilder()
            .file("bin/LD0_190826.bin", firmware)
            .file("AnimData/3/LD0/3.txtbin", animation)
            .writeTo(dir / "Winter.cross");

        const QString folder = QString::fromStdString(dir.path().string());
        QProcess sim;
        // The simulator serves the link at folder/sign as this sign, and writes what it receives
        // under dumps.
        sim.start(QStringLiteral(HALVANE_SIM),
                  {"--link", folder + "/sign", "--sign", QString(kSign) + ",version=19041500",
                   "--instant", "--dump-dir", folder + "/dumps", "--log", folder + "/sim.log"});
        // Its first output line must start with "ready " before the program may open the link.
        QVERIFY(sim.waitForStarted(30000) && sim.waitForReadyRead(30000));
        QVERIFY(sim.readLine().startsWith("ready "));

        halvane::app::SystemClock clock;
        halvane::services::AppContext context(dir / "home", clock);
        // The fixed path sends the worker straight to the simulator's link rather than a listed
        // port.
        context.portSelection.fixedPath = (dir / "sign").string();
        services::LinkWorker worker;
        TfrmUpgrade window(context, worker);
        window.resize(760, 460);
        window.show();
        auto* list = window.findChild<QTreeWidget*>("lv1");
        // The spy is made before the step starts so a finish signalled at once is not missed; a
        // step has up to 120 seconds.
        const auto step = [&](const std::function<void()>& start) {
            QSignalSpy finished(&window, &TfrmUpgrade::stepFinished);
            start();
            return finished.wait(120000);
        };
        QVERIFY(step(
            [&] { QTest::mouseClick(window.findChild<QPushButton*>("btn1"), Qt::LeftButton); }));
        // The version passed to the simulator is read back and shown in column 1.
        QCOMPARE(list->topLevelItem(0)->text(1), "6.2.20 190415");
        QVERIFY(step([&] {
            window.choosePackageFile(QString::fromStdString((dir / "Winter.cross").string()));
        }));
        QCOMPARE(list->topLevelItem(0)->text(3), "YES");

        QSignalSpy quit(&window, &TfrmUpgrade::quitRequested);
        QVERIFY(step(
            [&] { QTest::mouseClick(window.findChild<QPushButton*>("btn3"), Qt::LeftButton); }));
        QCOMPARE(window.lastMessages(), QStringList{"THE UPGRADE IS COMPLETE!"});
        QCOMPARE(window.findChild<QProgressBar*>("pb1")->value(), 100);
        // The monitor shows the frames that went to the sign and its answers.
        QVERIFY(window.dataMonitor().text().contains("Send===>> 7E"));
        QVERIFY(window.dataMonitor().text().contains("Recv<<=== 7E"));
        // The load must not ask the window to quit.
        QCOMPARE(quit.size(), 0);
        test::saveScreenshot(window, "TfrmUpgrade-sim");
        for (auto* box : window.findChildren<QMessageBox*>("UpgradeMessage"))
            box->close();

        // The simulator is stopped and awaited before the dumps are read.
        sim.terminate();
        QVERIFY(sim.waitForFinished(30000));
        QCOMPARE(readAll(dir / "dumps" / kSign / "firmware.bin"),
                 QByteArray::fromStdString(firmware));
        QCOMPARE(readAll(dir / "dumps" / kSign / "animation-3.bin"),
                 QByteArray::fromStdString(animation));
    }
};

QTEST_MAIN(TfrmUpgradeSimTest)
#include "TfrmUpgradeSimTest.moc"
