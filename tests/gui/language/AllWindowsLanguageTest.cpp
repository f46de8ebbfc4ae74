// Every window of the program in the four languages: the windows are created as the program
// creates them (the window table of the desktop program), the translation template lists their
// keys, every shipped language file has a text for each, after switching to a language every
// text the template lists is that language's (menus included), the main window's status and
// hint lines follow the language, and the main window is pictured in each language
// (Ttpform-FRANCAIS.png …). Windows that are not part of this build yet are left out; without
// the main window's table the test only says so.

#if __has_include("gui/WindowTable.h") && __has_include("gui/Ttpform.h") &&                        \
                                                        __has_include("gui/GuiContext.h")
#define HALVANE_HAS_WINDOW_TABLE 1
#endif

#include "core/app/IniFile.h"
#include "core/app/ProgramFolder.h"
#include "core/i18n/LanguageFiles.h"
#include "gui/language/LanguageApplier.h"
#include "gui/language/TlanguageForm.h"
#include "gui/language/WindowTranslator.h"
#include "gui/periphery/TfrmAskOpen.h"
#include "gui/periphery/Tsendform.h"
#include "gui/periphery/TsknForm.h"
#include "gui/support/Screenshot.h"
#include "support/TempDir.h"

#ifdef HALVANE_HAS_WINDOW_TABLE
#if __has_include("core/services/AppContext.h")
#include "core/services/AppContext.h"
#else
#include "core/app/AppContext.h"
#endif
#include "gui/GuiContext.h"
#include "gui/TnameForm.h"
#include "gui/Ttpform.h"
#include "gui/WindowTable.h"
#include "gui/history/TfrmHistory.h"
#include "gui/sendflow/SendFlow.h"
#include "gui/upgrade/TfrmUpgrade.h"
#if __has_include("gui/schedule/TtimeForm.h")
#define HALVANE_HAS_SCHEDULE_WINDOWS 1
#include "gui/schedule/TFDTsel.h"
#include "gui/schedule/Tbrightform.h"
#include "gui/schedule/TfrmNewBright.h"
#include "gui/schedule/TfrmNonStopMsg.h"
#include "gui/schedule/TnewTime.h"
#include "gui/schedule/TtimeForm.h"
#endif
#endif

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <set>
#include <vector>

using namespace halvane;
using namespace halvane::gui;

namespace {

// Keys whose text is not the language's: the product label shows the installation's caption.
const QStringList kNotTranslated = {"tpform.lblProgram.Caption"};

const char* const kLanguages[] = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};

#ifdef HALVANE_HAS_WINDOW_TABLE
// A fresh program folder seeded from the installation data, and every window of the table
// created on it in start-up order, as the program starts (no language applied yet).
struct ProgramWindows {
    ProgramWindows()
        : seedProblem(seed(dir)), seeded(seedProblem.empty()), context(dir.path(), clock),
          gui(context) {
        createWindows(gui, windows);
    }
    static std::string seed(const test::TempDir& dir) {
        const auto seeded = halvane::app::seedProgramFolder(
            dir.path(), std::filesystem::path(HALVANE_SOURCE_DATA_DIR));
        return seeded ? std::string() : seeded.error().message;
    }

