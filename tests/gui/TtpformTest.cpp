// The main window driven by objectName: start, kind buttons, OK, lists, the limits of the two
// programs, renumbering, moves, the five-by-seven key rules, the opening-hours warning, saving
// and reopening, closing; with pictures of the window empty, editing and previewing.

#include "gui/support/AppFixture.h"
#include "gui/support/Screenshot.h"

#include "gui/CrossPreview.h"
#include "gui/sendflow/SendFlow.h"

#include "core/animations/AnimationCatalogue.h"
#include "core/render/PreviewEngine.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <vector>

using halvane::test::AppFixture;

namespace {

// Counts the lit LEDs in rows 16 to 31 and columns 0 to 47 of the preview, 768 positions in all.
// Tests compare this count with a threshold to tell that something is drawn on the bar.
int litBarLeds(halvane::gui::CrossPreview& cross) {
    int lit = 0;
    for (int r = 16; r < 32; ++r)
        for (int c = 0; c < 48; ++c)
            lit += cross.lit(c, r) ? 1 : 0;
    return lit;
}

// Which LEDs of the horizontal bar are lit, to tell two pictures apart.
std::vector<bool> barPicture(const halvane::gui::CrossPreview& cross) {
    std::vector<bool> leds;
    // The LEDs are listed row by row, starting at row 16, over the same 768 cells as litBarLeds,
    // so two vectors can be compared position by position.
    for (int r = 16; r < 32; ++r)
        for (int c = 0; c < 48; ++c)
            leds.push_back(cross.lit(c, r));
    return leds;
}

// Types text key by key, accented letters included (QTest::keyClicks takes ASCII only).
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // ASCII letters and digits send their upper-case key code, as a keyboard would. Anything
        // else, such as é or '/', is sent as Key_unknown with only its text, and the widget's own
        // input rules then accept it or drop it.
        const int key = c.isLetterOrNumber() && c.unicode() < 0x80 ? c.toUpper().unicode()
                                                                   : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // sendEvent delivers the event at once, so the widget holds the text as soon as this loop
        // ends.
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// The animation kind button pressed without the mouse: one animation row (a left mouse press
// opens the animation selection instead).
void addAnimationRow(AppFixture& f) {
    auto* button = f.child<QPushButton>("btn1");
    // QVERIFY leaves only this helper on failure, but the calling test is still marked as failed.
    QVERIFY(button && button->isEnabled());
    // click() emits clicked without any mouse press, which is the path that adds the row.
    button->click();
}

} // namespace

// Each test builds its own AppFixture and reaches widgets by objectName through f.child and
// f.click, so renaming a widget makes these tests fail.
class TtpformTest : public QObject {
    Q_OBJECT

  private slots:
    void startsEmptyWithItsShell() {
        AppFixture f;
        QCOMPARE(f.main().windowTitle(), QStringLiteral("ORVENNA LED CROSS"));
        // Before any program is chosen, all six kind buttons and OK are disabled. The other tests
        // enable them by clicking btn11 or btn12 first.
        for (const char* kind : {"btn1", "btn2", "btn3", "btn4", "btn5", "btn6", "OK"})
            QVERIFY2(!f.child<QPushButton>(kind)->isEnabled(), kind);
        // The history and upgrade windows are in the table: their menu items are available.
        QVERIFY(f.child<QAction>("mnuHistory") && f.child<QAction>("mnuHistory")->isEnabled());
        QVERIFY(f.child<QAction>("mnuUpgrade") && f.child<QAction>("mnuUpgrade")->isEnabled());
        // The port dialog belongs to the send flow and is always available.
        QVERIFY(f.child<QAction>("mnuPortCom")->isEnabled());
        QVERIFY(f.child<QAction>("BrightMenu")->isEnabled()); // the schedule windows are in
        QVERIFY(f.child<QAction>("mnuDelete")->isEnabled());
        QVERIFY(f.child<QAction>("mnuFAQ")->isEnabled());
        // The seeded folder holds 1.bmp at start-up. closingRemovesTheTemporaryBitmaps checks that
        // it is gone after close.
        QVERIFY(std::filesystem::exists(f.folder() / "1.bmp"));
        // Written at creation: the font needs no installing, the renderer loads aa.ttf itself.
        QCOMPARE(f.app().settings.getInt("system", "font", 0), 1);
        // Both values are read with a default of 0, so a 1 proves they were written at start-up.
        QCOMPARE(f.app().settings.getInt("system", "Aministrator", 0), 1);
        // The start-up order of the table, the built windows first in it.
        QCOMPARE(f.windows.created.first(), QStringLiteral("Ttpform"));
        QVERIFY(f.windows.created.indexOf(QStringLiteral("TFormStyle")) <
                f.windows.created.indexOf(QStringLiteral("TnameForm")));
        QVERIFY(f.windows.created.indexOf(QStringLiteral("TfrmHistory")) <
                f.windows.created.indexOf(QStringLiteral("TfrmUpgrade")));
        QVERIFY(f.windows.coreRoles.contains(QStringLiteral("TDataModule1")));
        QVERIFY(f.windows.placeholders.contains(QStringLiteral("TForm2")));
        // Picture of the main window before any program is started.
        halvane::test::saveScreenshot(f.main(), QStringLiteral("Ttpform-empty"));
    }

