// The upgrade window against a scripted sign: a firmware and animation package loaded to one
// sign with its progress and the data monitor, a hostile package refused with the member
// named, and a load stopped between two blocks.

#include "gui/upgrade/TfrmUpgrade.h"
#include "gui/upgrade/TfrmDataMonitorWnd.h"

#include "core/link/upgrade/UpgradeLink.h"
#include "gui/schedule/ScheduleWindowTestSupport.h"
#include "gui/support/Screenshot.h"
#include "support/ZipBuilder.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <mutex>

using namespace halvane;
using namespace halvane::gui;
using halvane::test::WindowContext;
using halvane::test::ZipBuilder;

namespace {

constexpr const char *kSign = "LD010-0001";

// A sign of release 6.2.20 190415 that accepts every block. With `holdSecondBlock` the second
// firmware block waits until the test lets it go.
class ScriptedSign : public upgrade::UpgradeLink {
  public:
    std::mutex mutex;
    std::vector<std::uint8_t> commands;
    std::atomic<bool> holdSecondBlock{false};
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};

    void selectPortFor(const std::string &) override {}
    std::optional<double> queryVersion(const std::string &serial) override {
        if (serial != kSign)
            return std::nullopt;
        return 190415.0;
    }
    bool sendEscaped(const std::string &, std::uint8_t command, const upgrade::Bytes &) override {
        int firmwareBlocks = 0;
        {
            std::lock_guard lock(mutex);
            commands.push_back(command);
            for (auto c : commands)
                firmwareBlocks += c == upgrade::kFirmwareBlock;
        }
        if (command == upgrade::kFirmwareBlock && firmwareBlocks == 2 && holdSecondBlock) {
            holding = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool writeServiceSettings(const std::string &, const std::array<std::uint8_t, 4> &) override {
        return true;
    }
    std::size_t escapedFrameSize(const std::string &, std::uint8_t,
                                 const upgrade::Bytes &data) const override {
        return data.size() + 16;
    }
    int count(std::uint8_t command) {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count(commands.begin(), commands.end(), command));
    }
};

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

struct UpgradeFixture {
    WindowContext w;
    ScriptedSign *sign = nullptr;
    std::unique_ptr<TfrmUpgrade> window;

    UpgradeFixture() {
        w.folder.write(std::string("Regedit/") + kSign + ".ini", "[system]\r\nusing=1\r\n");
        window = std::make_unique<TfrmUpgrade>(w.context);
        window->setLinkFactory([this](AppContext &, link::JobObserver &, std::stop_token) {
            auto link = std::make_unique<ScriptedSign>();
            sign = link.get();
            return link;
        });
        window->resize(760, 460);
        window->show();
    }
    bool step(const std::function<void()> &start) {
        QSignalSpy finished(window.get(), &TfrmUpgrade::stepFinished);
        start();
        return finished.wait(20000);
    }
    QTreeWidgetItem *row() { return window->findChild<QTreeWidget *>("lv1")->topLevelItem(0); }
    QPushButton *button(const char *name) { return window->findChild<QPushButton *>(name); }
    void closeMessage() {
        for (auto *box : window->findChildren<QMessageBox *>("UpgradeMessage"))
            box->close();
    }
    void checkAndChoose(const std::filesystem::path &file) {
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
        QCOMPARE(f.row()->text(2), "6.3.00 190826");
        QCOMPARE(f.row()->text(3), "YES");
        QVERIFY(f.button("btn3")->isEnabled());
        test::saveScreenshot(*f.window, "TfrmUpgrade");

        QVERIFY(f.step([&] { QTest::mouseClick(f.button("btn3"), Qt::LeftButton); }));
        QCOMPARE(f.window->lastMessages(), QStringList{"THE UPGRADE IS COMPLETE!"});
        QCOMPARE(f.window->findChild<QProgressBar *>("pb1")->value(), 100);
        auto *signBar = qobject_cast<QProgressBar *>(
            f.window->findChild<QTreeWidget *>("lv1")->itemWidget(f.row(), 4));
        QVERIFY(signBar);
        QCOMPARE(signBar->value(), 100);
        // 2041 bytes: three firmware blocks between begin and end, then the animation block.
        QCOMPARE(f.sign->count(upgrade::kBeginTransfer), 1);
        QCOMPARE(f.sign->count(upgrade::kFirmwareBlock), 3);
        QCOMPARE(f.sign->count(upgrade::kEndTransfer), 1);
        QCOMPARE(f.sign->count(upgrade::kAnimationBlock), 1);
        TfrmDataMonitorWnd &monitor = f.window->dataMonitor();
        QVERIFY(monitor.isVisible());
        QCOMPARE(monitor.lineCount(), 4);
        QVERIFY2(monitor.text().contains("Send===>>"), qPrintable(monitor.text()));
        test::saveScreenshot(*f.window, "TfrmUpgrade-loaded");
        test::saveScreenshot(monitor, "TfrmDataMonitorWnd");
        f.closeMessage();
    }

    void aHostilePackageIsRefusedWithTheMemberNamed() {
        UpgradeFixture f;
        const auto file = f.w.folder / "Evil.cross";
        ZipBuilder()
            .file("bin/LD0_190826.bin", firmware(64))
            .file("../../outside.bin", "x")
            .writtenByHand()
            .writeTo(file);
        f.checkAndChoose(file);
        QVERIFY(!f.window->lastMessages().isEmpty());
        QVERIFY2(f.window->lastMessages().front().contains("../../outside.bin"),
                 qPrintable(f.window->lastMessages().join('\n')));
        QVERIFY(f.window->findChild<QLineEdit *>("Edit1")->text().isEmpty());
        QVERIFY(!f.button("btn3")->isEnabled());
        QVERIFY(!std::filesystem::exists(f.w.folder / "outside.bin"));
        test::saveScreenshot(*f.window, "TfrmUpgrade-refused");
        f.closeMessage();
    }

    void noStepStartsWhileTheLineIsTaken() {
        UpgradeFixture f;
        f.window->setLinkBusyCheck(
            [] { return std::optional<std::string>("A send to the signs is running."); });
        QTest::mouseClick(f.button("btn1"), Qt::LeftButton);
        QVERIFY(!f.window->busy());
        QCOMPARE(f.window->lastMessages(), QStringList{"A send to the signs is running."});
        QVERIFY(f.sign == nullptr); // no exchange with the sign was even prepared
        f.closeMessage();
    }

    void stopEndsTheLoadBetweenTwoBlocks() {
        UpgradeFixture f;
        const auto file = f.w.folder / "Spring.cross";
        package().writeTo(file);
        f.checkAndChoose(file);
        f.sign->holdSecondBlock = true;
        QSignalSpy finished(f.window.get(), &TfrmUpgrade::stepFinished);
        QTest::mouseClick(f.button("btn3"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.sign->holding, 10000);
        QVERIFY(f.button("btnStop")->isEnabled());
        QTest::mouseClick(f.button("btnStop"), Qt::LeftButton);
        f.sign->release = true;
        QVERIFY(finished.wait(20000));
        // The block on its way was the last: no further firmware block, no animation.
        QCOMPARE(f.sign->count(upgrade::kFirmwareBlock), 2);
        QCOMPARE(f.sign->count(upgrade::kAnimationBlock), 0);
        QVERIFY2(f.window->lastMessages().join(' ').contains("stopped"),
                 qPrintable(f.window->lastMessages().join('\n')));
        QVERIFY(!f.button("btnStop")->isEnabled());
        f.closeMessage();
    }
};

QTEST_MAIN(TfrmUpgradeTest)
#include "TfrmUpgradeTest.moc"
