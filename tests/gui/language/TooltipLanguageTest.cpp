// The tool tips of every kind of control follow the language applied: the schedule window's
// edits and check box read French, then English again; and on a window built here, which
// controls have their tool tip read under "W.C.Hint", which keep it, and what the translation
// template writes for them.

#include "core/i18n/LanguageFiles.h"
#include "core/i18n/MessageTexts.h"
#include "core/services/AppContext.h"
#include "gui/language/LanguageApplier.h"
#include "gui/language/WindowTranslator.h"
#include "gui/schedule/TtimeForm.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

using namespace halvane;
using namespace halvane::gui;

namespace {

// The language files installed with the program; a test that applies them copies them into its
// temporary folder first, because the applier reads the "language" folder under the path it is
// given.
const std::filesystem::path kInstalledLanguages =
    std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language";

// Creates a W as a child of parent, names it and sets its tool tip (empty when none is given),
// then puts it in parent's layout; the parent must already have a layout, as the dialog gets one
// before the first call.
template <class W> W* add(QWidget* parent, const char* name, const QString& toolTip = {}) {
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setToolTip(toolTip);
    parent->layout()->addWidget(widget);
    return widget;
}

// A dialog with controls of no handled kind, a radio group whose buttons show tool tips, a
// labelled edit, a link declared to keep its texts and a menu.
struct HintWindow {
    QDialog dialog;
    QLineEdit *edtName, *edtPlain, *edtLabeled, *unnamed;
    QSpinBox* spnTemp;
    QLabel *lblBuddy, *lblLink, *lblContact;
    QGroupBox* rgShape;
    QRadioButton *rbA, *rbB;
    QMenu* mnuRow;
    QAction *actCopy, *actPaste;

    HintWindow() {
        dialog.setObjectName(QStringLiteral("hintForm"));
        new QVBoxLayout(&dialog);
        edtName = add<QLineEdit>(&dialog, "edtName", QStringLiteral("Name of the row"));
        // The accessible name is set equal to the tool tip, so the translation test can check that
        // it changes along with it.
        edtName->setAccessibleName(edtName->toolTip());
        edtPlain = add<QLineEdit>(&dialog, "edtPlain");
        spnTemp = add<QSpinBox>(&dialog, "spnTemp", QStringLiteral("Degrees added"));
        // An empty object name: the template check below requires that this tool tip appears under
        // no key at all.
        unnamed = add<QLineEdit>(&dialog, "", QStringLiteral("Nobody's tip"));
        lblBuddy = add<QLabel>(&dialog, "lblBuddy");
        lblBuddy->setText(QStringLiteral("Code"));
        edtLabeled = add<QLineEdit>(&dialog, "edtLabeled", QStringLiteral("The technician's code"));
        // Marked as a labelled edit: its buddy label's text is listed under the edit's own name as
        // "edtLabeled.Caption", and the label gets no Hint key of its own.
        edtLabeled->setProperty("halvaneKind", QStringLiteral("LabeledEdit"));
        lblBuddy->setBuddy(edtLabeled);
        lblLink = add<QLabel>(&dialog, "lblLink", QStringLiteral("https://example.org"));
        lblLink->setText(QStringLiteral("example.org"));
        // Marked "Other": neither its text nor its tool tip is listed or translated, although both
        // are set.
        lblLink->setProperty("halvaneKind", QStringLiteral("Other"));
        // A contact of the installation: its text is the installation's, its tool tip ours.
        lblContact = add<QLabel>(&dialog, "lblContact", QStringLiteral("After-sales contact"));
        lblContact->setText(QStringLiteral("support@example.org"));
        // Marked "HintOnly": only the tool tip gets a key; the text, which holds the
        // installation's address, keeps its value.
        lblContact->setProperty("halvaneKind", QStringLiteral("HintOnly"));
        // The group's buttons become the items "rgShapeItems.N", numbered in the order the buttons
        // are added (A is item 0); a button's own tool tip still gets a "rbA.Hint" key.
        rgShape = add<QGroupBox>(&dialog, "rgShape");
        rgShape->setTitle(QStringLiteral("Shape"));
        auto* layout = new QVBoxLayout(rgShape);
        rbA = new QRadioButton(QStringLiteral("A"), rgShape);
        rbA->setObjectName(QStringLiteral("rbA"));
        rbA->setToolTip(QStringLiteral("Shape A"));
        // rbB has no tool tip, so no Hint key is expected for it.
        rbB = new QRadioButton(QStringLiteral("B"), rgShape);
        rbB->setObjectName(QStringLiteral("rbB"));
        layout->addWidget(rbA);
        layout->addWidget(rbB);
        mnuRow = new QMenu(QStringLiteral("Row"), &dialog);
        mnuRow->setObjectName(QStringLiteral("mnuRow"));
        // No tool tip is set on actCopy, so Qt's default applies, which is the text without "&"
        // and the trailing "...", that is "Copy"; a tip equal to the text is not listed.
        actCopy = mnuRow->addAction(QStringLiteral("&Copy..."));
        actCopy->setObjectName(QStringLiteral("actCopy"));
        actPaste = mnuRow->addAction(QStringLiteral("&Paste"));
        actPaste->setObjectName(QStringLiteral("actPaste"));
        actPaste->setToolTip(QStringLiteral("Paste the copied row"));
    }
};

// Turns the binding's template entries into a map keyed by translation key, so a key can be looked
// up; when a key occurs twice, the map keeps its first text.
std::map<std::string, std::string> templateOf(QWidget* window) {
    WindowTextBinding binding(window);
    const auto entries = i18n::templateEntries(binding.texts());
    return {entries.begin(), entries.end()};
}

} // namespace

