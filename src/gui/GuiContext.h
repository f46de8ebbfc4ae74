#pragma once
// What every window of the desktop program shares: the program-wide records (AppContext) and
// the texts of the current language. Captions are read through the language file's keys
// (`window.control.Caption`), with the texts the window was built with as defaults, so that
// a language applied later needs no rewiring.

#include "core/i18n/LanguageFiles.h"
#include "core/services/AppContext.h"
#include "core/services/LinkWorker.h"

#include <memory>

#include <QString>

#include <memory>

class QWidget;

namespace halvane::gui {

class LanguageApplier;

class GuiContext {
  public:
    explicit GuiContext(services::AppContext& context);
    ~GuiContext();

    services::AppContext& app() { return context_; }
    // The application's one link worker: every job on the serial line (sends, the port
    // dialog, the master/slave dialog, the upgrade) runs on it, so two never overlap.
    services::LinkWorker& linkWorker() { return *linkWorker_; }
    const services::AppContext& app() const { return context_; }

    // Reads the stored language's file and its message texts. Returns why it could not be
    // read, if it could not (the built-in texts then stay).
    std::optional<std::string> loadLanguage();
    const i18n::LanguageFile& language() const { return language_; }

    // Section "Translations": `window.control.Caption`, `window.control.Hint`,
    // `window.controlItems.i`, `window.Caption`; the default when the key is missing.
    QString caption(const char* window, const char* control, const QString& fallback) const;
    QString hint(const char* window, const char* control, const QString& fallback) const;
    QString item(const char* window, const char* control, int index, const QString& fallback) const;
    QString title(const char* window, const QString& fallback) const;
    // A message text of the language (`SystemMSG`, `DeleteALL` ...), else the fallback.
    QString message(const char* key, const QString& fallback) const;

    // The one translator of the program: every window of the table is registered with it, and
    // it puts a language's texts on all of them at once (at start-up and from the language
    // window). Each language it applies is also read here, for the texts read by key.
    LanguageApplier& languageApplier() { return *applier_; }

  private:
    services::AppContext& context_;
    i18n::LanguageFile language_;
    std::unique_ptr<LanguageApplier> applier_;
    std::unique_ptr<services::LinkWorker> linkWorker_ = std::make_unique<services::LinkWorker>();
};

QString toQString(const std::string& text);
std::string toStdString(const QString& text);

} // namespace halvane::gui
