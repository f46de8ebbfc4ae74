// Each installed language file covers every key the translation template lists for the
// program's windows, every message key, YES_NO in its packed form and the type chooser's
// items, and no value is empty: switching the language changes every text.

#include "core/app/IniFile.h"
#include "core/i18n/LanguageFiles.h"
#include "core/i18n/MessageTexts.h"
#include "core/services/AppContext.h"
#include "gui/language/LanguageApplier.h"
#include "gui/language/TlanguageForm.h"
#include "gui/periphery/TfrmAskOpen.h"
#include "gui/periphery/Tsendform.h"
#include "gui/periphery/TsknForm.h"
#include "gui/schedule/TFDTsel.h"
#include "gui/schedule/Tbrightform.h"
#include "gui/schedule/TfrmNewBright.h"
#include "gui/schedule/TfrmNonStopMsg.h"
#include "gui/schedule/TnewTime.h"
#include "gui/schedule/TtimeForm.h"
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

// The translated windows of the program, created as the program creates them (the main
// window's own table is checked by AllWindowsLanguageTest once it is in the build).
std::vector<std::unique_ptr<QWidget>> programWindows(LanguageApplier& applier,
                                                     halvane::services::AppContext& context) {
    std::vector<std::unique_ptr<QWidget>> windows;
    auto bright = std::make_unique<Tbrightform>(context);
    auto newBright = std::make_unique<TfrmNewBright>(context, *bright);
    windows.push_back(std::make_unique<TsknForm>());
    windows.push_back(std::move(bright));
    windows.push_back(std::make_unique<TtimeForm>(context));
    windows.push_back(std::make_unique<Tsendform>());
    windows.push_back(std::make_unique<TlanguageForm>(applier));
    windows.push_back(std::make_unique<TFDTsel>(context));
    windows.push_back(std::move(newBright));
    windows.push_back(std::make_unique<TfrmAskOpen>());
    windows.push_back(std::make_unique<TnewTime>(context));
    windows.push_back(std::make_unique<TfrmNonStopMsg>());
    return windows;
}

// Keys the windows read outside the template: the type chooser's kinds (also the captions of
// new rows), the animation names of the catalogue (by animation number under FRANCAIS, by
// position under the others: 50 animations at most) and the text size added to the main
// window's size list.
std::vector<std::string> extraTranslationKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 6; ++i)
        keys.push_back("filetypeForm.ComboBox1Items." + std::to_string(i));
    for (int i = 0; i < 50; ++i)
        keys.push_back("filetypeForm.ComboBox2Items." + std::to_string(i));
    keys.push_back("tpform.cbb1Items.3");
    return keys;
}

} // namespace

class ShippedLanguageFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void everyLanguageHasEveryKeyWithAText() {
        test::TempDir dir;
        halvane::app::VirtualClock clock{halvane::app::LocalTime{2026, 12, 17, 9, 0, 0, 4}};
        halvane::services::AppContext context(dir.path(), clock);
        halvane::i18n::MessageTexts messages;
        LanguageApplier applier(dir.path(), messages);
        const auto windows = programWindows(applier, context);
        for (const auto& window : windows)
            applier.addWindow(window.get());
        QVERIFY(!applier.WriteTranslationTemplate());
        const halvane::app::IniDocument templateFile = app::IniFile(applier.templatePath()).load();
        const halvane::app::IniEntries templateKeys = templateFile.section("Translations");
        QVERIFY(templateKeys.size() > 10);

        const std::vector<std::string> names = halvane::i18n::ListLanguages(kInstalledLanguages);
        QCOMPARE(names.size(), std::size_t(4));
        for (const std::string& name : names) {
            const halvane::i18n::LanguageFile language =
                halvane::i18n::LanguageFile::load(kInstalledLanguages, name);
            QVERIFY2(!language.problem(), name.c_str());
            const halvane::app::IniDocument& document = language.document();
            QStringList missing;
            for (const auto& [key, text] : templateKeys) {
                // A control without a text of its own (a picture, a text the window sets
                // itself) needs none in the languages.
                if (text.empty())
                    continue;
                const auto value = document.value("Translations", key);
                if (!value || value->empty())
                    missing << QString::fromStdString(key);
            }
            for (const std::string& key : extraTranslationKeys()) {
                const auto value = document.value("Translations", key);
                if (!value || value->empty())
                    missing << QString::fromStdString(key);
            }
            for (const halvane::i18n::MessageKey& key : halvane::i18n::knownMessageKeys()) {
                const auto value = document.value(key.section, key.key);
                if (!value || value->empty())
                    missing << QString("%1/%2").arg(key.section, key.key);
            }
            QVERIFY2(missing.isEmpty(), (name + ": " + missing.join(", ").toStdString()).c_str());

            // YES_NO: a three-character "yes", a separator, the "no".
            const halvane::i18n::YesNoCaptions yesNo =
                halvane::i18n::parseYesNo(*document.value("Message", "YES_NO"));
            QVERIFY2(!yesNo.yes.empty() && !yesNo.no.empty(), name.c_str());
        }
    }

    void everyWindowTextChangesBetweenFrenchAndEnglish() {
        test::TempDir dir;
        std::filesystem::copy(kInstalledLanguages, dir / "language");
        halvane::app::VirtualClock clock{halvane::app::LocalTime{2026, 12, 17, 9, 0, 0, 4}};
        halvane::services::AppContext context(dir.path(), clock);
        halvane::i18n::MessageTexts messages;
        LanguageApplier applier(dir.path(), messages);
        const auto windows = programWindows(applier, context);
        for (const auto& window : windows)
            applier.addWindow(window.get());

        applier.applyToAllWindows("FRANCAIS");
        QVERIFY(!applier.WriteTranslationTemplate());
        const halvane::app::IniEntries french =
            app::IniFile(applier.templatePath()).load().section("Translations");
        std::filesystem::remove(applier.templatePath());
        applier.applyToAllWindows("ENGLISH");
        QVERIFY(!applier.WriteTranslationTemplate());
        const halvane::app::IniDocument english = app::IniFile(applier.templatePath()).load();
        // The template now holds the English texts: each is the English file's value.
        const halvane::i18n::LanguageFile englishFile =
            halvane::i18n::LanguageFile::load(kInstalledLanguages, "ENGLISH");
        for (const auto& [key, text] : french) {
            if (text.empty())
                continue;
            const auto shown = english.value("Translations", key);
            QVERIFY2(shown.has_value(), key.c_str());
            QCOMPARE(QString::fromStdString(*shown),
                     QString::fromStdString(englishFile.translation(key, "?")));
        }
    }
};

QTEST_MAIN(ShippedLanguageFilesTest)
#include "ShippedLanguageFilesTest.moc"
