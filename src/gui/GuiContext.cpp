/*
 * Converts between UTF-8 std::string and QString, and answers every text lookup of the windows
 * from the current LanguageFile, falling back to the text each caller passes. The file is read at
 * start-up from the stored language. It is read again under each name the applier announces, so
 * key-based lookups follow the language on screen.
 */
#include "gui/GuiContext.h"

#include "core/i18n/TranslationKeys.h"
#include "gui/language/LanguageApplier.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace halvane::gui {

QString toQString(const std::string& text) {
    // The explicit length converts the whole string, embedded zero bytes included, with no scan
    // for a terminator.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStdString(const QString& text) {
    return text.toStdString();
}

GuiContext::GuiContext(services::AppContext& context)
    : context_(context),
      applier_(std::make_unique<LanguageApplier>(context.programFolder, context.messageTexts)) {
    // The texts read by key follow the language the translator applied.
    QObject::connect(applier_.get(), &LanguageApplier::languageApplied, applier_.get(),
                     [this](const QString& name) {
                         language_ = i18n::LanguageFile::load(
                             i18n::languageFolder(context_.programFolder), toStdString(name));
                     });
}

GuiContext::~GuiContext() = default;

std::optional<std::string> GuiContext::loadLanguage() {
    language_ = i18n::LanguageFile::load(i18n::languageFolder(context_.programFolder),
                                         context_.settings.language());
    // The message texts are given the file before its problem is checked, so the error text below
    // is read from the texts just applied.
    context_.messageTexts.apply(language_);
    if (language_.problem())
        return i18n::errorText(context_.messageTexts, *language_.problem());
    return std::nullopt;
}

QString GuiContext::caption(const char* window, const char* control,
                            const QString& fallback) const {
    return toQString(
        language_.translation(i18n::controlCaptionKey(window, control), toStdString(fallback)));
}

QString GuiContext::hint(const char* window, const char* control, const QString& fallback) const {
    return toQString(
        language_.translation(i18n::controlHintKey(window, control), toStdString(fallback)));
}

QString GuiContext::item(const char* window, const char* control, int index,
                         const QString& fallback) const {
    return toQString(
        language_.translation(i18n::listItemKey(window, control, index), toStdString(fallback)));
}

QString GuiContext::title(const char* window, const QString& fallback) const {
    return toQString(language_.translation(i18n::windowCaptionKey(window), toStdString(fallback)));
}

QString GuiContext::message(const char* key, const QString& fallback) const {
    const std::string text = context_.messageTexts.text(key);
    // An empty text counts as missing, so a key the language leaves blank shows the fallback.
    return text.empty() ? fallback : toQString(text);
}

} // namespace halvane::gui