    test::TempDir dir;
    std::string seedProblem;
    bool seeded;
    halvane::app::SystemClock clock;
    halvane::services::AppContext context;
    GuiContext gui;
    Windows windows;
};

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The placeholders ("%1", "%2" …) a text uses.
std::set<QString> placeholders(const QString& text) {
    std::set<QString> found;
    const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

// A status text of the language, its placeholders standing for any text.
QRegularExpression shownAs(const QString& text) {
    QStringList pieces = text.split(QRegularExpression(QStringLiteral("%[1-9]")));
    for (QString& piece : pieces)
        piece = QRegularExpression::escape(piece);
    return QRegularExpression(QRegularExpression::anchoredPattern(pieces.join(".+")));
}

// Whether a status or hint line shows one of the main window's status texts of that language.
bool showsStatusTextOf(const QString& shown, const halvane::i18n::LanguageFile& language) {
    for (const Ttpform::StatusText& text : Ttpform::statusTexts()) {
        const auto value = language.document().value("NewMessage", text.key);
        if (value && shownAs(q(*value)).match(shown).hasMatch())
            return true;
    }
    return false;
}

// The keys of the translation template written for the windows as they are now.
halvane::app::IniEntries templateKeys(LanguageApplier& applier) {
    std::filesystem::remove(applier.templatePath());
    if (applier.WriteTranslationTemplate())
        return {};
    return app::IniFile(applier.templatePath()).load().section("Translations");
}

// The keys of the template that a language file lacks or leaves empty.
QStringList missingKeys(const halvane::app::IniEntries& keys,
                        const halvane::i18n::LanguageFile& language) {
    QStringList missing;
    for (const auto& [key, text] : keys) {
        if (text.empty() || kNotTranslated.contains(q(key)))
            continue;
        const auto value = language.document().value("Translations", key);
        if (!value || value->empty())
            missing << q(key + "=" + text);
    }
    return missing;
}

// Texts put on after the windows' own keys, by the message texts and the extras of the
// language: the yes/no choices (YES_NO) and the preview buttons (StartPreview).
bool setByMessageTexts(const std::string& key) {
    for (const char* prefix : {"tpform.rg1Items.", "tpform.rg2Items."})
        if (key.rfind(prefix, 0) == 0)
            return true;
    return key == "tpform.button16.Caption" || key == "tpform.cxButton6.Caption";
}
#endif

} // namespace

class AllWindowsLanguageTest : public QObject {
    Q_OBJECT

  private slots:
    void everyWindowInEveryLanguage() {
#ifndef HALVANE_HAS_WINDOW_TABLE
        QSKIP("the desktop program's window table is not part of this build");
#else
        ProgramWindows program;
        QVERIFY2(program.seeded, program.seedProblem.c_str());
        test::TempDir& dir = program.dir;
        GuiContext& gui = program.gui;
        Windows& windows = program.windows;
        halvane::services::AppContext& context = program.context;
        // The program's own translator, the one the language window uses: the main window
        // follows the languages it applies.
        LanguageApplier& applier = gui.languageApplier();
        for (const QString& name : windows.created)
            if (QWidget* window = windows.find(name))
                applier.addWindow(window);

        // The windows that the table does not create yet, created here in its place.
        std::vector<std::unique_ptr<QWidget>> own;
        auto ensure = [&](const QString& className, auto make) {
            if (!windows.has(className)) {
                own.push_back(make());
                applier.addWindow(own.back().get());
            }
        };
        ensure("TsknForm", [] { return std::make_unique<TsknForm>(); });
        ensure("Tsendform", [] { return std::make_unique<Tsendform>(); });
        ensure("TlanguageForm", [&] { return std::make_unique<TlanguageForm>(applier); });
        ensure("TfrmAskOpen", [] { return std::make_unique<TfrmAskOpen>(); });
#ifdef HALVANE_HAS_SCHEDULE_WINDOWS
        ensure("TFDTsel", [&] { return std::make_unique<TFDTsel>(context); });
        ensure("TfrmNonStopMsg", [] { return std::make_unique<TfrmNonStopMsg>(); });
        ensure("TnewTime", [&] { return std::make_unique<TnewTime>(context); });
        ensure("TtimeForm", [&] { return std::make_unique<TtimeForm>(context); });
        if (!windows.has("Tbrightform")) {
            auto bright = std::make_unique<Tbrightform>(context);
            auto newBright = std::make_unique<TfrmNewBright>(context, *bright);
            applier.addWindow(bright.get());
            applier.addWindow(newBright.get());
            own.push_back(std::move(newBright));
            own.push_back(std::move(bright));
        }
#endif
        auto* main = windows.get<Ttpform>(QStringLiteral("Ttpform"));
        QVERIFY(main);
        applier.setProductLabelText([main] {
            auto* label = main->findChild<QLabel*>(QStringLiteral("lblProgram"));
            return label ? label->text() + " " : QString();
        });

        // The windows as created, and as the running program has them once the main window is
        // shown (its first showing fills texts in): each state's keys are in every language.
        const halvane::app::IniEntries created = templateKeys(applier);
        QVERIFY(!created.empty());
        main->show();
        const halvane::app::IniEntries shown = templateKeys(applier);
        QVERIFY(!shown.empty());
        const std::filesystem::path folder = halvane::i18n::languageFolder(dir.path());
        for (const char* name : kLanguages) {
            const halvane::i18n::LanguageFile language =
                halvane::i18n::LanguageFile::load(folder, name);
            const QStringList missing =
                missingKeys(created, language) + missingKeys(shown, language);
            QVERIFY2(missing.isEmpty(),
                     (std::string(name) + " lacks " + missing.join(", ").toStdString()).c_str());
        }

        auto* start = main->findChild<QAbstractButton*>(QStringLiteral("btn11"));
        auto* status = main->findChild<QLabel*>(QStringLiteral("lblStatus"));
        auto* hint = main->findChild<QLabel*>(QStringLiteral("lblHint"));
        QVERIFY(start && status && hint);
        QStringList hints;
        for (const char* name : kLanguages) {
            applier.applyToAllWindows(name);
            hints << start->toolTip();
            const halvane::i18n::LanguageFile language =
                halvane::i18n::LanguageFile::load(folder, name);

            // Every text the template reads from the windows (titles, controls, menus and
            // their entries, every tooltip) is now the language's text, wherever the language
            // has one.
            QStringList stale;
            for (const auto& [key, text] : templateKeys(applier)) {
                const auto value = language.document().value("Translations", key);
                if (value && !value->empty() && text != *value && !setByMessageTexts(key))
                    stale << q(key + "=" + text + " (" + *value + ")");
            }
            QVERIFY2(stale.isEmpty(),
                     (std::string(name) + ": " + stale.join(", ").toStdString()).c_str());
            // The status and hint lines show the language's texts.
            QVERIFY2(showsStatusTextOf(status->text(), language),
                     qPrintable(QString(name) + ": " + status->text()));
            QVERIFY2(showsStatusTextOf(hint->text(), language),
                     qPrintable(QString(name) + ": " + hint->text()));
            test::saveScreenshot(*main, QStringLiteral("Ttpform-") + name);
        }
        hints.removeDuplicates();
        QCOMPARE(hints.size(), 4);
#endif
    }

