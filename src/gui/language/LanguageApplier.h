#pragma once
// Applying a language to the program's windows, and writing the translation template.
//
// The windows are registered once; they are translated in the fixed order of
// translatedWindowOrder() (by objectName, the component name of the language files), then any
// other registered window (windows beyond that list) in the order it was registered. After the
// windows come the extras of the language: the font size of the main window's "OK" button and
// the yes/no captions of its option groups.

#include "core/i18n/LanguageFiles.h"
#include "core/i18n/MessageTexts.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace halvane::gui {

// The component names of the translated windows, in the order they are translated.
const QStringList& translatedWindowOrder();

// The main window's component name and the names of its controls the extras touch.
inline constexpr const char* kMainWindowName = "tpform";

class LanguageApplier : public QObject {
    Q_OBJECT
  public:
    LanguageApplier(std::filesystem::path programFolder, i18n::MessageTexts& messages,
                    QObject* parent = nullptr);

    // Registers a window (its objectName is its component name). The main window is the one
    // named "tpform".
    void addWindow(QWidget* window);
    // The registered windows in translation order (windows already destroyed are left out).
    QList<QWidget*> windows() const;
    QWidget* mainWindow() const;

    // The text of the main window's product label, put before its translated title.
    void setProductLabelText(std::function<QString()> text) { productLabelText_ = std::move(text); }

    // ApplyLanguage(name, window): white background, translated title (the main window's
    // prefixed with the product label, every other window centred on the main window), the
    // handled controls, the message texts, the preview start buttons' caption.
    void ApplyLanguage(const i18n::LanguageFile& language, QWidget* window);

    // Applies the language file of that name to every registered window, then the extras.
    // A name without a file changes only what the steps do unconditionally. Returns why the
    // file could not be read, if it could not.
    std::optional<std::string> applyToAllWindows(const QString& name);

    // The extras of a language name after all windows (see the class comment).
    void applyExtras(const QString& name);

    // Writes the translatable texts of every registered window and the template's message
    // keys into example.ini in the program folder. Returns an error text or nothing.
    std::optional<std::string> WriteTranslationTemplate();
    std::filesystem::path templatePath() const;

    const std::filesystem::path& programFolder() const { return programFolder_; }
    i18n::MessageTexts& messages() { return messages_; }

  signals:
    // After applyToAllWindows.
    void languageApplied(const QString& name);
    // After each template write: the file, and the error text (empty when written).
    void templateWritten(const QString& path, const QString& error);

  private:
    void centreOnMainWindow(QWidget* window) const;

    std::filesystem::path programFolder_;
    i18n::MessageTexts& messages_;
    QList<QPointer<QWidget>> windows_;
    std::function<QString()> productLabelText_;
};

// Catches Ctrl+0 in every window of the application (an event filter on the application) and
// writes the translation template through the applier.
class TemplateShortcut : public QObject {
    Q_OBJECT
  public:
    explicit TemplateShortcut(LanguageApplier& applier, QObject* parent = nullptr);
    ~TemplateShortcut() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    LanguageApplier& applier_;
};

} // namespace halvane::gui
