// The history window: the shell's three messages, replaying an entry into the editor and the
// settings, delete-all asking first, importing an old history, and pictures of the windows.

#include "gui/history/TfrmHistory.h"
#include "gui/history/TForm3.h"

#include "core/i18n/LanguageFiles.h"
#include "core/program/HistoryStore.h"
#include "core/schedule/SpecialPeriods.h"
#include "core/schedule/SpecialPeriodsSettings.h"
#include "gui/language/LanguageApplier.h"
#include "gui/schedule/ScheduleWindowTestSupport.h"
#include "gui/support/Screenshot.h"
#include "support/ResultText.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <map>

namespace halvane::test {
// The Bianhao of a recorded entry.
inline std::int64_t valueOf(const Result<program::RecordedEntry>& result) {
    // Callers check ok() before calling this, as the fixture's record lambda does, so only the id
    // of an entry that was really recorded is read.
    return result.value().id;
}
} // namespace halvane::test
using halvane::test::errorText;
using halvane::test::valueOf;

using namespace halvane;
using namespace halvane::gui;
using halvane::test::WindowContext;

namespace {

// The fixture stores this special-period text in every entry, and the expected settings are
// derived by parsing this same text, so the replay checks compare against exactly what the stored
// entry holds.
const std::string kEntrySpecial = "10-03-203011-03-203012-03-203013-03-203014-03-203015-03-2030"
                                  "080020000800200008002000"
                                  "010";

// Builds n program rows with indices "0" to "n-1" and numbered captions: programRows(3, "Garde")
// gives "Garde 1", "Garde 2" and "Garde 3". These counts are the workingCount values the restore
// checks expect.
std::vector<halvane::program::ProjectRecord> programRows(int n, const std::string& caption) {
    std::vector<halvane::program::ProjectRecord> rows(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& r = rows[static_cast<std::size_t>(i)];
        r.index = std::to_string(i);
        r.caption = caption + " " + std::to_string(i + 1);
        r.name = "7";
        r.time = "0";
        r.date_time = std::string(28, '0');
        r.dates = "NO";
        r.datee = "NO";
    }
    return rows;
}

// A history with a clock setting, a normal program (2 rows) and a special program (3 rows)
// sent to two signs, a minute apart.
struct HistoryFixture {
    // Supplies the program folder, clock, settings and temporary folder that the store and the
    // windows under test share.
    WindowContext w;
    // These stay zero until the constructor records the three entries.
    std::int64_t clockId = 0, normalId = 0, specialId = 0;