    void aPendingRowIsReplacedNotAdded() {
        AppFixture f;
        // btn11 starts the normal program with one row already pending. workingCount includes that
        // row; committedCount does not count it until OK.
        f.click("btn11");
        auto& normal = f.app().normalProgram;
        QCOMPARE(normal.workingCount(), 1);
        QCOMPARE(normal.committedCount(), 0);
        QVERIFY(f.child<QPushButton>("OK")->isEnabled());
        // Each click of a kind button while a row is pending replaces that row, so the working
        // count stays at 1 after two clicks.
        f.click("btn2");
        f.click("btn2");
        QCOMPARE(normal.workingCount(), 1);
        QCOMPARE(normal.rows[0].nameint, 239);
        f.click("OK");
        QCOMPARE(normal.committedCount(), 1);
        QVERIFY(!f.child<QPushButton>("OK")->isEnabled());
        // Selecting a committed row while a row is pending discards the pending row.
        f.click("btn3");
        QCOMPARE(normal.workingCount(), 2);
        // Clicking committed row 0 drops the pending row. This leaves working 1, disables OK and
        // makes row 0 the editor's current row.
        auto* list = f.child<QListWidget>("listview2");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(normal.workingCount(), 1);
        QVERIFY(!f.child<QPushButton>("OK")->isEnabled());
        QCOMPARE(f.main().editor().currentRow(), 0);
        // Starting the other program drops a row still waiting for OK.
        f.click("btn3");
        QVERIFY(normal.hasPending());
        // btn12 switches to the special program. The normal program loses its pending row but
        // keeps its one committed row, and the special program gets a pending row of its own.
        f.click("btn12");
        QVERIFY(!normal.hasPending());
        QCOMPARE(normal.committedCount(), 1);
        QVERIFY(f.app().specialProgram.hasPending());
    }

    void rowLimitsOfBothPrograms() {
        AppFixture f;
        f.click("btn11");
        // Forty-four btn2 rows, each committed with OK, fill the normal program.
        for (int i = 0; i < 44; ++i) {
            f.click("btn2");
            f.click("OK");
        }
        QCOMPARE(f.app().normalProgram.committedCount(), 44);
        f.click("btn2"); // refused silently: the program is full
        QCOMPARE(f.app().normalProgram.workingCount(), 44);
        // Captions start with the row's position number and a colon, so the last one reads "44:".
        QCOMPARE(f.captions("listview2").last().left(3), QStringLiteral("44:"));

        f.click("btn12");
        // There are seven attempts, but the special program stops at six: the committed count and
        // the ListView3 captions both stay at 6.
        for (int i = 0; i < 7; ++i) {
            f.click("btn4");
            f.click("OK");
        }
        QCOMPARE(f.app().specialProgram.committedCount(), 6);
        QCOMPARE(f.captions("ListView3").size(), 6);
    }

