// The windows of the row-creation family: the information type chooser (behind "Ajouter"), the
// animation names, the file name and the cross selection; and the profile delete window.

#include "gui/support/AppFixture.h"
#include "gui/support/Screenshot.h"

#include "core/app/ModelRules.h"
#include "gui/TFormStyle.h"
#include "gui/TfileForm.h"
#include "gui/TfiletypeForm.h"
#include "gui/Tfrmdel.h"
#include "gui/TnameForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using halvane::test::AppFixture;

class RowCreationWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    // btn11 and OK run before the chooser opens, so the program already holds one row. The
    // chooser's row is therefore the second, at index 1.
    void typeChooserAppendsTheChosenRow() {
        AppFixture f;
        f.click("btn11");
        f.click("OK");
        auto* chooser = f.windows.get<halvane::gui::TfiletypeForm>(QStringLiteral("TfiletypeForm"));
        QVERIFY(chooser);
        // The chooser is fetched from the fixture's registry and opened through the main window.
        // The test then drives its controls directly.
        QVERIFY(f.main().showWindow("TfiletypeForm", false));
        QVERIFY(chooser->isVisible());
        auto* ok = chooser->findChild<QPushButton*>(QStringLiteral("Button1"));
        QCOMPARE(chooser->kindSelector()->currentIndex(), 0);
        QVERIFY(!chooser->animationChooser()->isEnabled());
        QCOMPARE(chooser->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(),
                 QStringLiteral("Texte1"));
        halvane::test::saveScreenshot(*chooser, QStringLiteral("TfiletypeForm"));
        // Kind index 2 enables the animation chooser. The OK button stays disabled until an
        // animation is picked.
        chooser->kindSelector()->setCurrentIndex(2);
        QVERIFY(chooser->animationChooser()->isEnabled());
        QVERIFY(!ok->isEnabled()); // until an animation is chosen
        chooser->animationChooser()->setCurrentIndex(4);
        QVERIFY(ok->isEnabled());
        halvane::test::saveScreenshot(*chooser, QStringLiteral("TfiletypeForm-animation"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!chooser->isVisible());
        const auto& normal = f.app().normalProgram;
        QCOMPARE(normal.workingCount(), 2);
        // The stored nameint is the chooser index plus one, so index 4 gives 5.
        QCOMPARE(int(normal.rows[1].nameint), 5); // catalogue position 4 + 1
        QVERIFY(f.child<QPushButton>("OK")->isEnabled());
    }

    void animationNamesAreStoredAndOffered() {
        AppFixture f;
        auto* names = f.windows.get<halvane::gui::TnameForm>(QStringLiteral("TnameForm"));
        QVERIFY(names);
        names->show();
        // Field 29 exists and holds the default text "Animation 29" before anything is stored.
        QCOMPARE(names->field(29)->text(), QStringLiteral("Animation 29"));
        halvane::test::saveScreenshot(*names, QStringLiteral("TnameForm"));
        names->field(3)->setText(QStringLiteral("Croix verte"));
        QTest::mouseClick(names->findChild<QPushButton*>(QStringLiteral("Button1")),
                          Qt::LeftButton);
        // Button1 stores field 3 in section "name" under key "n3".
        QCOMPARE(f.app().settings.getString("name", "n3", ""), std::string("Croix verte"));
        auto* chooser = f.windows.get<halvane::gui::TfiletypeForm>(QStringLiteral("TfiletypeForm"));
        // The chooser offers 29 names, and field n appears at index n - 1. For example, field 3
        // appears at index 2, so the stored name is offered at once.
        QCOMPARE(chooser->animationChooser()->count(), 29);
        QCOMPARE(chooser->animationChooser()->itemText(2), QStringLiteral("Croix verte"));
        // Cancel keeps what is stored.
        names->show();
        names->field(3)->setText(QStringLiteral("autre"));
        // Button2 closes the window without storing anything, so n3 still holds the earlier name.
        QTest::mouseClick(names->findChild<QPushButton*>(QStringLiteral("Button2")),
                          Qt::LeftButton);
        QCOMPARE(f.app().settings.getString("name", "n3", ""), std::string("Croix verte"));
    }

    void fileNameIsPresetFromTheRow() {
        AppFixture f;
        auto* file = f.windows.get<halvane::gui::TfileForm>(QStringLiteral("TfileForm"));
        QVERIFY(file);
        file->presetFor(7);
        QCOMPARE(file->fileName(), QStringLiteral("pictrue7"));
        halvane::test::saveScreenshot(*file, QStringLiteral("TfileForm"));
    }

    void crossSelectionKeepsOneFamily() {
        // Two LD signs and one FP sign are set up. The FP item's index is found by its prefix
        // rather than assumed from the list order.
        AppFixture f({"LD010-0001", "LD010-0002", "FP010-0001"});
        auto* style = f.windows.get<halvane::gui::TFormStyle>(QStringLiteral("TFormStyle"));
        QVERIFY(style);
        style->show();
        QListWidget* list = style->list();
        QCOMPARE(list->count(), 3);
        int hd = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(QStringLiteral("FP")))
                hd = i;
        // Every index other than hd is an LD item, so 1 is taken when FP sits at 0.
        const int ld = hd == 0 ? 1 : 0;
        // Checking one LD item leaves both LD items checked and the FP item unchecked, as the loop
        // below requires.
        list->item(ld)->setCheckState(Qt::Checked);
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->checkState() == Qt::Checked, i != hd);
        halvane::test::saveScreenshot(*style, QStringLiteral("TFormStyle"));
        // Checking the FP item unchecks both LD items, so only one family is ever checked.
        list->item(hd)->setCheckState(Qt::Checked);
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->checkState() == Qt::Checked, i == hd);
        // confirm returns the FP family index and also writes it to the device selection.
        QCOMPARE(style->confirm(), std::optional<int>(halvane::app::familyIndex("FP010-0001")));
        QCOMPARE(f.app().deviceSelection.signTypeId, halvane::app::familyIndex("FP010-0001"));
    }

    void deletingProfilesKeepsTheStyleKey() {
        AppFixture f({"FP010-0001", "LD010-0001"});
        auto* del = f.windows.get<halvane::gui::Tfrmdel>(QStringLiteral("Tfrmdel"));
        QVERIFY(del);
        del->show();
        QCOMPARE(del->list()->count(), 2);
        // With the default -1, reading 1 here and 0 after deletion shows that the style key is
        // rewritten, not removed.
        QCOMPARE(f.app().settings.getInt("system", "style", -1), 1);
        halvane::test::saveScreenshot(*del, QStringLiteral("Tfrmdel"));
        // The list is sorted, so the FP profile is item 0.
        del->list()->item(0)->setSelected(true); // FP010-0001, sorted first
        QTest::mouseClick(del->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        QCOMPARE(del->list()->count(), 1);
        QCOMPARE(del->list()->item(0)->text(), QStringLiteral("LD010-0001"));
        QCOMPARE(f.app().settings.getInt("system", "style", -1), 0);
        // Deleting a profile also removes its ini file from the Regedit folder of the program
        // folder.
        QVERIFY(!std::filesystem::exists(f.folder() / "Regedit" / "FP010-0001.ini"));
    }
};

QTEST_MAIN(RowCreationWindowsTest)
#include "RowCreationWindowsTest.moc"
