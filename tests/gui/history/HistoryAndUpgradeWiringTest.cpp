// The history and upgrade windows as the shell builds them: created once at start-up in their
// place of the table, opened by the main menu's "History" and "UPGRADE", the messages handed
// to the main window carried out by the history window, and a restored entry's signs offered
// to the next device selection.

#include "gui/support/AppFixture.h"
#include "gui/support/Screenshot.h"

#include "core/program/HistoryStore.h"
#include "gui/history/TfrmHistory.h"
#include "gui/sendflow/SendFlow.h"
#include "gui/upgrade/TfrmDataMonitorWnd.h"
#include "gui/upgrade/TfrmUpgrade.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace halvane;

namespace {

// One special program of three rows sent to two signs.
std::int64_t recordSpecialProgram(const std::filesystem::path& folder) {
    halvane::app::VirtualClock clock(halvane::app::LocalTime{2026, 12, 16, 18, 3, 0, 3});
    auto store = std::move(halvane::program::HistoryStore::open(folder, clock)).value();
    halvane::program::HistoryEntryInput in;
    in.type = halvane::program::HistoryEntryType::SpecialProgram;
    in.name = "Programme de garde";
    in.signs = {"LD010-0001", "LD010-0002"};
    in.bright = 2;
    in.specialSchedule = "10-03-203011-03-203012-03-203013-03-203014-03-203015-03-2030"
                         "080020000800200008002000"
                         "010";
    for (int i = 0; i < 3; ++i) {
        halvane::program::ProjectRecord r;
        r.index = std::to_string(i);
        r.caption = "Garde " + std::to_string(i + 1);
        r.name = "7";
        r.time = "0";
        r.date_time = std::string(28, '0');
        r.dates = "NO";
        r.datee = "NO";
        in.program.push_back(r);
    }
    const auto id = store->recordEntry(in);
    if (!id.ok())
        qFatal("recording a history entry failed: %s", id.error().message.c_str());
    return id->id;
}

} // namespace

class HistoryAndUpgradeWiringTest : public QObject {
    Q_OBJECT

  private slots:
    void theMenuEntriesOpenTheWindowsCreatedAtStartUp() {
        test::AppFixture f({"LD010-0001", "LD010-0002"});
        // In the start-up order: the history window, its sign list, the upgrade window and
        // its data monitor; the history database has no window of its own.
        const QStringList& created = f.windows.created;
        QVERIFY(created.indexOf("TfrmHistory") > created.indexOf("TfrmAskOpen"));
        QVERIFY(created.indexOf("TForm3") > created.indexOf("TfrmHistory"));
        QVERIFY(created.indexOf("TfrmUpgrade") > created.indexOf("TForm3"));
        QCOMPARE(created.indexOf("TfrmDataMonitorWnd"), created.indexOf("TfrmUpgrade") + 1);
        QVERIFY(created.indexOf("TfrmImageViewer") > created.indexOf("TfrmDataMonitorWnd"));
        QVERIFY(f.windows.coreRoles.contains("TDataModule1"));
        auto* upgrade = f.windows.get<gui::TfrmUpgrade>("TfrmUpgrade");
        QCOMPARE(f.windows.find("TfrmDataMonitorWnd"), &upgrade->dataMonitor());
        for (const char* name : {"TfrmHistory", "TForm3", "TfrmUpgrade", "TfrmDataMonitorWnd"})
            QVERIFY2(f.windows.find(name)->isHidden(), name);

        auto* history = f.windows.find("TfrmHistory");
        auto* historyEntry = f.child<QAction>("mnuHistory");
        QVERIFY(historyEntry->isEnabled());
        historyEntry->trigger();
        QVERIFY(history->isVisible());
        history->resize(1000, 540);
        test::saveScreenshot(*history, "TfrmHistory-fromMenu");
        history->close();

        auto* upgradeEntry = f.child<QAction>("mnuUpgrade");
        QVERIFY(upgradeEntry->isEnabled());
        upgradeEntry->trigger();
        QVERIFY(upgrade->isVisible());
        QVERIFY(upgrade->isModal());
        // One row per known sign, waiting for the check.
        auto* list = upgrade->findChild<QTreeWidget*>("lv1");
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(1)->text(0), "LD010-0002");
        test::saveScreenshot(*upgrade, "TfrmUpgrade-fromMenu");
        upgrade->close();
        QVERIFY(!upgrade->isVisible());
    }

    void aMessageToTheMainWindowRestoresThroughTheHistoryWindow() {
        test::AppFixture f({"LD010-0001", "LD010-0002"});
        const std::int64_t id = recordSpecialProgram(f.folder());
        QSignalSpy handled(&f.main(), &gui::Ttpform::shellMessageHandled);

        f.main().handleShellMessage("CurrenShow1");
        QCOMPARE(handled.size(), 1);
        QCOMPARE(handled.at(0).at(1).toString(),
                 QStringLiteral("history window, Button3: restored the special program of entry "
                                "%1 (3 row(s))")
                     .arg(id));
        // The main window shows the restored program in its special list.
        QCOMPARE(f.app().specialProgram.workingCount(), 3);
        QCOMPARE(f.captions("ListView3").size(), 3);
        // The next send's device selection offers the entry's signs.
        QCOMPARE(f.main().sendFlow().session().offeredSigns(),
                 std::optional<std::vector<std::string>>({"LD010-0001", "LD010-0002"}));

        f.main().handleShellMessage("Hello");
        QCOMPARE(handled.at(1).at(1).toString(), QStringLiteral("ignored"));
        f.main().handleShellMessage("HistoryShow");
        QCOMPARE(handled.at(2).at(1).toString(), QStringLiteral("history window"));
        auto* history = f.windows.find("TfrmHistory");
        QVERIFY(history->isVisible());
        // Showing the history window again clears the mark: the profiles are offered again.
        QVERIFY(!f.main().sendFlow().session().offeredSigns());
        history->close();
    }
};

QTEST_MAIN(HistoryAndUpgradeWiringTest)
#include "HistoryAndUpgradeWiringTest.moc"
