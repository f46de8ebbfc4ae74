#include "gui/language/LanguageApplier.h"

#include "core/i18n/TranslationKeys.h"
#include "core/i18n/WindowTexts.h"
#include "gui/language/WindowTranslator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScreen>

#include <algorithm>

namespace halvane::gui {
namespace {

// The main window's title without the product label, kept on the window so that applying a
// language again does not put the label in front twice.
constexpr const char* kBaseTitleProperty = "halvaneBaseTitle";
// The point size the main window's "OK" button was built with.
constexpr const char* kBuiltFontSizeProperty = "halvaneBuiltFontSize";

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// White, with black text on it: under a dark desktop theme the texts drawn on the window's
// background (choices of a radio group, for example) would otherwise be light on white.
void setWhiteBackground(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

} // namespace

const QStringList& translatedWindowOrder() {
    static const QStringList order = {
        "tpform",       "setform",   "filetypeForm", "nameForm",     "brightform",
        "sknForm",      "formerror", "fileForm",     "timeForm",     "sendform",
        "languageForm", "FDTsel",    "frmNewBright", "FRegeditShow", "frmHistory",
        "frmAskOpen",   "newTime",   "frmPortErr",   "frmMessage",   "frmNonStopMsg",
    };
    return order;
}

LanguageApplier::LanguageApplier(std::filesystem::path programFolder, i18n::MessageTexts& messages,
                                 QObject* parent)
    : QObject(parent), programFolder_(std::move(programFolder)), messages_(messages) {}

void LanguageApplier::addWindow(QWidget* window) {
    if (window && !windows_.contains(window))
        windows_.push_back(window);
}

QList<QWidget*> LanguageApplier::windows() const {
    QList<QWidget*> ordered, others;
    for (const QPointer<QWidget>& window : windows_)
        if (window)
            (translatedWindowOrder().contains(window->objectName()) ? ordered : others)
                << window.data();
    std::stable_sort(ordered.begin(), ordered.end(), [](QWidget* a, QWidget* b) {
        return translatedWindowOrder().indexOf(a->objectName()) <
               translatedWindowOrder().indexOf(b->objectName());
    });
    return ordered + others;
}

QWidget* LanguageApplier::mainWindow() const {
    for (const QPointer<QWidget>& window : windows_)
        if (window && window->objectName() == QLatin1String(kMainWindowName))
            return window;
    return nullptr;
}

void LanguageApplier::centreOnMainWindow(QWidget* window) const {
    QWidget* main = mainWindow();
    if (!main || main == window)
        return;
    const QSize size = window->testAttribute(Qt::WA_Resized) || window->isVisible()
                           ? window->frameGeometry().size()
                           : window->sizeHint().expandedTo(window->minimumSize());
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(main->frameGeometry().center());
    // Kept on the main window's screen, so a large window is never placed off the edge.
    if (QScreen* screen = main->screen()) {
        const QRect area = screen->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), area.left(),
                                  std::max(area.left(), area.right() - frame.width() + 1)));
        frame.moveTop(std::clamp(frame.top(), area.top(),
                                 std::max(area.top(), area.bottom() - frame.height() + 1)));
    }
    window->move(frame.topLeft());
}

void LanguageApplier::ApplyLanguage(const i18n::LanguageFile& language, QWidget* window) {
    if (!window)
        return;
    setWhiteBackground(window);

    const bool isMain = window->objectName() == QLatin1String(kMainWindowName);
    const QString prefix = isMain && productLabelText_ ? productLabelText_() : QString();
    QString title = window->windowTitle();
    if (const QVariant base = window->property(kBaseTitleProperty); isMain && base.isValid()) {
        title = base.toString();
    } else if (const QString label = prefix.trimmed();
               isMain && !label.isEmpty() && title.startsWith(label)) {
        // The title already shows the product label (the main window takes it as its title
        // when first shown): only what follows is the window's own title.
        title = title.mid(label.size()).trimmed();
    }
    const QString translated = q(language.translation(
        i18n::windowCaptionKey(window->objectName().toStdString()), title.toStdString()));
    if (isMain) {
        window->setProperty(kBaseTitleProperty, translated);
        window->setWindowTitle(translated.isEmpty() ? prefix.trimmed() : prefix + translated);
    } else {
        window->setWindowTitle(translated);
        centreOnMainWindow(window);
    }

    // The title is set above; the binding writes back the controls only.
    WindowTextBinding binding(window);
    translateWindow(binding.texts(), language);
    binding.texts().title = window->windowTitle().toStdString();
    binding.writeBack();

    messages_.apply(language);

    // The preview start buttons show the StartPreview text. A language without it leaves
    // their captions as they are instead of blanking them.
    const QString startPreview = q(messages_.text("StartPreview"));
    if (QWidget* main = mainWindow(); main && !startPreview.isEmpty())
        for (const char* name : {"button16", "cxButton6"})
            if (auto* button = qobject_cast<QAbstractButton*>(findControl(main, name)))
                button->setText(startPreview);
}