    // Each status text of the main window has a text in every shipped language, with the same
    // placeholders as the English one, and so has each text the other windows compose (their
    // messageKeys()).
    void everyStatusTextInEveryLanguage() {
#ifndef HALVANE_HAS_WINDOW_TABLE
        QSKIP("the desktop program's window table is not part of this build");
#else
        const std::filesystem::path folder =
            std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language";
        for (const char* name : kLanguages) {
            const halvane::i18n::LanguageFile language =
                halvane::i18n::LanguageFile::load(folder, name);
            QVERIFY2(!language.problem(), name);
            QStringList wrong;
            for (const Ttpform::StatusText& text : Ttpform::statusTexts()) {
                const auto value = language.document().value("NewMessage", text.key);
                if (!value || value->empty() ||
                    placeholders(q(*value)) != placeholders(QString::fromUtf8(text.english)))
                    wrong << text.key;
            }
            std::vector<const std::vector<FlowTextKey>*> lists = {
                &TfrmHistory::messageKeys(), &TfrmUpgrade::messageKeys(), &TnameForm::messageKeys(),
                &TlanguageForm::messageKeys()};
#ifdef HALVANE_HAS_SCHEDULE_WINDOWS
            lists.insert(lists.end(), {&TfrmNewBright::messageKeys(), &TtimeForm::messageKeys(),
                                       &TnewTime::messageKeys()});
#endif
            for (const auto* keys : lists)
                for (const FlowTextKey& text : *keys) {
                    const auto value = language.document().value("NewMessage", text.key);
                    if (!value || value->empty() ||
                        placeholders(q(*value)) != placeholders(QString::fromUtf8(text.english)))
                        wrong << text.key;
                }
            QVERIFY2(wrong.isEmpty(), qPrintable(QString(name) + ": " + wrong.join(", ")));
        }
#endif
    }

