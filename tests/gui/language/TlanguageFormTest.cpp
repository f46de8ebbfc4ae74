// The language window: the list of languages, the OK rule, and what OK does.

#include "gui/language/TlanguageForm.h"
#include "core/app/Settings.h"
#include "gui/language/LanguageApplier.h"
#include "gui/support/Screenshot.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace halvane;
using namespace halvane::gui;

class TlanguageFormTest : public QObject {
    Q_OBJECT

  private slots:
    // The stored language (FRANCAIS here) decides which entry the list starts on, and the ENGLISH
    // file's [Message] section is what the message texts must pick up once OK applies it.
    void listsTheLanguagesWithoutTarvelinAndAppliesTheChoice() {
        test::TempDir dir;
        dir.write("tiaoping.ini", "[Language]\nLanguage=FRANCAIS\n");
        dir.write("language/FRANCAIS.ini",
                  "[Translations]\nlanguageForm.Caption=Langue\nfrmTest.Label1.Caption=Bonjour\n");
        dir.write("language/ENGLISH.ini", "[Translations]\nlanguageForm.Caption=Language\n"
                                          "languageForm.Button1.Caption=OK\n"
                                          "frmTest.Label1.Caption=Hello\n"
                                          "[Message]\nSending=Sending...\n");
        // Two files whose names differ only in case: the list checked below holds neither of them,
        // only the two real languages.
        dir.write("language/Tarvelin.ini", "[Translations]\n");
        dir.write("language/tarvelin.ini", "[Translations]\n");

        halvane::i18n::MessageTexts messages;
        LanguageApplier applier(dir.path(), messages);
        TlanguageForm form(applier);
        QWidget other;
        other.setObjectName("frmTest");
        auto* label = new QLabel("Bonjour", &other);
        label->setObjectName("Label1");
        applier.addWindow(&form);
        applier.addWindow(&other);

        auto* combo = form.findChild<QComboBox*>("languagecombobox");
        auto* ok = form.findChild<QPushButton*>("Button1");
        QVERIFY(combo && ok);
        QVERIFY(!combo->isEditable());
        form.show();
        // Two entries, in the order ENGLISH then FRANCAIS, with the current one taken from the
        // stored setting.
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QString("ENGLISH"));
        QCOMPARE(combo->itemText(1), QString("FRANCAIS"));
        QCOMPARE(combo->currentText(), QString("FRANCAIS"));
        QVERIFY(ok->isEnabled());
        // Applied before the screenshot so the picture shows the window's French captions.
        applier.applyToAllWindows("FRANCAIS");
        test::saveScreenshot(form, "TlanguageForm");

        // Index -1 leaves no choice, and with no choice OK is disabled; picking a language enables
        // it again.
        combo->setCurrentIndex(-1);
        QVERIFY(!ok->isEnabled());
        combo->setCurrentIndex(combo->findText("ENGLISH"));
        QVERIFY(ok->isEnabled());

        QSignalSpy chosen(&form, &TlanguageForm::languageChosen);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QString("ENGLISH"));
        // One OK press hides the window, stores ENGLISH in the settings, translates every window
        // registered with the applier (the label of frmTest) and reloads the message texts.
        QVERIFY(!form.isVisible());
        QCOMPARE(app::Settings(dir.path()).language(), std::string("ENGLISH"));
        QCOMPARE(label->text(), QString("Hello"));
        QCOMPARE(form.windowTitle(), QString("Language"));
        QCOMPARE(messages.text("Sending"), std::string("Sending..."));
        // The list of language names is not translated; showing again starts on FRANCAIS.
        form.show();
        QCOMPARE(combo->currentText(), QString("FRANCAIS"));
    }

    void aFolderWithoutFrancaisCannotConfirmAnEmptyChoice() {
        test::TempDir dir;
        dir.write("language/ENGLISH.ini", "[Translations]\n");
        halvane::i18n::MessageTexts messages;
        LanguageApplier applier(dir.path(), messages);
        TlanguageForm form(applier);
        form.show();
        auto* combo = form.findChild<QComboBox*>("languagecombobox");
        // Without a FRANCAIS file nothing is preselected, so the list starts empty and OK stays
        // disabled.
        QCOMPARE(combo->currentText(), QString());
        QVERIFY(!form.findChild<QPushButton*>("Button1")->isEnabled());
    }
};

QTEST_MAIN(TlanguageFormTest)
#include "TlanguageFormTest.moc"
