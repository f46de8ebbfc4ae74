// The program's windows as the shell creates them: the question, picture, contact, skin,
// rendering, language and send windows exist from start-up, their menu items open them, and
// the language window changes the texts of every window at once (the main window's menu, the
// other windows' titles) while the product label and the contact settings stay as they are.

#include "gui/support/AppFixture.h"
#include "gui/support/Screenshot.h"

#include "gui/language/TlanguageForm.h"
#include "gui/periphery/TsknForm.h"
#include "gui/periphery/Ttessmoor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace halvane;

class WindowWiringTest : public QObject {
    Q_OBJECT

  private slots:
    void peripheryWindowsAreCreatedAndReachable() {
        test::AppFixture f;
        // f.windows.has looks windows up by class name in the shell's table. All seven exist from
        // start-up, before any menu is used.
        for (const char* name : {"TfrmAskOpen", "TfrmImageViewer", "Ttessmoor", "TsknForm",
                                 "Ttextscr", "TlanguageForm", "Tsendform"})
            QVERIFY2(f.windows.has(QString::fromLatin1(name)), name);
        for (const char* name : {"TimeMenu", "BrightMenu", "HourMenu", "TESSMOOR1", "TESSMOOR12",
                                 "mnuLanguage", "mnuSkin"}) {
            auto* action = f.child<QAction>(name);
            QVERIFY2(action, name);
            QVERIFY2(action->isEnabled(), name);
        }
        // lblProgram carries a halvaneKind property, read as a string and expected to be "Other".
        auto* label = f.child<QLabel>("lblProgram");
        QVERIFY(label);
        QCOMPARE(label->property("halvaneKind").toString(), QStringLiteral("Other"));

        // Triggering mnuSkin shows TsknForm. It is hidden afterwards so the window does not stay
        // open.
        f.child<QAction>("mnuSkin")->trigger();
        auto* skin = f.windows.get<gui::TsknForm>(QStringLiteral("TsknForm"));
        QVERIFY(skin->isVisible());
        skin->hide();
    }

    void theLanguageWindowTranslatesEveryWindow() {
        test::AppFixture f;
        // These texts are saved before any language change. The contact window's maker label and
        // the product label must keep them in every language.
        auto* contact = f.windows.get<gui::Ttessmoor>(QStringLiteral("Ttessmoor"));
        auto* maker = contact->findChild<QLabel*>(QStringLiteral("lblMaker1"));
        QVERIFY(maker);
        const QString makerText = maker->text();
        const QString product = f.child<QLabel>("lblProgram")->text();

        const struct {
            const char* language;
            QString setTime;
            QString skinLabel;
        } cases[] = {
            {"ENGLISH", "SET TIME", "Choose the appearance"},
            {"FRANCAIS", "METTRE À L'HEURE", "Choisir Apparence"},
        };
        for (const auto& c : cases) {
            f.child<QAction>("mnuLanguage")->trigger();
            auto* form = f.windows.get<gui::TlanguageForm>(QStringLiteral("TlanguageForm"));
            QVERIFY(form->isVisible());
            auto* combo = form->findChild<QComboBox*>(QStringLiteral("languagecombobox"));
            // findText returns -1 for a language not in the combo, which the next check catches.
            // Button1 applies the choice and closes the form.
            combo->setCurrentIndex(combo->findText(QString::fromLatin1(c.language)));
            QVERIFY2(combo->currentIndex() >= 0, c.language);
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button1")),
                              Qt::LeftButton);
            QVERIFY(!form->isVisible());

            // After each change, the main window's menu entry and the skin window's label show the
            // new language. The product label and the start of the main window's title keep their
            // earlier text.
            QCOMPARE(f.child<QAction>("TimeMenu")->text(), c.setTime);
            auto* skinLabel =
                f.windows.find(QStringLiteral("TsknForm"))->findChild<QLabel*>("Label1");
            QVERIFY(skinLabel);
            QCOMPARE(skinLabel->text(), c.skinLabel);
            QCOMPARE(f.child<QLabel>("lblProgram")->text(), product);
            QVERIFY2(f.main().windowTitle().startsWith(product),
                     qPrintable(f.main().windowTitle()));
            QCOMPARE(maker->text(), makerText);
        }
    }
};

QTEST_MAIN(WindowWiringTest)
#include "WindowWiringTest.moc"