    // The status and hint lines are shown again in each language applied: the text of the
    // status, the captions of the buttons a hint names; a language without a file keeps them.
    void statusLineFollowsTheLanguage() {
#ifndef HALVANE_HAS_WINDOW_TABLE
        QSKIP("the desktop program's window table is not part of this build");
#else
        ProgramWindows program;
        QVERIFY2(program.seeded, program.seedProblem.c_str());
        test::TempDir& dir = program.dir;
        GuiContext& gui = program.gui;
        Windows& windows = program.windows;
        auto* main = windows.get<Ttpform>(QStringLiteral("Ttpform"));
        QVERIFY(main);
        main->show();
        auto* status = main->findChild<QLabel*>(QStringLiteral("lblStatus"));
        auto* hint = main->findChild<QLabel*>(QStringLiteral("lblHint"));
        auto* save = main->findChild<QAbstractButton*>(QStringLiteral("btnSave"));
        QVERIFY(status && hint && save);
        // The history window, open beside it, composes its grid headings.
        auto* history = windows.get<TfrmHistory>(QStringLiteral("TfrmHistory"));
        QVERIFY(history);
        history->show();
        auto* historyGrid = history->findChild<QTableWidget*>(QStringLiteral("dbgrd1"));
        QVERIFY(historyGrid);
        // Nothing is being edited: saving says so in the status line.
        save->setEnabled(true);
        save->click();

        const std::filesystem::path folder = halvane::i18n::languageFolder(dir.path());
        auto caption = [main](const char* name) {
            return main->findChild<QAbstractButton*>(QLatin1String(name))->text();
        };
        QString previousStatus, previousHint;
        for (const char* name : {"ENGLISH", "FRANCAIS", "ITALIANO", "NEDERLANDS", "ENGLISH"}) {
            gui.languageApplier().applyToAllWindows(name);
            const halvane::i18n::LanguageFile language =
                halvane::i18n::LanguageFile::load(folder, name);
            QCOMPARE(status->text(), q(*language.document().value("NewMessage", "NothingToSave")));
            QString expectedHint = q(*language.document().value("NewMessage", "HintStart"));
            expectedHint.replace("%1", caption("btn11"))
                .replace("%2", caption("btn12"))
                .replace("%3", caption("btn13"));
            QCOMPARE(hint->text(), expectedHint);
            QCOMPARE(historyGrid->horizontalHeaderItem(TfrmHistory::KindColumn)->text(),
                     q(*language.document().value("NewMessage", "HistoryKind")));
            QVERIFY(status->text() != previousStatus && hint->text() != previousHint);
            previousStatus = status->text();
            previousHint = hint->text();
        }
        gui.languageApplier().applyToAllWindows("GERMAN");
        QCOMPARE(status->text(), previousStatus);
        QCOMPARE(hint->text(), previousHint);
#endif
    }

    // The upgrade window's list headings and its package placeholder are composed texts: an
    // open upgrade window shows them in each language applied, as the program creates it.
    void upgradeHeadingsFollowTheLanguage() {
#ifndef HALVANE_HAS_WINDOW_TABLE
        QSKIP("the desktop program's window table is not part of this build");
#else
        ProgramWindows program;
        QVERIFY2(program.seeded, program.seedProblem.c_str());
        test::TempDir& dir = program.dir;
        GuiContext& gui = program.gui;
        Windows& windows = program.windows;
        auto* upgrade = windows.get<TfrmUpgrade>(QStringLiteral("TfrmUpgrade"));
        QVERIFY(upgrade);
        upgrade->show();
        auto* list = upgrade->findChild<QTreeWidget*>(QStringLiteral("lv1"));
        auto* package = upgrade->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        QVERIFY(list && package);
        const char* const headings[] = {"UpgradeColumnCross", "UpgradeColumnVersion",
                                        "UpgradeColumnUpgrade", "UpgradeColumnCompatibility",
                                        "UpgradeColumnProgress"};
        const std::filesystem::path folder = halvane::i18n::languageFolder(dir.path());
        for (const char* name : {"ENGLISH", "NEDERLANDS", "FRANCAIS", "ITALIANO", "NEDERLANDS"}) {
            gui.languageApplier().applyToAllWindows(name);
            const halvane::i18n::LanguageFile language =
                halvane::i18n::LanguageFile::load(folder, name);
            QCOMPARE(list->columnCount(), 5);
            for (int column = 0; column < 5; ++column)
                QCOMPARE(list->headerItem()->text(column),
                         q(*language.document().value("NewMessage", headings[column])));
            QCOMPARE(package->placeholderText(),
                     q(*language.document().value("NewMessage", "UpgradeNoPackage")));
        }
        // Dutch, not the English of the window's layout.
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("KRUIS"));
        upgrade->resize(upgrade->sizeHint().expandedTo(QSize(760, 480)));
        test::saveScreenshot(*upgrade, QStringLiteral("TfrmUpgrade-NEDERLANDS"));
#endif
    }
};

QTEST_MAIN(AllWindowsLanguageTest)
#include "AllWindowsLanguageTest.moc"