class TooltipLanguageTest : public QObject {
    Q_OBJECT

  private slots:
    void scheduleWindowTooltipsFollowTheLanguage() {
        test::TempDir dir;
        // The applier reads the languages from the temporary folder, so the installed files are
        // copied there first.
        std::filesystem::copy(kInstalledLanguages, dir / "language");
        app::VirtualClock clock{app::LocalTime{2026, 12, 17, 9, 0, 0, 4}};
        services::AppContext context(dir.path(), clock);
        i18n::MessageTexts messages;
        LanguageApplier applier(dir.path(), messages);
        TtimeForm form(context);
        applier.addWindow(&form);
        auto* hour = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        auto* minute = form.findChild<QLineEdit*>(QStringLiteral("Edit2"));
        auto* nonStop = form.findChild<QCheckBox*>(QStringLiteral("chk_Main_Non_Stop"));
        QVERIFY(hour && minute && nonStop);

        // A false result means the language was applied without a problem; each switch is checked
        // the same way.
        QVERIFY(!applier.applyToAllWindows(QStringLiteral("ENGLISH")));
        QCOMPARE(hour->toolTip(), QStringLiteral("Click to choose the hour"));
        QCOMPARE(minute->toolTip(), QStringLiteral("Click to choose the minute"));
        QCOMPARE(nonStop->toolTip(), QStringLiteral("Open 24 hours a day, every day"));
        QVERIFY(!applier.applyToAllWindows(QStringLiteral("FRANCAIS")));
        QCOMPARE(hour->toolTip(), QStringLiteral("Cliquer pour choisir l'heure"));
        QCOMPARE(minute->toolTip(), QStringLiteral("Cliquer pour choisir la minute"));
        QCOMPARE(nonStop->toolTip(), QStringLiteral("Ouvert 24 h sur 24, tous les jours"));
        // Switching back to English after French checks that the tips are replaced again on each
        // switch, not only the first time.
        QVERIFY(!applier.applyToAllWindows(QStringLiteral("ENGLISH")));
        QCOMPARE(hour->toolTip(), QStringLiteral("Click to choose the hour"));
        // The check box's accessible name is its own, not its tool tip: it stays.
        QCOMPARE(nonStop->accessibleName(), QStringLiteral("Non-Stop"));
    }