    void animationLimitsCountPerProgram() {
        AppFixture f;
        (void)f.app().settings.setInt("system", "SpeAniTotal", 2);
        (void)f.app().settings.setInt("system", "AniTotal", 1);
        // With SpeAniTotal set to 2 and AniTotal to 1, the special program accepts two animation
        // rows and the normal program one. Each limit counts only the rows of its own program.
        f.click("btn12");
        for (int i = 0; i < 2; ++i) {
            addAnimationRow(f);
            f.click("OK");
        }
        QCOMPARE(f.app().specialProgram.committedAnimationCount(), 2);
        addAnimationRow(f); // a third animation is refused although the normal program has none
        QVERIFY(!f.app().specialProgram.hasPending());
        // Picking an entry in the animation list does not start a row either once the limit is
        // reached. Item 3 is used, so the list must hold at least four entries.
        auto* animations = f.child<QListWidget>("lst1");
        QVERIFY(animations->count() > 3);
        QTest::mouseClick(animations->viewport(), Qt::LeftButton, {},
                          animations->visualItemRect(animations->item(3)).center());
        QVERIFY(!f.app().specialProgram.hasPending());

        // The normal program still accepts its first animation row, because the special program's
        // two rows do not count against AniTotal. Its second row is refused.
        f.click("btn11");
        addAnimationRow(f);
        QVERIFY(f.app().normalProgram.hasPending());
        f.click("OK");
        addAnimationRow(f);
        QVERIFY(!f.app().normalProgram.hasPending()); // AniTotal = 1
    }

    void deletingRenumbersTheFollowingRows() {
        AppFixture f;
        f.click("btn11");
        // Five committed rows of three kinds give a list whose texts after the numbers can be
        // followed through the deletion.
        for (const char* kind : {"btn2", "btn3", "btn4", "btn2", "btn3"}) {
            f.click(kind);
            f.click("OK");
        }
        const QStringList before = f.captions("listview2");
        auto* list = f.child<QListWidget>("listview2");
        // Selects index 1, the second row, which Button3 then deletes.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        f.click("Button3");
        const QStringList after = f.captions("listview2");
        QCOMPARE(after.size(), 4);
        QCOMPARE(after[0], before[0]);
        // Each later row moves up one place and gets a new number. For example, the old caption
        // "3:…" at index 2 becomes "2" plus its text from the colon on; indices 3 and 4 follow the
        // same rule.
        QCOMPARE(after[1], QStringLiteral("2") + before[2].mid(before[2].indexOf(':')));
        QCOMPARE(after[2], QStringLiteral("3") + before[3].mid(before[3].indexOf(':')));
        QCOMPARE(after[3], QStringLiteral("4") + before[4].mid(before[4].indexOf(':')));
        QCOMPARE(list->currentRow(), 1); // the row now at the deleted index is selected

        // The Delete key deletes the selected row too.
        list->setFocus();
        // Key_Delete on the focused list removes the selected row as well, so the four captions
        // become three.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(f.captions("listview2").size(), 3);
    }

    void movesAtEitherEndAreRefused() {
        AppFixture f;
        f.click("btn11");
        for (const char* kind : {"btn2", "btn3", "btn4"}) {
            f.click(kind);
            f.click("OK");
        }
        const QStringList before = f.captions("listview2");
        auto* list = f.child<QListWidget>("listview2");
        // With index 0 selected, BitBtn1 (the move up) is refused and the captions stay the same.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        f.click("BitBtn1");
        QCOMPARE(f.captions("listview2"), before);
        // With the last row, index 2, selected, BitBtn2 (the move down) is refused as well.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(2)).center());
        f.click("BitBtn2");
        QCOMPARE(f.captions("listview2"), before);
        // A move inside the list swaps the labels and keeps the position numbers.
        f.click("BitBtn1");
        const QStringList moved = f.captions("listview2");
        QCOMPARE(moved[1], QStringLiteral("2") + before[2].mid(before[2].indexOf(':')));
        // Index 1 now shows the old third row's text under number 2, and index 2 shows the old
        // second row's text under number 3. The selection follows the moved row to index 1.
        QCOMPARE(moved[2], QStringLiteral("3") + before[1].mid(before[1].indexOf(':')));
        QCOMPARE(list->currentRow(), 1);
    }

