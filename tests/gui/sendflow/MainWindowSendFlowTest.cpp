// The send flow's windows in the desktop program: the window table lists the flow's own
// instances in their start-up places (so the one language applier reaches them and a language
// switch changes their texts), and the main window's animation button opens the animation
// selection, whose OK replaces the program's animation rows and refreshes the list.

#include "gui/support/AppFixture.h"

#include "core/app/ProgramFolder.h"
#include "gui/GuiContext.h"
#include "gui/Ttpform.h"
#include "gui/WindowTable.h"
#include "gui/language/LanguageApplier.h"
#include "gui/sendflow/SendFlow.h"
#include "gui/sendflow/TFRegeditShow.h"
#include "gui/sendflow/TForm1.h"
#include "gui/sendflow/TFormSetMain.h"
#include "gui/sendflow/Tformerror.h"
#include "gui/sendflow/TfrmAnimationFlash.h"
#include "gui/sendflow/TfrmPortErr.h"
#include "gui/sendflow/Tsetform.h"
#include "gui/support/Screenshot.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <map>

using namespace halvane;
using namespace halvane::gui;
using halvane::test::AppFixture;

namespace {

// Every title and every button or label text of a window, by object name.
std::map<QString, QString> textsOf(QWidget* window) {
    std::map<QString, QString> texts{{QStringLiteral("(title)"), window->windowTitle()}};
    for (auto* button : window->findChildren<QAbstractButton*>())
        texts[button->objectName()] = button->text();
    for (auto* label : window->findChildren<QLabel*>())
        texts[label->objectName()] = label->text();
    return texts;
}

} // namespace

class MainWindowSendFlowTest : public QObject {
    Q_OBJECT

  private slots:
    void theTableHoldsTheFlowsWindowsAndTheLanguageReachesThem() {
        test::TempDir dir;
        QVERIFY(halvane::app::seedProgramFolder(dir.path(),
                                                std::filesystem::path(HALVANE_SOURCE_DATA_DIR))
                    .ok());
        halvane::app::SystemClock clock;
        halvane::services::AppContext context(dir.path(), clock);
        GuiContext gui(context);
        Windows windows;
        createWindows(gui, windows);
        auto* main = windows.get<Ttpform>(QStringLiteral("Ttpform"));
        QVERIFY(main);
        SendFlow& flow = main->sendFlow();
        const std::vector<std::pair<QString, QWidget*>> expected = {
            {"TfrmPortErr", &flow.portErrorWindow()},
            {"TfrmAnimationFlash", &flow.animationDialog()},
            {"Tformerror", &flow.progressWindow()},
            {"Tsetform", &flow.portDialog()},
            {"TForm1", &flow.detectionWindow()},
            {"TFRegeditShow", &flow.deviceSelectionWindow()},
            {"TFormSetMain", &flow.masterDialog()},
        };
        // One instance each, the flow's, created in the table's order and hidden.
        int previous = -1;
        for (const auto& [name, window] : expected) {
            QCOMPARE(windows.find(name), window);
            QVERIFY2(!windows.placeholders.contains(name), qPrintable(name));
            const int place = windows.created.indexOf(name);
            QVERIFY2(place > previous, qPrintable(name));
            previous = place;
            QVERIFY2(!window->isVisible(), qPrintable(name));
            QVERIFY2(gui.languageApplier().windows().contains(window), qPrintable(name));
        }

        // A language switch changes every one of them.
        QVERIFY(!gui.languageApplier().applyToAllWindows(QStringLiteral("ENGLISH")));
        std::map<QString, std::map<QString, QString>> english;
        for (const auto& [name, window] : expected)
            english[name] = textsOf(window);
        QVERIFY(!gui.languageApplier().applyToAllWindows(QStringLiteral("NEDERLANDS")));
        for (const auto& [name, window] : expected)
            QVERIFY2(textsOf(window) != english[name], qPrintable(name));
        QCOMPARE(flow.progressWindow().windowTitle(), QStringLiteral("Verzending"));
        // The texts the windows compose themselves follow the language too.
        flow.detectionWindow().signFormat =
            QString::fromStdString(context.messageTexts.text("CrossNumber"));
        QCOMPARE(flow.detectionWindow().signFormat, QStringLiteral("Kruis %1"));
    }

    void animationButtonOpensTheSelectionAndOkReplacesTheRows() {
        AppFixture f;
        f.click("btn11");
        f.child<QPushButton>("btn1")->click(); // one animation row, catalogue position 1
        f.click("OK");
        f.click("btn5");
        f.child<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("GARDE"));
        f.click("OK");
        QCOMPARE(f.app().normalProgram.committedCount(), 2);
        QCOMPARE(f.app().normalProgram.committedAnimationCount(), 1);

        TfrmAnimationFlash& dialog = f.main().sendFlow().animationDialog();
        int asked = 0;
        dialog.askRandomPlay = [&](const QString&, const QString&) {
            ++asked;
            return false;
        };
        // A left press on the animation button opens the selection, and creates no row.
        QTest::mouseClick(f.child<QPushButton>("btn1"), Qt::LeftButton);
        QTRY_VERIFY(dialog.isVisible());
        QVERIFY(dialog.isModal());
        QVERIFY(!f.app().normalProgram.hasPending());
        QCOMPARE(dialog.itemOf(0)->checkState(), Qt::Checked);
        dialog.itemOf(0)->setCheckState(Qt::Unchecked);
        dialog.itemOf(2)->setCheckState(Qt::Checked);
        dialog.itemOf(1)->setCheckState(Qt::Checked);
        halvane::test::saveScreenshot(dialog, "TfrmAnimationFlash-from-main-window");
        dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
        QTRY_VERIFY(!dialog.isVisible());

        // The text row stays; the animations follow it in catalogue order.
        const halvane::program::DisplayProgram& program = f.app().normalProgram;
        QCOMPARE(program.committedCount(), 3);
        QCOMPARE(program.committedAnimationCount(), 2);
        QCOMPARE(int(program.rows[1].nameint), 2);
        QCOMPARE(int(program.rows[2].nameint), 3);
        const QStringList captions = f.captions("listview2");
        QCOMPARE(captions.size(), 3);
        QVERIFY2(captions[1].startsWith(QStringLiteral("2:")), qPrintable(captions[1]));
        QVERIFY(!f.child<QPushButton>("OK")->isEnabled());
        QVERIFY(f.child<QPushButton>("button6")->isEnabled());
        halvane::test::saveScreenshot(f.main(), "Ttpform-after-animation-selection");

        // From the keyboard as well; left without OK, the program stays as it is.
        QTest::keyClick(f.child<QPushButton>("btn1"), Qt::Key_Space);
        QTRY_VERIFY(dialog.isVisible());
        dialog.itemOf(3)->setCheckState(Qt::Checked);
        dialog.reject();
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(f.app().normalProgram.committedAnimationCount(), 2);
        QCOMPARE(f.captions("listview2").size(), 3);
    }
};

QTEST_MAIN(MainWindowSendFlowTest)
#include "MainWindowSendFlowTest.moc"
