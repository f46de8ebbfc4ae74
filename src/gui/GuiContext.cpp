#include "gui/GuiContext.h"

#include "core/i18n/TranslationKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace halvane::gui {

QString toQString(const std::string &text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStdString(const QString &text) {
    return text.toStdString();
}

GuiContext::GuiContext(AppContext &context) : context_(context) {}

std::optional<std::string> GuiContext::loadLanguage() {
    language_ =
        LanguageFile::load(languageFolder(context_.programFolder), context_.settings.language());
    context_.messageTexts.apply(language_);
    return language_.problem();
}

QString GuiContext::caption(const char *window, const char *control,
                            const QString &fallback) const {
    return toQString(
        language_.translation(controlCaptionKey(window, control), toStdString(fallback)));
}

QString GuiContext::hint(const char *window, const char *control, const QString &fallback) const {
    return toQString(language_.translation(controlHintKey(window, control), toStdString(fallback)));
}

QString GuiContext::item(const char *window, const char *control, int index,
                         const QString &fallback) const {
    return toQString(
        language_.translation(listItemKey(window, control, index), toStdString(fallback)));
}

QString GuiContext::title(const char *window, const QString &fallback) const {
    return toQString(language_.translation(windowCaptionKey(window), toStdString(fallback)));
}

QString GuiContext::message(const char *key, const QString &fallback) const {
    const std::string text = context_.messageTexts.text(key);
    return text.empty() ? fallback : toQString(text);
}

void GuiContext::applyTexts(QWidget &window, const char *windowKey) const {
    const std::string w(windowKey);
    auto textOf = [&](const QString &name, const QString &current) {
        return toQString(
            language_.translation(controlCaptionKey(w, toStdString(name)), toStdString(current)));
    };
    auto hintOf = [&](const QString &name, const QString &current) {
        return toQString(
            language_.translation(controlHintKey(w, toStdString(name)), toStdString(current)));
    };
    window.setWindowTitle(
        toQString(language_.translation(windowCaptionKey(w), toStdString(window.windowTitle()))));
    for (QWidget *child : window.findChildren<QWidget *>()) {
        const QString name = child->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        QString visible;
        if (auto *button = qobject_cast<QAbstractButton *>(child)) {
            button->setText(textOf(name, button->text()));
            visible = button->text();
        } else if (auto *label = qobject_cast<QLabel *>(child)) {
            if (!label->text().isEmpty() && label->pixmap().isNull()) {
                label->setText(textOf(name, label->text()));
                visible = label->text();
            }
        } else if (auto *menu = qobject_cast<QMenu *>(child)) {
            menu->setTitle(textOf(name, menu->title()));
            visible = menu->title();
        } else if (auto *group = qobject_cast<QGroupBox *>(child)) {
            group->setTitle(textOf(name, group->title()));
            visible = group->title();
        }
        child->setToolTip(hintOf(name, child->toolTip()));
        if (child->accessibleName().isEmpty()) {
            QString accessible = visible;
            accessible.remove(QLatin1Char('&'));
            child->setAccessibleName(accessible.isEmpty() ? child->toolTip() : accessible);
        }
    }
    for (QAction *action : window.findChildren<QAction *>()) {
        const QString name = action->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        action->setText(textOf(name, action->text()));
        action->setToolTip(hintOf(name, action->toolTip()));
    }
}

} // namespace halvane::gui
