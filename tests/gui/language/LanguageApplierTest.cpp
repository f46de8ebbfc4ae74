// Applying a language file to windows built here for the purpose: every handled control kind,
// the main window's title prefix and extras, the placement of the other windows, and the
// translation template written by Ctrl+0 from any window.

#include "gui/language/LanguageApplier.h"
#include "core/app/IniFile.h"
#include "gui/language/WindowTranslator.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace halvane;
using namespace halvane::gui;

namespace {

// Creates a W owned by parent through Qt's parent link, names it, and adds it to the parent's
// layout when there is one. A widget whose parent has no layout, such as a group box's own
// buttons, is only a child.
template <class W> W* add(QWidget* parent, const char* name, const QString& text = {}) {
    auto* widget = new W(parent);
    widget->setObjectName(name);
    // Only labels and buttons get the caption here. Group boxes, combo boxes and line edits get
    // their texts from the caller, so Memo2's user text is set apart after add().
    if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QAbstractButton, W>)
        widget->setText(text);
    if (parent->layout())
        parent->layout()->addWidget(widget);
    return widget;
}

// A group of two choices, as the main window's yes/no groups are built; its kind comes from
// its name, or from the property when one is given.
QGroupBox* radioGroup(QWidget* parent, const char* name, const char* kind, const QString& title) {
    auto* group = add<QGroupBox>(parent, name);
    group->setTitle(title);
    // rg2, cxrdgrp1 and rdcom pass nullptr, so they carry no halvaneKind property and their kind
    // must come from the name alone.
    if (kind)
        group->setProperty("halvaneKind", kind);
    auto* layout = new QVBoxLayout(group);
    for (const char* choice : {"YES", "NO"}) {
        auto* button = new QRadioButton(choice, group);
        // The buttons are named like "rg1_YES". The template test checks that no key is written
        // under these names: a group's choices appear only as its Items entries.
        button->setObjectName(QString(name) + "_" + choice);
        layout->addWidget(button);
    }
    return group;
}