    void fiveBySevenLinesKeepTheirCharacters() {
        // The fixture is built with one sign identifier. The five-by-seven button is enabled only
        // for some sign families, so the test is skipped when it is not.
        AppFixture f({"LD010-0001"});
        f.click("btn11");
        auto* five = f.child<QPushButton>("btn6");
        if (!five->isEnabled())
            QSKIP("the sign family of LD010-0001 does not offer five-by-seven text");
        f.click("btn6");
        // The window is activated so that the focus changes checked below through hasFocus can
        // take effect.
        f.main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.main()));
        auto* first = f.child<QLineEdit>("edt5");
        auto* second = f.child<QLineEdit>("edt6");
        first->setFocus();
        // The '-' and the 'é' are dropped and the space is kept, so "Ab1-é z" leaves "Ab1 z", five
        // characters.
        typeText(first, QStringLiteral("Ab1-é z"));
        QCOMPARE(first->text(), QStringLiteral("Ab1 z"));
        typeText(first, QStringLiteral("XYZ")); // the 8th character moves on
        QCOMPARE(first->text(), QStringLiteral("Ab1 zXYZ"));
        QVERIFY(second->hasFocus());
        typeText(second, QStringLiteral("24h/24"));
        QCOMPARE(second->text(), QStringLiteral("24h24"));
        // The row's text joins both lines. simplified collapses the whitespace between them, so
        // the check does not depend on padding.
        QCOMPARE(QString::fromStdString(f.main().editor().currentItem().datastring).simplified(),
                 QStringLiteral("Ab1 zXYZ 24h24"));
        QTest::keyClick(second, Qt::Key_Home);
        QTest::keyClick(second, Qt::Key_Left); // at the start: back to the end of line 1
        QVERIFY(first->hasFocus());
        QCOMPARE(first->cursorPosition(), first->text().size());
    }

    void openingHoursWarningUntilOk() {
        AppFixture f;
        f.click("btn11");
        f.click("btn2");
        f.click("OK");
        auto* list = f.child<QListWidget>("listview2");
        // The message window exists from start-up, and checking for it here needs no earlier
        // action.
        auto* warning = f.windows.find(QStringLiteral("TfrmMessage"));
        QVERIFY(warning);
        auto toggle = [&] {
            QListWidgetItem* item = list->item(0);
            // Flips the check state of row 0's list item. The program's row follows every flip, as
            // the checks on item(0).checked show.
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        };
        toggle();
        QVERIFY(!f.app().normalProgram.item(0).checked);
        QVERIFY(warning->isVisible());
        halvane::test::saveScreenshot(*warning, QStringLiteral("TfrmMessage"));
        // "NO" hides the window but leaves the warning armed, so the next flip shows it again.
        // Only "OK" stops it for the rest of the run.
        QTest::mouseClick(warning->findChild<QPushButton*>(QStringLiteral("btnNO")),
                          Qt::LeftButton);
        QVERIFY(!warning->isVisible());
        toggle();
        QVERIFY(f.app().normalProgram.item(0).checked);
        QVERIFY(warning->isVisible()); // still pending after "NO"
        QTest::mouseClick(warning->findChild<QPushButton*>(QStringLiteral("btnOK")),
                          Qt::LeftButton);
        QVERIFY(!warning->isVisible());
        toggle();
        QVERIFY(!f.app().normalProgram.item(0).checked);
        QVERIFY(!warning->isVisible()); // not again in this run
    }

    void editingATextRowRendersAndPreviewsIt() {
        AppFixture f;
        f.click("btn11");
        auto* memo = f.child<QPlainTextEdit>("Memo2");
        // Setting the memo text updates the current row's datastring and renders it at once. The
        // bitmap is named from dirstr with its last four characters replaced by "_LD0.bmp", so
        // Texte.0_1.bmp would give Texte.0_1_LD0.bmp.
        memo->setPlainText(QStringLiteral("Pharmacie"));
        const auto& row = f.main().editor().currentItem();
        QCOMPARE(QString::fromStdString(row.datastring), QStringLiteral("Pharmacie"));
        const std::string ld0 = row.dirstr.substr(0, row.dirstr.size() - 4) + "_LD0.bmp";
        QVERIFY(std::filesystem::exists(ld0));
        // The static entry effect shows the text at once.
        auto* effects = f.child<QComboBox>("lst2");
        // Four entry effects are offered, and index 0 is the static one. activated is emitted by
        // hand because setCurrentIndex does not emit it.
        QCOMPARE(effects->count(), 4);
        effects->setCurrentIndex(0);
        emit effects->activated(0);
        // QTRY_VERIFY keeps processing events until the check holds, since the preview may update
        // later. More than 20 lit bar LEDs means the text is shown.
        QTRY_VERIFY(litBarLeds(*f.main().cross()) > 20);
        f.child<QLineEdit>("memo1"); // present for the other kinds
        halvane::test::saveScreenshot(f.main(), QStringLiteral("Ttpform-editing"));
        // Usable from 1024 x 700 on: the layout fits without clipping.
        const QSize least = f.main().minimumSizeHint();
        QVERIFY2(least.width() <= 1024 && least.height() <= 700,
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
        f.main().resize(1024, 700);
        halvane::test::saveScreenshot(f.main(), QStringLiteral("Ttpform-1024x700"));
        // Typing alone redraws the preview: no other control is touched after the new text.
        auto* cross = f.child<halvane::gui::CrossPreview>("Image11");
        QVERIFY(cross);
        const std::vector<bool> pharmacie = barPicture(*cross);
        // selectAll makes the typed text replace "Pharmacie" instead of being added to it.
        memo->selectAll();
        typeText(memo, QStringLiteral("24h/24"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("24h/24"));
        // The bar must come to differ from the picture saved for "Pharmacie", with only typing in
        // between.
        QTRY_VERIFY(barPicture(*cross) != pharmacie);
        f.click("OK");
        // The committed text row's caption is its number, a colon and "Texte.0", not the typed
        // text.
        QCOMPARE(f.captions("listview2"), QStringList{QStringLiteral("1:Texte.0")});
    }

    void bitmapsThatCannotBeWrittenAreToldAndEditingGoesOn() {
        AppFixture f;
        f.click("btn11");
        auto* status = f.child<QLabel>("lblStatus");
        // A folder where the next text row's bitmap must go: no file can replace it.
        const std::filesystem::path blocked =
            f.folder() / ("Texte.0_" + std::to_string(f.app().TextBitmapCounter + 1) + ".bmp");
        std::filesystem::create_directories(blocked);
        f.click("btn5");
        // The status label names the blocked file, and no text row is created, so nothing is
        // pending.
        QVERIFY2(status->text().contains(QString::fromStdString(blocked.filename().string())),
                 qPrintable(status->text()));
        QVERIFY(!f.app().normalProgram.hasPending());

        // The next text row gets its bitmap, but one of the files its text renders into is
        // blocked: typing says so, and the row can still be committed.
        f.click("btn5");
        QVERIFY(f.app().normalProgram.hasPending());
        const std::string& base = f.main().editor().currentItem().dirstr;
        // Blocks the _LD0.bmp that typing renders into, derived from dirstr in the same way as in
        // the editing test.
        std::filesystem::create_directories(base.substr(0, base.size() - 4) + "_LD0.bmp");
        f.child<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("GARDE"));
        QVERIFY2(status->text().contains(QStringLiteral("_LD0.bmp")), qPrintable(status->text()));
        // OK still commits the row even though its render failed.
        f.click("OK");
        QCOMPARE(f.app().normalProgram.committedCount(), 1);
    }

    void programPreviewPlaysTheRowsInTurn() {
        AppFixture f;
        f.click("btn11");
        f.child<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("GARDE"));
        f.click("OK");
        f.click("btn2");
        f.click("OK");
        addAnimationRow(f);
        f.click("OK");
        // button16 starts the program preview. The properties box is hidden, the button's text
        // becomes the StopPreview message, and playback starts at row 0.
        f.click("button16");
        QVERIFY(f.main().cross()->programPreviewRunning());
        QVERIFY(!f.child<QGroupBox>("grpProperties")->isVisible());
        QCOMPARE(f.child<QPushButton>("button16")->text(),
                 QString::fromStdString(f.app().messageTexts.text("StopPreview")));
        QCOMPARE(f.main().editor().currentRow(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(litBarLeds(*f.main().cross()) > 10, 5000);
        halvane::test::saveScreenshot(f.main(), QStringLiteral("Ttpform-preview"));
        // The text row (pause 5: ten seconds, or the end of its scroll) gives way to the next.
        QTRY_VERIFY_WITH_TIMEOUT(f.main().editor().currentRow() == 1, 15000);
        // A second click stops the preview and shows the properties again.
        f.click("button16");
        QVERIFY(!f.main().cross()->programPreviewRunning());
        QVERIFY(f.child<QGroupBox>("grpProperties")->isVisible());
    }

    void savedProgramReopensAsItWas() {
        AppFixture f;
        f.click("btn11");
        f.child<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("Bonjour"));
        f.click("OK");
        f.click("btn4");
        f.click("OK");
        const QStringList captions = f.captions("listview2");
        // nextFile supplies the file name that the save asks for. The file is written with ".db"
        // added to it.
        f.nextFile = QString::fromStdString((f.folder() / "Data1" / "essai").string());
        QTest::keySequence(&f.main(), QKeySequence::Save);
        QVERIFY(std::filesystem::exists(f.folder() / "Data1" / "essai.db"));
        f.answer = false; // no further save, and keep the rows when asked to delete them
        // f.answer set to false above answers no to the questions asked while opening. The
        // reloaded program gives back the same captions and the first row's text.
        QVERIFY(f.main().openProgram(0, f.nextFile + QStringLiteral(".db")));
        QCOMPARE(f.captions("listview2"), captions);
        QCOMPARE(QString::fromStdString(f.app().normalProgram.rows[0].datastring),
                 QStringLiteral("Bonjour"));
        // A damaged file is refused with its name, and the program stays as it was.
        const auto damaged = f.dir.write("Data1/broken.db", "not a table");
        // A file that is not a table makes openProgram return false, and the captions stay those
        // of the program loaded before.
        QVERIFY(!f.main().openProgram(0, QString::fromStdString(damaged.string())));
        QCOMPARE(f.captions("listview2"), captions);
    }

    void quickBrightnessButtonsStoreTheActiveProgramsProfile() {
        AppFixture f;
        auto& settings = f.app().settings;
        auto press = [&](const char* name) { f.child<QAbstractButton>(name)->click(); };
        f.click("btn11");
        f.click("btn2");
        f.click("OK");
        // High stores mode 2 and level 3 under the normal program's keys brightauto and bright.
        press("btnBrightHigh");
        QCOMPARE(settings.getInt("bright", "brightauto", 0), 2);
        QCOMPARE(settings.getInt("bright", "bright", 0), 3);
        press("btnBrightAuto"); // automatic keeps the stored level
        QCOMPARE(settings.getInt("bright", "brightauto", 0), 1);
        QCOMPARE(settings.getInt("bright", "bright", 0), 3);
        f.click("btn12");
        f.click("btn2");
        f.click("OK");
        // With the special program active, Low writes the S-prefixed keys instead: mode 2 and
        // level 1.
        press("btnBrightLow");
        QCOMPARE(settings.getInt("bright", "Sbrightauto", 0), 2);
        QCOMPARE(settings.getInt("bright", "Sbright", 0), 1);
        QCOMPARE(settings.getInt("bright", "brightauto", 0), 1); // the normal program's pair stays
    }

    void scheduleMenuEntriesOpenTheirWindowsWithTheirJobKind() {
        AppFixture f;
        // A reference to the send flow's one session, so each check reads its current state.
        const halvane::services::SendSession& session = f.main().sendFlow().session();
        f.child<QAction>("BrightMenu")->trigger();
        QVERIFY(f.windows.find(QStringLiteral("TfrmNewBright"))->isVisible());
        // Opening the brightness window starts a pending Brightness job on the session. Closing
        // the window cancels that job.
        QCOMPARE(session.kind(), halvane::app::SendJobKind::Brightness);
        QVERIFY(session.pending());
        f.windows.find(QStringLiteral("TfrmNewBright"))->close();
        QCOMPARE(session.state(), halvane::services::SendSession::State::Cancelled);
        // The hour window does the same with a Schedule job on the same session.
        f.child<QAction>("HourMenu")->trigger();
        QVERIFY(f.windows.find(QStringLiteral("TtimeForm"))->isVisible());
        QCOMPARE(session.kind(), halvane::app::SendJobKind::Schedule);
        QVERIFY(session.pending());
        f.windows.find(QStringLiteral("TtimeForm"))->close();
        QCOMPARE(session.state(), halvane::services::SendSession::State::Cancelled);
    }

    void faqNamesAMissingDocument() {
        AppFixture f;
        (void)f.app().settings.set("Language", "Language", "ITALIANO");
        // With the language set to ITALIANO, the FAQ entry looks for FAQ_it.pdf. The test folder
        // does not hold it, so exactly one message appears, and it names that file.
        f.child<QAction>("mnuFAQ")->trigger();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages.first().contains(QStringLiteral("FAQ_it.pdf")),
                 qPrintable(f.messages.first()));
    }

    void ctrlClickCopiesTheDateWindow() {
        AppFixture f;
        f.click("btn11");
        for (const char* kind : {"btn2", "btn3", "btn4"}) {
            f.click(kind);
            f.click("OK");
        }
        auto& windows = f.app().theDateAndTime;
        // Gives row 0 a date window. Rows 1 and 2 have none yet.
        windows.setWindow(0, 2025, 12, 24, 2025, 12, 26, 8, 0, 20, 0);
        // As the date window dialog leaves it: the row's caption starts with its dates.
        auto& source = f.app().normalProgram.item(0);
        const std::string prefix = windows.captionPrefix(0);
        source.caption = prefix + source.caption;
        auto* list = f.child<QListWidget>("listview2");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        // Holding Control while clicking row 2 copies the selected row 0's window to row 2. Row
        // 2's flag becomes 1 and its date_time equals row 0's, while row 1 keeps flag 0.
        QTest::keyPress(list, Qt::Key_Control);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(2)).center());
        QTest::keyRelease(list, Qt::Key_Control);
        QCOMPARE(int(windows.flag[2]), 1);
        QVERIFY(windows.date_time[2] == windows.date_time[0]);
        QCOMPARE(int(windows.flag[1]), 0);
        // Row 2's caption then starts with the same date prefix, followed by its own number "3:".
        const QString copied = f.captions("listview2")[2];
        QVERIFY2(copied.startsWith(QString::fromStdString(prefix) + QStringLiteral("3:")),
                 qPrintable(copied));
    }

    void animationRowsPlayTheirPreviewAtTheRowsSpeed() {
        AppFixture f;
        f.click("btn11");
        addAnimationRow(f);
        // imgGif shows the animation preview. With no preview file, it stays visible with no
        // running movie and no message.
        auto* picture = f.child<QLabel>("imgGif");
        // No preview file: an empty frame, and no message.
        QVERIFY(picture->isVisible());
        QVERIFY(picture->movie() == nullptr || picture->movie()->state() != QMovie::Running);
        QVERIFY(f.messages.isEmpty());

        // A 1 x 1 GIF where the catalogue looks for the preview of animation 2.
        const auto& catalogue = f.app().animationCatalogue;
        // animationPreviewPath gives the relative path where the catalogue expects animation 2's
        // preview in the current language. The GIF is written there inside the test folder.
        const auto relative = halvane::animations::animationPreviewPath(
            catalogue, 2, false, f.app().settings.language());
        QVERIFY(relative.has_value());
        static const unsigned char gif[] = {
            'G', 'I',  'F',  '8',  '9',  'a',  1, 0, 1,  0,    0x80, 0, 0,    0, 0,
            0,   0xff, 0xff, 0xff, 0x21, 0xf9, 4, 0, 10, 0,    0,    0, 0x2c, 0, 0,
            0,   0,    1,    0,    1,    0,    0, 2, 2,  0x44, 1,    0, 0x3b};
        f.dir.write(*relative, std::string_view(reinterpret_cast<const char*>(gif), sizeof gif));
        auto* animations = f.child<QListWidget>("lst1");
        // Choosing list item 1 sets the row's nameint to 2, so the file written above is found and
        // played.
        QTest::mouseClick(animations->viewport(), Qt::LeftButton, {},
                          animations->visualItemRect(animations->item(1)).center());
        QCOMPARE(int(f.app().normalProgram.rows[0].nameint), 2);
        QVERIFY(picture->movie());
        QCOMPARE(picture->movie()->state(), QMovie::Running);
        // The movie's speed is gifSpeedPercent applied to the row's inspeed.
        QCOMPARE(picture->movie()->speed(),
                 halvane::render::gifSpeedPercent(f.app().normalProgram.rows[0].inspeed));
        // Slider value 5 is the fastest setting and maps to inspeed 1, which plays at 305 percent.
        f.child<QSlider>("inTb")->setValue(5); // fastest: inspeed 1
        QCOMPARE(picture->movie()->speed(), 305);
    }

    void closingRemovesTheTemporaryBitmaps() {
        AppFixture f;
        f.click("btn11");
        f.child<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("Bye"));
        // A file that is not a bitmap is added here, and it must still exist after close.
        f.dir.write("keep.txt", "x");
        QVERIFY(std::filesystem::exists(f.folder() / "1.bmp"));
        // Closing deletes every .bmp in the folder's top level, 1.bmp and the text row's bitmap
        // included, and leaves other files alone.
        f.main().close();
        for (const auto& entry : std::filesystem::directory_iterator(f.folder()))
            QVERIFY2(entry.path().extension() != ".bmp", entry.path().c_str());
        QVERIFY(std::filesystem::exists(f.folder() / "keep.txt"));
    }
};

QTEST_MAIN(TtpformTest)
#include "TtpformTest.moc"
