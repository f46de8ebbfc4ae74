// The windows of sending, the history and the sign upgrade in the four shipped languages: the
// translation template lists their keys, and every shipped language file has a text for each,
// so none of these windows shows an untranslated text after switching the language.

#include "core/app/IniFile.h"
#include "core/i18n/LanguageFiles.h"
#include "core/i18n/MessageTexts.h"
#include "core/services/AppContext.h"
#include "core/services/LinkWorker.h"
#include "gui/history/TForm3.h"
#include "gui/history/TfrmHistory.h"
#include "gui/language/LanguageApplier.h"
#include "gui/sendflow/TFRegeditShow.h"
#include "gui/sendflow/TForm1.h"
#include "gui/sendflow/TFormSetMain.h"
#include "gui/sendflow/Tformerror.h"
#include "gui/sendflow/TfrmAnimationFlash.h"
#include "gui/sendflow/TfrmPortErr.h"
#include "gui/sendflow/Tsetform.h"
#include "gui/upgrade/TfrmDataMonitorWnd.h"
#include "gui/upgrade/TfrmUpgrade.h"
#include "support/TempDir.h"

#include <QTest>

#include <filesystem>
#include <memory>
#include <vector>

using namespace halvane;
using namespace halvane::gui;

namespace {

const std::filesystem::path kInstalledLanguages =
    std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language";

std::vector<std::unique_ptr<QWidget>> linkWindows(services::AppContext& context) {
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::make_unique<TFRegeditShow>(context));
    windows.push_back(std::make_unique<TFormSetMain>(context));
    windows.push_back(std::make_unique<Tsetform>(context));
    windows.push_back(std::make_unique<Tformerror>(context));
    windows.push_back(std::make_unique<TfrmPortErr>(context));
    windows.push_back(std::make_unique<TForm1>());
    windows.push_back(std::make_unique<TfrmAnimationFlash>(context));
    windows.push_back(std::make_unique<TfrmHistory>(context));
    windows.push_back(std::make_unique<TForm3>());
    // The upgrade window's steps would run on this worker; it lives as long as the test.
    static services::LinkWorker worker;
    windows.push_back(std::make_unique<TfrmUpgrade>(context, worker));
    windows.push_back(std::make_unique<TfrmDataMonitorWnd>());
    return windows;
}

} // namespace

class LinkWindowsLanguageTest : public QObject {
    Q_OBJECT

  private slots:
    void everyLanguageHasATextForEveryKey() {
        test::TempDir dir;
        halvane::app::VirtualClock clock{halvane::app::LocalTime{2026, 12, 17, 9, 0, 0, 4}};
        halvane::services::AppContext context(dir.path(), clock);
        halvane::i18n::MessageTexts messages;
        LanguageApplier applier(dir.path(), messages);
        const auto windows = linkWindows(context);
        for (const auto& window : windows)
            applier.addWindow(window.get());
        QVERIFY(!applier.WriteTranslationTemplate());
        const halvane::app::IniEntries keys =
            app::IniFile(applier.templatePath()).load().section("Translations");
        // Each window contributes at least its title.
        for (const auto& window : windows) {
            const std::string prefix = window->objectName().toStdString() + ".";
            bool found = false;
            for (const auto& [key, text] : keys)
                found = found || key.rfind(prefix, 0) == 0;
            QVERIFY2(found, prefix.c_str());
        }

        for (const char* name : {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"}) {
            const halvane::i18n::LanguageFile language =
                halvane::i18n::LanguageFile::load(kInstalledLanguages, name);
            QVERIFY2(!language.problem(), name);
            QStringList missing;
            for (const auto& [key, text] : keys) {
                // A control without a text of its own (a picture, a text the window sets
                // itself) needs none in the languages.
                if (text.empty())
                    continue;
                const auto value = language.document().value("Translations", key);
                if (!value || value->empty())
                    missing << QString::fromStdString(key + "=" + text);
            }
            QVERIFY2(missing.isEmpty(),
                     (std::string(name) + " lacks\n" + missing.join("\n").toStdString()).c_str());
        }
    }
};

QTEST_MAIN(LinkWindowsLanguageTest)
#include "LinkWindowsLanguageTest.moc"