    HistoryFixture() {
        // The store is opened with w.clock, so each recordEntry takes the time that setLocal sets
        // just before it.
        auto store = halvane::program::HistoryStore::open(w.context.programFolder, w.clock).value();
        const auto record = [&](halvane::program::HistoryEntryType type, const std::string& name,
                                int minute) {
            // Minutes 1, 2 and 3 put the clock entry oldest and the special program newest. The
            // newest-first grid checks rely on this order.
            w.clock.setLocal(halvane::app::LocalTime{2026, 12, 16, 18, minute, 0, 3});
            halvane::program::HistoryEntryInput in;
            in.type = type;
            in.name = name;
            in.signs = {"LD010-0001", "LD010-0002"};
            // The flag is set for the special program only.
            in.isyesorno = type == halvane::program::HistoryEntryType::SpecialProgram;
            in.bright = 3;
            in.brightAuto = 0;
            // Seven identical day blocks followed by one trailing block. Every entry carries the
            // same normal schedule.
            for (int day = 0; day < 7; ++day)
                in.normalSchedule += "0800120014001900";
            in.normalSchedule += "1010101"
                                 "1"
                                 "2000"
                                 "0700";
            in.specialSchedule = kEntrySpecial;
            // A clock entry gets no rows. The normal program gets 2 rows and the special program
            // 3, matching the counts checked after a restore.
            if (type == halvane::program::HistoryEntryType::NormalProgram)
                in.program = programRows(2, "Ouvert");
            if (type == halvane::program::HistoryEntryType::SpecialProgram)
                in.program = programRows(3, "Garde");
            auto id = store->recordEntry(in);
            // qFatal stops the whole test run, so no check can run against an entry that was never
            // recorded.
            if (!id.ok())
                qFatal("recording a history entry failed: %s", errorText(id).c_str());
            return valueOf(id);
        };
        clockId = record(halvane::program::HistoryEntryType::Clock, "SET TIME", 1);
        normalId = record(halvane::program::HistoryEntryType::NormalProgram, "Programme normal", 2);
        specialId =
            record(halvane::program::HistoryEntryType::SpecialProgram, "Programme de garde", 3);
        // Gives the special entry one success and one failure, so the details pane has a failed
        // sign to explain for LD010-0002.
        store->InsertOutcomes(specialId, {{"LD010-0001", "succeeded", "", ""},
                                          {"LD010-0002", "failed", "upload", "AnswerError"}});
    }
    // For every key the parsed periods would write, reads what the settings hold now, or
    // "<missing>" when the key is absent. Comparing this map with expectedSpecialSettings shows
    // whether a replay wrote the periods.
    std::map<std::string, std::string> specialSettings() const {
        std::map<std::string, std::string> v;
        for (const auto& [section, key, value] :
             specialPeriodSettingValues(std::get<halvane::schedule::SpecialPeriods>(
                 halvane::schedule::readSpecialPeriodText(kEntrySpecial))))
            v[key] = w.context.settings.getString(section, key, "<missing>");
        return v;
    }
    // Holds the same keys as specialSettings, but with the values the parsed periods carry rather
    // than what the settings hold.
    std::map<std::string, std::string> expectedSpecialSettings() const {
        std::map<std::string, std::string> v;
        for (const auto& [section, key, value] :
             specialPeriodSettingValues(std::get<halvane::schedule::SpecialPeriods>(
                 halvane::schedule::readSpecialPeriodText(kEntrySpecial))))
            v[key] = value;
        return v;
    }
};

QTableWidget* grid(TfrmHistory& window) {
    return window.findChild<QTableWidget*>("dbgrd1");
}

// Returns the first visible box with that object name and skips hidden ones, so a box from an
// earlier click that is no longer shown is not returned. Returns nullptr when none is open, which
// the callers' QVERIFY catches.
QMessageBox* openBox(QWidget& window, const QString& name) {
    for (auto* box : window.findChildren<QMessageBox*>(name))
        if (box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class TfrmHistoryTest : public QObject {
    Q_OBJECT

  private slots:
    void listsEntriesNewestFirstWithKindSignsAndDetails() {
        HistoryFixture f;
        TfrmHistory window(f.w.context);
        window.resize(1000, 540);
        window.show();
        QCOMPARE(grid(window)->rowCount(), 3);
        // Row 0 is the newest entry, the special program recorded at minute 3.
        QCOMPARE(window.entryAt(0), std::optional<std::int64_t>(f.specialId));
        QCOMPARE(grid(window)->item(0, TfrmHistory::KindColumn)->text(), "Special program");
        QCOMPARE(grid(window)->item(0, TfrmHistory::SignsColumn)->text(), "LD010-0001, LD010-0002");
        QCOMPARE(grid(window)->item(2, TfrmHistory::NameColumn)->text(), "SET TIME");
        // Sorting by the date column turns the order round.
        grid(window)->sortItems(TfrmHistory::DateColumn, Qt::AscendingOrder);
        // In ascending date order the minute-1 clock entry comes first.
        QCOMPARE(window.entryAt(0), std::optional<std::int64_t>(f.clockId));
        // Puts the newest-first order back before the details check and the screenshot.
        grid(window)->sortItems(TfrmHistory::DateColumn, Qt::DescendingOrder);

        QVERIFY(window.selectEntry(f.specialId));
        const QString details = window.findChild<QPlainTextEdit*>("mmoDetail")->toPlainText();
        // The failed upload of the second sign is shown as a translated reason, not as the stored
        // "AnswerError" code.
        QVERIFY2(details.contains("LD010-0002") && details.contains("Program: 3 row(s)") &&
                     details.contains("Special periods") &&
                     details.contains(
                         "LD010-0002: failed at program (COMMUNICATION FAILED! Check the link "
                         "to the cross.)"),
                 qPrintable(details));
        test::saveScreenshot(window, "TfrmHistory");

        TForm3 form3;
        test::saveScreenshot(form3, "TForm3");
    }

    // The headings, kinds and details are composed by the window: a language applied while it
    // is shown changes them at once, to that language's texts.
    void theGridAndDetailsFollowTheLanguage() {
        HistoryFixture f;
        const std::filesystem::path installed =
            std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language";
        // Copies the shipped language files into the program folder, where both the applier and
        // LanguageFile::load look for them.
        std::filesystem::copy(installed, halvane::i18n::languageFolder(f.w.context.programFolder));
        TfrmHistory window(f.w.context);
        LanguageApplier applier(f.w.context.programFolder, f.w.context.messageTexts);
        applier.addWindow(&window);
        connect(&applier, &LanguageApplier::languageApplied, &window,
                &TfrmHistory::languageApplied);
        window.resize(1000, 540);
        window.show();
        QVERIFY(window.selectEntry(f.specialId));
        // French comes back after English, so the texts must change again and not only on the
        // first language applied.
        for (const char* name : {"FRANCAIS", "ENGLISH", "FRANCAIS"}) {
            // A falsy result from applyToAllWindows means the language was applied.
            QVERIFY(!applier.applyToAllWindows(name));
            const halvane::i18n::LanguageFile language = halvane::i18n::LanguageFile::load(
                halvane::i18n::languageFolder(f.w.context.programFolder), name);
            const auto value = [&](const char* key) {
                return QString::fromStdString(*language.document().value("NewMessage", key));
            };
            const QStringList expected = {value("HISTORYTIME"), value("HistoryKind"),
                                          value("HistorySigns"), value("HISTORYNAME")};
            QStringList shown;
            for (int column = 0; column < TfrmHistory::ColumnCount; ++column)
                shown << grid(window)->horizontalHeaderItem(column)->text();
            QCOMPARE(shown, expected);
            QCOMPARE(grid(window)->item(0, TfrmHistory::KindColumn)->text(),
                     value("HistoryKindSpecial"));
            // The selected row still holds the special entry after the grid is rebuilt in the new
            // language.
            QCOMPARE(window.entryAt(grid(window)->currentRow()),
                     std::optional<std::int64_t>(f.specialId));
            const QString details = window.findChild<QPlainTextEdit*>("mmoDetail")->toPlainText();
            // Fills %1 with 3 and looks only for the text before %2, so whatever the window puts
            // in %2 does not matter. A text without %2 gives indexOf -1, and left(-1) returns the
            // whole text.
            const QString rows = value("HistoryProgramRows").arg("3");
            QVERIFY2(details.contains(value("HistoryResult")) &&
                         details.contains(rows.left(rows.indexOf("%2"))),
                     qPrintable(details));
        }
        // The loop ends on French, whose Kind heading is "Type".
        QCOMPARE(grid(window)->horizontalHeaderItem(TfrmHistory::KindColumn)->text(), "Type");
        test::saveScreenshot(window, "TfrmHistory-FRANCAIS");
    }

    void replayingASpecialProgramEntryRestoresItsSpecialPeriodsAndAsksForTheSend() {
        HistoryFixture f;
        TfrmHistory window(f.w.context);
        QSignalSpy replayed(&window, &TfrmHistory::programReplayed);
        QSignalSpy send(&window, &TfrmHistory::sendRequested);
        window.show();
        // Checks first that the settings differ, so the equality after the click proves the replay
        // wrote them.
        QVERIFY(f.specialSettings() != f.expectedSpecialSettings());
        QVERIFY(window.selectEntry(f.specialId));
        QTest::mouseClick(window.findChild<QPushButton*>("btn1"), Qt::LeftButton);

        QCOMPARE(f.specialSettings(), f.expectedSpecialSettings());
        QCOMPARE(send.size(), 1);
        // The send offered after a replay is a full send of the special program, limited to the
        // entry's two signs.
        const auto offered = send.at(0).at(0).value<halvane::services::OfferedSend>();
        QCOMPARE(offered.kind, halvane::app::SendJobKind::Full);
        QVERIFY(offered.specialProgram);
        QCOMPARE(replayed.size(), 1);
        QCOMPARE(replayed.at(0).at(0).toInt(), int(halvane::program::kSpecialProgram));
        // The replay also makes the special program the active one in the shared context.
        QCOMPARE(f.w.context.ActiveProgram, int(halvane::program::kSpecialProgram));
        QVERIFY2(window.findChild<QLabel*>("lblStatus")->text().isEmpty(),
                 qPrintable(window.findChild<QLabel*>("lblStatus")->text()));
        QCOMPARE(f.w.context.specialProgram.workingCount(), 3);
        // The next device selection offers the entry's signs.
        QCOMPARE(offered.signs, (std::vector<std::string>{"LD010-0001", "LD010-0002"}));
        // The window hides itself once it has handed the replay on.
        QVERIFY(window.isHidden());
    }

    void theShellMessagesShowTheWindowAndRestoreTheCurrentPrograms() {
        HistoryFixture f;
        TfrmHistory window(f.w.context);
        QSignalSpy replayed(&window, &TfrmHistory::programReplayed);
        QSignalSpy send(&window, &TfrmHistory::sendRequested);

        QVERIFY(window.handleShellMessage("HistoryShow"));
        QVERIFY(window.isVisible());
        QCOMPARE(replayed.size(), 0);
        window.hide();

        // Nothing for texts that mean none of them.
        QVERIFY(!window.handleShellMessage("CurrenShowx"));
        QVERIFY(!window.handleShellMessage("Hello"));
        QVERIFY(window.isHidden());

        // CurrenShow1: the newest special program; the normal one is emptied first.
        f.w.context.normalProgram.clearItems();
        QCOMPARE(window.handleShellMessage("CurrenShow1"),
                 std::optional<QString>(
                     QStringLiteral("history window, Button3: restored the special program of "
                                    "entry %1 (3 row(s))")
                         .arg(f.specialId)));
        QCOMPARE(f.w.context.specialProgram.workingCount(), 3);
        QCOMPARE(f.specialSettings(), f.expectedSpecialSettings());
        QVERIFY(window.isHidden());

        // CurrenShow0: the newest normal program; the special one is emptied.
        QVERIFY(window.handleShellMessage("CurrenShow0"));
        QCOMPARE(f.w.context.normalProgram.workingCount(), 2);
        QCOMPARE(f.w.context.specialProgram.workingCount(), 0);

        // ProgramShow: both, normal first, then special.
        replayed.clear();
        QVERIFY(window.handleShellMessage("ProgramShow"));
        QCOMPARE(f.w.context.normalProgram.workingCount(), 2);
        QCOMPARE(f.w.context.specialProgram.workingCount(), 3);
        QCOMPARE(replayed.size(), 2);
        QCOMPARE(replayed.at(0).at(0).toInt(), int(halvane::program::kNormalProgram));
        QCOMPARE(replayed.at(1).at(0).toInt(), int(halvane::program::kSpecialProgram));
        // Restoring never starts a send.
        QCOMPARE(send.size(), 0);
    }

    void deleteAllAsksFirst() {
        HistoryFixture f;
        TfrmHistory window(f.w.context);
        window.resize(1000, 540);
        window.show();
        auto* deleteAll = window.findChild<QPushButton*>("btnBitBtn3");

        // The first click is answered No. The rows and the temp/2.db file must both survive.
        QTest::mouseClick(deleteAll, Qt::LeftButton);
        QMessageBox* question = openBox(window, "DeleteAllQuestion");
        QVERIFY(question);
        test::saveScreenshot(*question, "TfrmHistory-deleteAllQuestion");
        QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
        QCOMPARE(grid(window)->rowCount(), 3);
        QVERIFY(std::filesystem::exists(f.w.folder / "temp" / "2.db"));

        QTest::mouseClick(deleteAll, Qt::LeftButton);
        question = openBox(window, "DeleteAllQuestion");
        QVERIFY(question);
        // Answering Yes empties the grid and removes temp/2.db. With no entry left, the replay
        // button btn1 is disabled.
        QTest::mouseClick(question->button(QMessageBox::Yes), Qt::LeftButton);
        QCOMPARE(grid(window)->rowCount(), 0);
        QVERIFY(!std::filesystem::exists(f.w.folder / "temp" / "2.db"));
        QVERIFY(!window.findChild<QPushButton*>("btn1")->isEnabled());
        test::saveScreenshot(window, "TfrmHistory-empty");
    }

    void aFileThatIsNotAnAccessDatabaseIsRefusedWithItsName() {
        HistoryFixture f;
        TfrmHistory window(f.w.context);
        window.resize(1000, 540);
        window.show();
        // 4096 bytes of 'x' make a file that only has the name of an old history. The window must
        // refuse it, name its path and keep the three existing rows.
        const auto fake = f.w.folder.write("old/history.mdb", std::string(4096, 'x'));
        window.importFile(QString::fromStdString(fake.string()));
        QMessageBox* result = openBox(window, "ImportResult");
        QVERIFY(result);
        QVERIFY2(result->text().contains(QString::fromStdString(fake.string())),
                 qPrintable(result->text()));
        QCOMPARE(grid(window)->rowCount(), 3);
        test::saveScreenshot(window, "TfrmHistory-importRefused");
        // Closes the result box so the window is left without an open message.
        result->close();
    }
};

QTEST_MAIN(TfrmHistoryTest)
#include "TfrmHistoryTest.moc"
