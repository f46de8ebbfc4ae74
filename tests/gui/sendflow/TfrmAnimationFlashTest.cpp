// The animation selection dialog: the two lists, the limit and its text, the random-play
// question, the settings of an entry, and OK replacing the program's animation rows.

#include "gui/sendflow/TfrmAnimationFlash.h"
#include "core/editing/ProgramFixture.h"
#include "gui/support/Screenshot.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

using namespace halvane;
using namespace halvane::gui;
using halvane::test::ProgramFixture;

class TfrmAnimationFlashTest : public QObject {
    Q_OBJECT

  private slots:
    void listsAndRandomQuestion();
    void specialProgramLimitRefusesWithItsText();
    void okReplacesTheAnimationRows();
};

void TfrmAnimationFlashTest::listsAndRandomQuestion() {
    // Animations 7 and 9 (catalogue positions 2 and 3) form the random group.
    ProgramFixture f("RandomList=007,009\r\n");
    f.editor->selectProgram(halvane::program::kNormalProgram);
    TfrmAnimationFlash dialog(*f.context);
    int asked = 0;
    dialog.askRandomPlay = [&](const QString&, const QString&) {
        ++asked;
        return true;
    };
    dialog.prepare(halvane::program::kNormalProgram, *f.editor);
    dialog.show();
    auto* classic = dialog.findChild<QListWidget*>("lstClassic");
    auto* specific = dialog.findChild<QListWidget*>("lstSpecific");
    QCOMPARE(classic->count(), 2);
    QCOMPARE(specific->count(), f.context->animationCatalogue.size() - 2);

    // A "Specific" animation asks nothing; the first "Classic" one asks once.
    dialog.itemOf(0)->setCheckState(Qt::Checked);
    QCOMPARE(asked, 0);
    dialog.itemOf(1)->setCheckState(Qt::Checked);
    QCOMPARE(asked, 1);
    QCOMPARE(f.context->RandomAnswer, 1);
    dialog.itemOf(2)->setCheckState(Qt::Checked);
    QCOMPARE(asked, 1); // answered: not asked again
    QVERIFY(dialog.selection().entries()[2].checked);

    // Unchecking every random entry forgets the answer; the next one asks again.
    dialog.itemOf(1)->setCheckState(Qt::Unchecked);
    dialog.itemOf(2)->setCheckState(Qt::Unchecked);
    QCOMPARE(f.context->RandomAnswer, 0);
    dialog.itemOf(1)->setCheckState(Qt::Checked);
    QCOMPARE(asked, 2);

    // The selected entry's settings: speed position 4 stores 2, static disables the speed.
    dialog.itemOf(1)->listWidget()->setCurrentItem(dialog.itemOf(1));
    dialog.findChild<QSlider*>("tbSpeed")->setValue(4);
    QCOMPARE(int(dialog.selection().entries()[1].data.inspeed), 2);
    dialog.findChild<QRadioButton*>("rbStaticYes")->click();
    QCOMPARE(int(dialog.selection().entries()[1].data.Check_BB), 1);
    QVERIFY(!dialog.findChild<QGroupBox*>("grpSpeed")->isEnabled());
    halvane::test::saveScreenshot(dialog, "TfrmAnimationFlash");
    dialog.reject();
}

void TfrmAnimationFlashTest::specialProgramLimitRefusesWithItsText() {
    ProgramFixture f("RandomList=007,009\r\n");
    f.editor->selectProgram(halvane::program::kSpecialProgram);
    TfrmAnimationFlash dialog(*f.context);
    dialog.limitLabelText = QStringLiteral("You can choose at most 15 animations.");
    QStringList told;
    int asked = 0;
    dialog.tell = [&](const QString& text) { told << text; };
    dialog.askRandomPlay = [&](const QString&, const QString&) {
        ++asked;
        return true;
    };
    dialog.prepare(halvane::program::kSpecialProgram, *f.editor);
    dialog.show();
    dialog.itemOf(1)->setCheckState(Qt::Checked);
    QCOMPARE(asked, 0); // never asked for the special program
    dialog.itemOf(4)->setCheckState(Qt::Checked);
    QVERIFY(told.isEmpty());
    dialog.itemOf(5)->setCheckState(Qt::Checked);
    QCOMPARE(told, QStringList{"You can choose at most 2 animations."});
    QCOMPARE(dialog.itemOf(5)->checkState(), Qt::Unchecked);
    QVERIFY(!dialog.selection().entries()[5].checked);
    QCOMPARE(dialog.selection().GetCheckedCount(), 2);
    // At the limit the unchecked entries are grey.
    QCOMPARE(dialog.itemOf(6)->foreground().color(), QColor(0x9e, 0x9e, 0x9e));
    halvane::test::saveScreenshot(dialog, "TfrmAnimationFlash-limit");
    dialog.reject();
}

void TfrmAnimationFlashTest::okReplacesTheAnimationRows() {
    ProgramFixture f;
    f.editor->selectProgram(halvane::program::kNormalProgram);
    QVERIFY(f.editor->createAnimationRow(4).value() && f.editor->commit());
    QVERIFY(f.addRow(halvane::program::TLedProgram::mbtime));
    TfrmAnimationFlash dialog(*f.context);
    dialog.prepare(halvane::program::kNormalProgram, *f.editor);
    dialog.show();
    QVERIFY2(dialog.selection().entries()[4].checked, "the program's animation is checked");
    dialog.itemOf(4)->setCheckState(Qt::Unchecked);
    dialog.itemOf(8)->setCheckState(Qt::Checked);
    dialog.itemOf(1)->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.appended(), 2);
    const auto& rows = f.context->normalProgram.rows;
    QCOMPARE(f.context->normalProgram.committedCount(), 3);
    // The time row stays; the animations follow in catalogue order.
    QCOMPARE(int(rows[1].nameint), 2);
    QCOMPARE(int(rows[2].nameint), 9);
}

QTEST_MAIN(TfrmAnimationFlashTest)
#include "TfrmAnimationFlashTest.moc"