    void templateListsTheTooltipOfEveryNamedControl() {
        HintWindow w;
        // Built straight from the window's binding, without any language file.
        const auto entries = templateOf(&w.dialog);
        const std::map<std::string, std::string> expected = {
            {"hintForm.edtName.Hint", "Name of the row"},
            {"hintForm.spnTemp.Hint", "Degrees added"},
            {"hintForm.edtLabeled.Caption", "Code"},
            {"hintForm.edtLabeled.Hint", "The technician's code"},
            {"hintForm.rbA.Hint", "Shape A"},
            {"hintForm.rgShapeItems.0", "A"},
            {"hintForm.actPaste.Hint", "Paste the copied row"},
            {"hintForm.lblContact.Hint", "After-sales contact"},
        };
        // Each expected key must exist and carry the control's current text.
        for (const auto& [key, text] : expected) {
            const auto found = entries.find(key);
            QVERIFY2(found != entries.end(), key.c_str());
            QCOMPARE(QString::fromStdString(found->second), QString::fromStdString(text));
        }
        // No tool tip, no name, a link that keeps its texts, a menu entry whose tool tip is
        // only its text: nothing to translate.
        for (const char* key :
             {"hintForm.edtPlain.Hint", "hintForm.lblLink.Hint", "hintForm.rbB.Hint",
              "hintForm.actCopy.Hint", "hintForm.lblBuddy.Hint",
              "hintForm.qt_spinbox_lineedit.Hint", "hintForm.lblContact.Caption"})
            QVERIFY2(!entries.count(key), key);
        // The unnamed edit's tip must not appear under any key, since a key needs a name.
        QVERIFY(std::none_of(entries.begin(), entries.end(),
                             [](const auto& entry) { return entry.second == "Nobody's tip"; }));
    }

    void tooltipsAreTranslatedWhereTheLanguageHasThem() {
        HintWindow w;
        test::TempDir dir;
        // Lines end in CRLF here. The "jamais" values belong to keys that must have no effect,
        // because those controls keep their texts.
        dir.write("FR.ini", "[Translations]\r\n"
                            "hintForm.edtName.Hint=Nom de la ligne\r\n"
                            "hintForm.spnTemp.Hint=Degrés ajoutés\r\n"
                            "hintForm.edtLabeled.Caption=Code FR\r\n"
                            "hintForm.edtLabeled.Hint=Le code du technicien\r\n"
                            "hintForm.lblLink.Hint=jamais\r\n"
                            "hintForm.rgShapeItems.0=Forme A\r\n"
                            "hintForm.rbA.Hint=La forme A\r\n"
                            "hintForm.actCopy.Hint=jamais\r\n"
                            "hintForm.actPaste.Hint=Coller la ligne copiée\r\n"
                            "hintForm.lblContact.Caption=jamais\r\n"
                            "hintForm.lblContact.Hint=Contact SAV\r\n");
        // Applies a single language file to a single window directly, without a LanguageApplier
        // and without settings.
        translateWindowWidgets(&w.dialog, i18n::LanguageFile::load(dir.path(), "FR"));
        QCOMPARE(w.edtName->toolTip(), QStringLiteral("Nom de la ligne"));
        // The accessible name repeated the tool tip: it follows it.
        QCOMPARE(w.edtName->accessibleName(), QStringLiteral("Nom de la ligne"));
        QCOMPARE(w.spnTemp->toolTip(), QStringLiteral("Degrés ajoutés"));
        // A labelled edit: the label shows the caption, the edit its own tool tip.
        QCOMPARE(w.lblBuddy->text(), QStringLiteral("Code FR"));
        QCOMPARE(w.edtLabeled->toolTip(), QStringLiteral("Le code du technicien"));
        // The buddy label takes the caption only; it gets no tool tip from the edit.
        QCOMPARE(w.lblBuddy->toolTip(), QString());
        QCOMPARE(w.rbA->text(), QStringLiteral("Forme A"));
        QCOMPARE(w.rbA->toolTip(), QStringLiteral("La forme A"));
        QCOMPARE(w.actPaste->toolTip(), QStringLiteral("Coller la ligne copiée"));
        QCOMPARE(w.lblContact->toolTip(), QStringLiteral("Contact SAV"));
        // The file has a Caption key for this control, yet its text stays as it was, because it is
        // marked HintOnly.
        QCOMPARE(w.lblContact->text(), QStringLiteral("support@example.org"));
        // Kept: a declared link, a menu entry without a tool tip, a text without a key.
        QCOMPARE(w.lblLink->toolTip(), QStringLiteral("https://example.org"));
        // Still Qt's default tool tip made from the action's text, though the file has
        // "actCopy.Hint".
        QCOMPARE(w.actCopy->toolTip(), QStringLiteral("Copy"));
        QCOMPARE(w.unnamed->toolTip(), QStringLiteral("Nobody's tip"));
        QCOMPARE(w.edtPlain->toolTip(), QString());
    }
};

QTEST_MAIN(TooltipLanguageTest)
#include "TooltipLanguageTest.moc"