// A main window with one control of every handled kind, and two dialogs.
struct TestWindows {
    // Builds every window before the applier sees it. Each control goes into the central widget's
    // layout through add(). The texts here are the "before" values that the template test expects
    // back unchanged.
    TestWindows() {
        main = std::make_unique<QMainWindow>();
        main->setObjectName("tpform");
        main->setWindowTitle("Programmation");
        // A known geometry gives the main window a fixed frame centre, which the other windows
        // must share after any language is applied.
        main->setGeometry(100, 100, 900, 600);
        auto* central = new QWidget(main.get());
        central->setObjectName("Area_A");
        new QVBoxLayout(central);
        main->setCentralWidget(central);
        label = add<QLabel>(central, "Label1", "Vitesse");
        label->setAccessibleName("Vitesse");
        // The label starts red so the check for black text after applying shows a real change.
        QPalette red = label->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(red);
        check = add<QCheckBox>(central, "CheckBox1", "Croix");
        radio = add<QRadioButton>(central, "RadioButton1", "Automatique");
        ok = add<QPushButton>(central, "OK", "OK");
        ok->setToolTip("Valider la ligne");
        // Two preview buttons with the same caption. The tests expect cxButton6 to take
        // StartPreview when the language has it, and button16 to keep "Aperçu" when it does not.
        add<QPushButton>(central, "button16", "Aperçu");
        add<QPushButton>(central, "cxButton6", "Aperçu");
        tool = add<QToolButton>(central, "ToolButton1");
        tool->setToolTip("Ouvrir");
        // ToolButton1 shows only a picture and has no text. Its Caption key must stay unread, so
        // its text stays empty after translation.
        QPixmap folder(8, 8);
        folder.fill(Qt::blue);
        tool->setIcon(folder);
        textTool = add<QToolButton>(central, "Button3");
        textTool->setText("Supprimer");
        textTool->setToolTip("Supprimer la ligne");
        group = add<QGroupBox>(central, "GroupBox1");
        group->setTitle("Options");
        rg1 = radioGroup(central, "rg1", "RadioGroup", "Static");
        rg2 = radioGroup(central, "rg2", nullptr, "Cross Option");
        cxrdgrp1 = radioGroup(central, "cxrdgrp1", nullptr, "InverSer");
        // rdcom is a radio group by name only. The template test expects rdcom Items and Caption
        // keys from it.
        auto* ports = radioGroup(central, "rdcom", nullptr, "Port");
        ports->setProperty("note", "a radio group by its name");
        combo = add<QComboBox>(central, "cbb1");
        combo->addItems({"小", "中", "大"});
        list = add<QListWidget>(central, "lst2");
        list->addItems({"Fixe", "Clignotant"});
        edit = add<QLineEdit>(central, "LabeledEdit1");
        edit->setProperty("halvaneKind", "LabeledEdit");
        // The edit's label has an empty object name. It is reached only through its buddy
        // LabeledEdit1, whose Caption key sets it to "Name".
        editLabel = add<QLabel>(central, "", "Nom");
        editLabel->setBuddy(edit);
        QPixmap cross(16, 16);
        cross.fill(Qt::green);
        // A picture label, for which the template must write no Caption key.
        add<QLabel>(central, "Image1")->setPixmap(cross);
        memo = add<QLineEdit>(central, "Memo2");
        memo->setText("texte de l'utilisateur");
        QMenu* tools = main->menuBar()->addMenu("Outils");
        tools->setObjectName("Outils1");
        timeMenu = tools->addAction("SET TIME");
        timeMenu->setObjectName("TimeMenu");

        // The dialog has no parent and holds its own "rg1". Keys start with the window's object
        // name, so "FDTsel.rg1Items.0" and "tpform.rg1Items.0" stay apart.
        dialog = std::make_unique<QDialog>();
        dialog->setObjectName("FDTsel");
        dialog->setWindowTitle("Date");
        dialog->resize(300, 200);
        new QVBoxLayout(dialog.get());
        dateGroup = radioGroup(dialog.get(), "rg1", "RadioGroup", "Période");
        // The action is parented to the dialog but sits in no menu. It stands for a pop-up menu
        // item that is translated by its own name N0.
        popupItem = new QAction("Effacer", dialog.get());
        popupItem->setObjectName("N0");

        other = std::make_unique<QDialog>();
        other->setObjectName("frmHistory");
        other->setWindowTitle("History");
        new QVBoxLayout(other.get());
        add<QPushButton>(other.get(), "Button1", "Rejouer");
    }

    // The order is the reverse of the fixed one. The order test can then only pass if the applier
    // itself puts tpform first and FDTsel second.
    QList<QWidget*> all() const { return {other.get(), dialog.get(), main.get()}; }

    std::unique_ptr<QMainWindow> main;
    std::unique_ptr<QDialog> dialog, other;
    QLabel* label;
    QCheckBox* check;
    QRadioButton* radio;
    QPushButton* ok;
    QToolButton *tool, *textTool;
    QGroupBox *group, *rg1, *rg2, *cxrdgrp1, *dateGroup;
    QComboBox* combo;
    QListWidget* list;
    QLineEdit *edit, *memo;
    QLabel* editLabel;
    QAction *timeMenu, *popupItem;
};

// Caption of each choice in the group, in button order, as the tests read them after applying.
QStringList buttonTexts(QGroupBox* group) {
    return itemTexts(group);
}

// Every text of every window's controls, to compare before and after.
std::vector<std::pair<std::string, std::string>> everyText(const QList<QWidget*>& windows) {
    // Collects the template entries of each window. Each window title is cleared first, so the
    // product prefix added to the main title does not count as a change of text.
    std::vector<std::pair<std::string, std::string>> all;
    for (QWidget* window : windows) {
        WindowTextBinding binding(window);
        binding.texts().title.clear();
        for (auto& entry : templateEntries(binding.texts()))
            all.push_back(entry);
    }
    return all;
}

} // namespace

// Qt Test runs each private slot as one test, calling init() before each of them.
class LanguageApplierTest : public QObject {
    Q_OBJECT

  private:
    // Declared in this order so that on destruction the windows and the applier go before
    // messages, which the applier holds by reference.
    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<halvane::i18n::MessageTexts> messages;
    std::unique_ptr<LanguageApplier> applier;
    std::unique_ptr<TestWindows> windows;