std::optional<std::string> LanguageApplier::applyToAllWindows(const QString& name) {
    const i18n::LanguageFile language =
        i18n::LanguageFile::load(i18n::languageFolder(programFolder_), name.toStdString());
    for (QWidget* window : windows())
        ApplyLanguage(language, window);
    applyExtras(name);
    emit languageApplied(name);
    if (language.problem())
        return i18n::errorText(messages_, *language.problem());
    return std::nullopt;
}

void LanguageApplier::applyExtras(const QString& name) {
    QWidget* main = mainWindow();
    if (!main)
        return;
    const i18n::LanguageExtras extras = i18n::languageExtras(name.toStdString());
    if (auto* ok = qobject_cast<QWidget*>(findControl(main, "OK"))) {
        // The sizes are those of a desktop whose usual text is 8 points: the button keeps the
        // size it was built with for 8, one point less where the extras ask for 7.
        QVariant built = ok->property(kBuiltFontSizeProperty);
        if (!built.isValid()) {
            built = ok->font().pointSizeF();
            ok->setProperty(kBuiltFontSizeProperty, built);
        }
        QFont font = ok->font();
        font.setPointSizeF(std::max(1.0, built.toDouble() + (extras.okButtonFontSize - 8)));
        ok->setFont(font);
    }
    QObject* rg1 = findControl(main, "rg1");
    const i18n::YesNoCaptions yesNo = messages_.yesNo();
    // A language without YES_NO keeps the captions instead of blanking them.
    if (extras.setsYesNoCaptions && !yesNo.yes.empty()) {
        for (const char* group : {"rg1", "rg2"})
            if (QObject* control = findControl(main, group)) {
                QStringList items = itemTexts(control);
                if (items.size() >= 1)
                    items[0] = q(yesNo.yes);
                if (items.size() >= 2)
                    items[1] = q(yesNo.no);
                setItemTexts(control, items);
            }
    }
    if (QObject* inverse = findControl(main, "cxrdgrp1"); inverse && rg1) {
        QStringList items = itemTexts(inverse);
        const QStringList source = itemTexts(rg1);
        for (int i = 0; i < 2 && i < items.size() && i < source.size(); ++i)
            items[i] = source[i];
        setItemTexts(inverse, items);
    }
}

std::filesystem::path LanguageApplier::templatePath() const {
    return programFolder_ / i18n::kTranslationTemplateName;
}

std::optional<std::string> LanguageApplier::WriteTranslationTemplate() {
    std::vector<i18n::WindowTexts> texts;
    for (QWidget* window : windows()) {
        WindowTextBinding binding(window);
        i18n::WindowTexts windowTexts = binding.texts();
        // The main window's own title, without the product label in front.
        const QVariant base = window->property(kBaseTitleProperty);
        if (base.isValid())
            windowTexts.title = base.toString().toStdString();
        texts.push_back(std::move(windowTexts));
    }
    const auto written = halvane::i18n::WriteTranslationTemplate(templatePath(), texts, messages_);
    emit templateWritten(QString::fromStdString(templatePath().string()),
                         written ? QString() : q(i18n::errorText(messages_, written.error())));
    if (!written)
        return i18n::errorText(messages_, written.error());
    return std::nullopt;
}

TemplateShortcut::TemplateShortcut(LanguageApplier& applier, QObject* parent)
    : QObject(parent), applier_(applier) {
    qApp->installEventFilter(this);
}

TemplateShortcut::~TemplateShortcut() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TemplateShortcut::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Exactly Ctrl and "0" (the keypad's 0 as well); a held key writes the file once.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_0 && modifiers == Qt::ControlModifier) {
            if (!key->isAutoRepeat())
                applier_.WriteTranslationTemplate();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace halvane::gui
