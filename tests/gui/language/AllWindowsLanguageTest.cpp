// Every window of the program in the four languages: the windows are created as the program
// creates them (the window table of the desktop program), the translation template lists their
// keys, every shipped language file has a text for each, and the main window is pictured in
// each language (Ttpform-FRANCAIS.png …). Windows that are not part of this build yet are left
// out; without the main window's table the test only says so.

#if __has_include("gui/WindowTable.h") && __has_include("gui/Ttpform.h") &&                        \
                                                        __has_include("gui/GuiContext.h")
#define HALVANE_HAS_WINDOW_TABLE 1
#endif

#include "core/app/IniFile.h"
#include "core/app/ProgramFolder.h"
#include "core/i18n/LanguageFiles.h"
#include "gui/language/LanguageApplier.h"
#include "gui/language/TlanguageForm.h"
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
#include "gui/Ttpform.h"
#include "gui/WindowTable.h"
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
#include <QTest>

#include <memory>
#include <vector>

using namespace halvane;
using namespace halvane::gui;

namespace {

// Keys whose text is not the language's: the product label shows the installation's caption.
const QStringList kNotTranslated = {"tpform.lblProgram.Caption"};

} // namespace

class AllWindowsLanguageTest : public QObject {
    Q_OBJECT

  private slots:
    void everyWindowInEveryLanguage() {
#ifndef HALVANE_HAS_WINDOW_TABLE
        QSKIP("the desktop program's window table is not part of this build");
#else
        test::TempDir dir;
        QVERIFY(seedProgramFolder(dir.path(), std::filesystem::path(HALVANE_SOURCE_DATA_DIR)).ok());
        SystemClock clock;
        AppContext context(dir.path(), clock);
        GuiContext gui(context);
        Windows windows;
        createWindows(gui, windows);
        LanguageApplier applier(dir.path(), context.messageTexts);
        for (const QString &name : windows.created)
            if (QWidget *window = windows.find(name))
                applier.addWindow(window);

        // The windows that the table does not create yet, created here in its place.
        std::vector<std::unique_ptr<QWidget>> own;
        auto ensure = [&](const QString &className, auto make) {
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
        auto *main = windows.get<Ttpform>(QStringLiteral("Ttpform"));
        QVERIFY(main);
        applier.setProductLabelText([main] {
            auto *label = main->findChild<QLabel *>(QStringLiteral("lblProgram"));
            return label ? label->text() + " " : QString();
        });

        QVERIFY(!applier.WriteTranslationTemplate());
        const IniEntries keys = IniFile(applier.templatePath()).load().section("Translations");
        const std::filesystem::path folder = languageFolder(dir.path());
        for (const char *name : {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"}) {
            const LanguageFile language = LanguageFile::load(folder, name);
            QStringList missing;
            for (const auto &[key, text] : keys) {
                if (text.empty() || kNotTranslated.contains(QString::fromStdString(key)))
                    continue;
                const auto value = language.document().value("Translations", key);
                if (!value || value->empty())
                    missing << QString::fromStdString(key + "=" + text);
            }
            QVERIFY2(missing.isEmpty(),
                     (std::string(name) + " lacks " + missing.join(", ").toStdString()).c_str());
        }

        main->show();
        auto *start = main->findChild<QAbstractButton *>(QStringLiteral("btn11"));
        QVERIFY(start);
        QStringList hints;
        for (const char *name : {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"}) {
            applier.applyToAllWindows(name);
            hints << start->toolTip();
            test::saveScreenshot(*main, QStringLiteral("Ttpform-") + name);
        }
        hints.removeDuplicates();
        QCOMPARE(hints.size(), 4);
#endif
    }
};

QTEST_MAIN(AllWindowsLanguageTest)
#include "AllWindowsLanguageTest.moc"