  private slots:
    // Builds a fresh temp dir, message set, applier and windows for every test, so no language
    // applied in one test leaks into the next.
    void init() {
        dir = std::make_unique<test::TempDir>();
        messages = std::make_unique<halvane::i18n::MessageTexts>();
        applier = std::make_unique<LanguageApplier>(dir->path(), *messages);
        windows = std::make_unique<TestWindows>();
        for (QWidget* window : windows->all())
            applier->addWindow(window);
        // The label ends in a space: "ORVENNA LED CROSS " plus "Programmation" gives the expected
        // "ORVENNA LED CROSS Programmation".
        applier->setProductLabelText([] { return QString("ORVENNA LED CROSS "); });
    }

    void windowsAreTranslatedInTheFixedOrderThenTheOthers() {
        QList<QWidget*> order = applier->windows();
        QCOMPARE(order.size(), 3);
        QCOMPARE(order[0]->objectName(), QString("tpform"));
        QCOMPARE(order[1]->objectName(), QString("FDTsel"));
        QCOMPARE(order[2]->objectName(), QString("frmHistory"));
    }

    // Only FRANCAIS.ini exists, so "Chinese" finds no file. Its Sending entry must not reach the
    // message texts.
    void aLanguageWithoutFileMakesOnlyTheUnconditionalChanges() {
        dir->write("language/FRANCAIS.ini", "[Message]\nSending=Envoi\n");
        const auto before = everyText(windows->all());
        QVERIFY(applier->applyToAllWindows("Chinese").has_value());
        QCOMPARE(everyText(windows->all()), before);
        for (const auto& [key, text] : messages->entries())
            QVERIFY2(text.empty(), key.c_str());
        // Unconditional: white backgrounds, black texts of the listed kinds, the title prefix,
        // the other windows centred on the main window.
        QCOMPARE(windows->dialog->palette().color(QPalette::Window), QColor(Qt::white));
        // The label was built red; black here is one of the unconditional changes.
        QCOMPARE(windows->label->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(windows->main->windowTitle(), QString("ORVENNA LED CROSS Programmation"));
        QCOMPARE(windows->dialog->windowTitle(), QString("Date"));
        QCOMPARE(windows->other->windowTitle(), QString("History"));
        // The dialog's own size differs, but its centre is moved onto the main window's centre.
        QCOMPARE(windows->dialog->frameGeometry().center(),
                 windows->main->frameGeometry().center());
        // The preview buttons keep their caption when the language has no StartPreview.
        QCOMPARE(windows->main->findChild<QPushButton*>("button16")->text(), QString("Aperçu"));
    }

    // Lists keys for each handled kind, plus some for kinds or forms that must be ignored. Some
    // property names are written in lower case, as the template writes them.
    void everyHandledKindReadsItsKeys() {
        dir->write("language/ENGLISH.ini", "[Translations]\n"
                                           "tpform.Caption=Programming\n"
                                           "tpform.Label1.Caption=Speed\n"
                                           "tpform.CheckBox1.Caption=Cross\n"
                                           "tpform.RadioButton1.caption=Automatic\n"
                                           "tpform.OK.Caption=Confirm\n"
                                           "tpform.OK.Hint=Confirm the row\n"
                                           "tpform.ToolButton1.hint=Open\n"
                                           "tpform.ToolButton1.Caption=not read for a picture\n"
                                           "tpform.Button3.Caption=Delete\n"
                                           "tpform.Button3.hint=Delete the row\n"
                                           "tpform.GroupBox1.Caption=Choices\n"
                                           "tpform.rg1Items.0=Y\n"
                                           "tpform.rg1.Caption=Fixed\n"
                                           "tpform.rg2Items.1=N\n"
                                           "tpform.cxrdgrp1Items.1=not a handled kind\n"
                                           "tpform.cxrdgrp1.Caption=not a handled kind\n"
                                           "tpform.cbb1Items.0=Small\n"
                                           "tpform.cbb1Items.2=Large\n"
                                           "tpform.cbb1.Caption=Large\n"
                                           "tpform.lst2Items.1=Blinking\n"
                                           "tpform.LabeledEdit1.Caption=Name\n"
                                           "tpform.Memo2.Caption=not a handled kind\n"
                                           "tpform.Outils1.Caption=Tools\n"
                                           "tpform.TimeMenu.Caption=Set the clock\n"
                                           "frmHistory.Caption=History of sends\n"
                                           "frmHistory.Button1.Caption=Replay\n"
                                           "[Message]\nStartPreview=PREVIEW\n");
        // Applies the file to all three windows; each assertion below names one control kind.
        applier->applyToAllWindows("ENGLISH");
        auto& w = *windows;
        QCOMPARE(w.main->windowTitle(), QString("ORVENNA LED CROSS Programming"));
        QCOMPARE(w.label->text(), QString("Speed"));
        QCOMPARE(w.label->accessibleName(), QString("Speed"));
        QCOMPARE(w.check->text(), QString("Cross"));
        QCOMPARE(w.radio->text(), QString("Automatic"));
        QCOMPARE(w.ok->text(), QString("Confirm"));
        QCOMPARE(w.ok->toolTip(), QString("Confirm the row"));
        QCOMPARE(w.tool->toolTip(), QString("Open"));
        // The Caption key for the picture button is not read, so its text stays empty.
        QCOMPARE(w.tool->text(), QString());
        QCOMPARE(w.textTool->text(), QString("Delete"));
        QCOMPARE(w.textTool->toolTip(), QString("Delete the row"));
        QCOMPARE(w.group->title(), QString("Choices"));
        // Only item 0 has a key, so the second choice keeps "NO".
        QCOMPARE(buttonTexts(w.rg1), QStringList({"Y", "NO"}));
        // ENGLISH takes its yes/no captions from YES_NO, which this file lacks: kept.
        QCOMPARE(buttonTexts(w.rg2), QStringList({"YES", "N"}));
        QCOMPARE(w.rg1->title(), QString("Fixed"));
        // cxrdgrp1's Caption key is ignored, so its title stays "InverSer".
        QCOMPARE(w.cxrdgrp1->title(), QString("InverSer"));
        // The inverse choice is not translated; it takes the static choice's captions.
        QCOMPARE(buttonTexts(w.cxrdgrp1), QStringList({"Y", "NO"}));
        // Item 1 has no key and keeps "中". The cbb1.Caption key has no effect on a combo box.
        QCOMPARE(itemTexts(w.combo), QStringList({"Small", "中", "Large"}));
        // The chosen entry stays chosen, under its translated text.
        QCOMPARE(w.combo->currentText(), QString("Small"));
        // Only item 1 is translated; item 0 keeps "Fixe".
        QCOMPARE(itemTexts(w.list), QStringList({"Fixe", "Blinking"}));
        QCOMPARE(w.editLabel->text(), QString("Name"));
        // Memo2 is not a handled kind; the user's text survives.
        QCOMPARE(w.memo->text(), QString("texte de l'utilisateur"));
        QCOMPARE(w.main->findChild<QMenu*>("Outils1")->title(), QString("Tools"));
        QCOMPARE(w.timeMenu->text(), QString("Set the clock"));
        QCOMPARE(w.other->windowTitle(), QString("History of sends"));
        QCOMPARE(w.other->findChild<QPushButton*>("Button1")->text(), QString("Replay"));
        // cxButton6 takes the StartPreview message text, not a Translations key.
        QCOMPARE(w.main->findChild<QPushButton*>("cxButton6")->text(), QString("PREVIEW"));
        // Applying again does not put the product label in front twice.
        applier->applyToAllWindows("ENGLISH");
        QCOMPARE(w.main->windowTitle(), QString("ORVENNA LED CROSS Programming"));
    }

    // The title is either the label without its trailing space or the label itself. Both end as
    // "ORVENNA LED CROSS", so no second copy is added and the trailing space is dropped.
    void aMainWindowTitledWithTheProductLabelGetsItOnce() {
        for (const char* title : {"ORVENNA LED CROSS", "ORVENNA LED CROSS "}) {
            // A separate applier with its own window and message set, so the shared fixture plays
            // no part.
            auto fresh = std::make_unique<QMainWindow>();
            fresh->setObjectName("tpform");
            fresh->setWindowTitle(title);
            halvane::i18n::MessageTexts texts;
            LanguageApplier other(dir->path(), texts);
            other.addWindow(fresh.get());
            other.setProductLabelText([] { return QString("ORVENNA LED CROSS "); });
            other.applyToAllWindows("Chinese");
            QCOMPARE(fresh->windowTitle(), QString("ORVENNA LED CROSS"));
        }
    }

    // Only the "rg1Items.N" form is read. "rg1.Items.1" is ignored, so FDTsel's second choice
    // keeps "NO".
    void listItemsAreReadOnlyWithoutADotBeforeItems() {
        dir->write("language/FRANCAIS.ini", "[Translations]\n"
                                            "FDTsel.rg1Items.0=Aujourd'hui\n"
                                            "FDTsel.rg1.Items.1=wrong form\n"
                                            "FDTsel.N0.Caption=Supprimer\n");
        applier->applyToAllWindows("FRANCAIS");
        QCOMPARE(buttonTexts(windows->dateGroup), QStringList({"Aujourd'hui", "NO"}));
        // A pop-up menu item is translated by its own name.
        QCOMPARE(windows->popupItem->text(), QString("Supprimer"));
    }

    // The yes/no captions come from the Message key YES_NO split at "/". The OK font size depends
    // on the language name.
    void yesNoCaptionsAndOkFontFollowTheLanguageName() {
        dir->write("language/FRANCAIS.ini", "[Message]\nYES_NO=OUI/NON\n");
        dir->write("language/GERMAN.ini", "[Message]\nYES_NO=JA /NEIN\n");
        dir->write("language/ITALIANO.ini",
                   "[Message]\nYES_NO=S\xC3\x8C /NO\n"); // "SÌ /NO": one character for "Ì"
        auto& w = *windows;
        QFont large = w.ok->font();
        large.setPointSizeF(13);
        w.ok->setFont(large); // as built: the 8-point size of the extras
        // Expected OK size for FRANCAIS; ITALIANO must give one point less.
        const qreal usual = 13;
        // A window parented to the main window has its own "rg1", which the extras leave.
        auto* child = new QDialog(w.main.get());
        child->setObjectName("FDTsel");
        new QVBoxLayout(child);
        // A dialog parented to the main window with its own rg1; the main window's extras must not
        // reach it.
        QGroupBox* childGroup = radioGroup(child, "rg1", nullptr, "Période");

        // FRANCAIS gives "OUI"/"NON" to all three main-window groups, including cxrdgrp1, which
        // takes the static choice's captions.
        applier->applyToAllWindows("FRANCAIS");
        for (QGroupBox* group : {w.rg1, w.rg2, w.cxrdgrp1})
            QCOMPARE(buttonTexts(group), QStringList({"OUI", "NON"}));
        QCOMPARE(buttonTexts(childGroup), QStringList({"YES", "NO"}));
        // FRANCAIS leaves the OK font at its usual size.
        QCOMPARE(w.ok->font().pointSizeF(), usual);

        // GERMAN sets no yes/no captions: those of the language before stay.
        applier->applyToAllWindows("GERMAN");
        for (QGroupBox* group : {w.rg1, w.rg2, w.cxrdgrp1})
            QCOMPARE(buttonTexts(group), QStringList({"OUI", "NON"}));

        // The space before "/" is kept: "SÌ /NO" gives "SÌ " and "NO".
        applier->applyToAllWindows("ITALIANO");
        for (QGroupBox* group : {w.rg1, w.rg2, w.cxrdgrp1})
            QCOMPARE(buttonTexts(group), QStringList({QString::fromUtf8("SÌ "), "NO"}));
        // Only ITALIANO makes the OK font one point smaller: 13 becomes 12.
        QCOMPARE(w.ok->font().pointSizeF(), usual - 1);

        applier->applyToAllWindows("FRANCAIS");
        // Going back to FRANCAIS restores 13 rather than leaving 12 in place.
        QCOMPARE(w.ok->font().pointSizeF(), usual);
    }

    // The template merges into example.ini. Existing Translations keys are overwritten with the
    // windows' current texts; keys of no control, like keep.me, stay.
    void ctrlZeroInAnyWindowWritesTheTemplateWithWindowControlPropertyKeys() {
        // Label1's "old" must become "Vitesse" and keep.me must survive the write.
        dir->write("example.ini", "[Translations]\ntpform.Label1.Caption=old\nkeep.me=1\n");
        // A text set in the message set must appear in the Message section of the template.
        messages->setText("Sending", "Envoi en cours");
        // The shortcut is wired to the applier. The key goes to frmHistory, showing that any
        // window, not only the main one, triggers it.
        TemplateShortcut shortcut(*applier);
        QTest::keyClick(windows->other.get(), Qt::Key_0, Qt::ControlModifier);

        // Reads the written file back for key-by-key checks.
        const halvane::app::IniDocument written = app::IniFile(dir->path() / "example.ini").load();
        const struct {
            const char* key;
            const char* value;
        } expected[] = {
            {"tpform.Caption", "Programmation"},
            {"tpform.Label1.Caption", "Vitesse"},
            {"tpform.CheckBox1.Caption", "Croix"},
            {"tpform.RadioButton1.caption", "Automatique"},
            {"tpform.OK.Caption", "OK"},
            {"tpform.OK.Hint", "Valider la ligne"},
            {"tpform.ToolButton1.hint", "Ouvrir"},
            {"tpform.Button3.Caption", "Supprimer"},
            {"tpform.Button3.Hint", "Supprimer la ligne"},
            {"tpform.GroupBox1.Caption", "Options"},
            {"tpform.rg1Items.0", "YES"},
            {"tpform.rg1Items.1", "NO"},
            {"tpform.rg1.Caption", "Static"},
            {"tpform.rg2Items.1", "NO"},
            {"tpform.rdcomItems.0", "YES"},
            {"tpform.rdcom.Caption", "Port"},
            {"tpform.cbb1Items.1", "中"},
            {"tpform.lst2Items.0", "Fixe"},
            {"tpform.LabeledEdit1.Caption", "Nom"},
            {"tpform.TimeMenu.Caption", "SET TIME"},
            {"tpform.Outils1.Caption", "Outils"},
            {"FDTsel.Caption", "Date"},
            {"FDTsel.rg1Items.0", "YES"},
            {"FDTsel.N0.Caption", "Effacer"},
            {"frmHistory.Button1.Caption", "Rejouer"},
            {"keep.me", "1"},
        };
        // Each expected key must exist with exactly the control's untranslated text.
        for (const auto& e : expected) {
            const auto value = written.value("Translations", e.key);
            QVERIFY2(value.has_value(), e.key);
            QCOMPARE(QString::fromStdString(*value), QString::fromUtf8(e.value));
        }
        // Forms never written: the dotted Items form, unhandled kinds, the picture label,
        // cxrdgrp1's caption and the single radio buttons by their own names.
        for (const char* absent :
             {"tpform.rg1.Items.0", "tpform.Memo2.Caption", "tpform.Image1.Caption",
              "tpform.cxrdgrp1.Caption", "tpform.rg1_YES.caption", "tpform.rg2_NO.caption",
              "tpform.cxrdgrp1_YES.caption"})
            QVERIFY2(!written.value("Translations", absent).has_value(), absent);
        QCOMPARE(QString::fromStdString(*written.value("Message", "Sending")),
                 QString("Envoi en cours"));
        // These message keys are written although only Sending was set here.
        for (const char* key : {"nofile", "NoAnswer", "AnswerError", "SetError", "SendingOk",
                                "Inoperative", "portSetError", "portopenError", "strlenError"})
            QVERIFY2(written.value("Message", key).has_value(), key);
        // YES_NO is never written to the template.
        QVERIFY(!written.value("Message", "YES_NO").has_value());

        // Ctrl with another key, or Ctrl+Shift+0, writes nothing.
        std::filesystem::remove(dir->path() / "example.ini");
        // Ctrl+1 and Ctrl+Shift+0 must not write the template; only plain Ctrl+0 does.
        QTest::keyClick(windows->dialog.get(), Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(windows->dialog.get(), Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!std::filesystem::exists(dir->path() / "example.ini"));
        QTest::keyClick(windows->dialog.get(), Qt::Key_0, Qt::ControlModifier);
        QVERIFY(std::filesystem::exists(dir->path() / "example.ini"));
    }
};

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LanguageApplierTest)
#include "LanguageApplierTest.moc"
