#include "gui/language/WindowTranslator.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <utility>

namespace halvane::gui {
namespace {

const std::pair<const char*, i18n::ControlKind> kKindNames[] = {
    {"Label", i18n::ControlKind::Label},
    {"RzLabel", i18n::ControlKind::RzLabel},
    {"CheckBox", i18n::ControlKind::CheckBox},
    {"RzCheckBox", i18n::ControlKind::RzCheckBox},
    {"BitBtn", i18n::ControlKind::BitBtn},
    {"Button", i18n::ControlKind::Button},
    {"CxButton", i18n::ControlKind::CxButton},
    {"Panel", i18n::ControlKind::Panel},
    {"MenuItem", i18n::ControlKind::MenuItem},
    {"GroupBox", i18n::ControlKind::GroupBox},
    {"RadioButton", i18n::ControlKind::RadioButton},
    {"LabeledEdit", i18n::ControlKind::LabeledEdit},
    {"ToolButton", i18n::ControlKind::ToolButton},
    {"ListBox", i18n::ControlKind::ListBox},
    {"RadioGroup", i18n::ControlKind::RadioGroup},
    {"ComboBox", i18n::ControlKind::ComboBox},
    {"HintOnly", i18n::ControlKind::HintOnly},
    {"Other", i18n::ControlKind::Other},
};

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string s(const QString& text) {
    return text.toStdString();
}

bool isList(i18n::ControlKind kind) {
    return kind == i18n::ControlKind::ListBox || kind == i18n::ControlKind::RadioGroup ||
           kind == i18n::ControlKind::ComboBox;
}

// The buttons of a radio group, in creation order.
QList<QAbstractButton*> radioGroupButtons(const QObject* group) {
    return group->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// The label whose buddy is the edit: the caption of a labelled edit.
QLabel* labelOf(QWidget* window, const QObject* edit) {
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == edit)
            return label;
    return nullptr;
}

QString captionOf(const QObject* object) {
    if (auto* combo = qobject_cast<const QComboBox*>(object))
        return combo->currentText();
    if (qobject_cast<const QListWidget*>(object))
        return {};
    if (auto* group = qobject_cast<const QGroupBox*>(object))
        return group->title();
    if (auto* menu = qobject_cast<const QMenu*>(object))
        return menu->title();
    for (const char* property : {"text", "title", "caption"}) {
        const QVariant value = object->property(property);
        if (value.isValid())
            return value.toString();
    }
    return {};
}

void setCaption(QObject* object, const QString& text) {
    if (auto* combo = qobject_cast<QComboBox*>(object)) {
        // The text of a list without free typing is its chosen item, translated with the
        // items: choosing another item here would change what the user chose (a row's size).
        if (combo->isEditable())
            combo->setEditText(text);
        return;
    }
    if (qobject_cast<QListWidget*>(object))
        return;
    if (auto* group = qobject_cast<QGroupBox*>(object)) {
        group->setTitle(text);
        return;
    }
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        menu->setTitle(text);
        return;
    }
    for (const char* property : {"text", "title", "caption"})
        if (object->property(property).isValid()) {
            object->setProperty(property, text);
            return;
        }
}

// The text an action shows as its tool tip when it was given none: its text without the
// mnemonic marks and the trailing dots (as Qt derives it).
QString derivedActionToolTip(const QAction* action) {
    QString text = action->text();
    text.remove(QStringLiteral("..."));
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&'))
            text.remove(i, 1);
    return text.trimmed();
}

QString hintOf(const QObject* object) {
    if (auto* widget = qobject_cast<const QWidget*>(object))
        return widget->toolTip();
    if (auto* action = qobject_cast<const QAction*>(object)) {
        // A menu entry without a tool tip of its own has no hint: Qt answers its text.
        const QString tip = action->toolTip();
        return tip == derivedActionToolTip(action) ? QString() : tip;
    }
    return {};
}

void setHint(QObject* object, const QString& text) {
    if (auto* widget = qobject_cast<QWidget*>(object))
        widget->setToolTip(text);
    else if (auto* action = qobject_cast<QAction*>(object))
        action->setToolTip(text);
}

// An accessible name that repeated the old text follows the new one.
void followAccessibleName(QObject* object, const QString& oldText, const QString& newText) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && !oldText.isEmpty() && widget->accessibleName() == oldText)
        widget->setAccessibleName(newText);
}

void makeFontBlack(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->property("halvaneKeepColour").toBool())
        return;
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, Qt::black);
    widget->setPalette(palette);
}

// The radio groups of the windows are group boxes (or frames) of radio buttons named as the
// design names them: "rg…"/"rd…" are radio groups whose buttons are their items, "cxrdgrp…"
// are the DevExpress radio groups, which keep their texts.
bool hasRadioButtons(const QObject* object) {
    return !object->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

bool namedAs(const QObject* object, const char* prefix) {
    const QString name = object->objectName();
    const int n = int(qstrlen(prefix));
    return name.startsWith(QLatin1String(prefix)) && name.size() > n &&
           (name[n].isDigit() || name[n].isUpper());
}

bool isDevExpressRadioGroup(const QObject* object) {
    return !object->property("halvaneKind").isValid() && namedAs(object, "cxrdgrp") &&
           hasRadioButtons(object);
}

bool isHandledName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The kind a control is visited as: its own, or HintOnly for a control of no handled kind
// (an edit, a spin box, a grid, the cross preview ...) that shows a tool tip. A control
// declared "Other" keeps all its texts, its tool tip too.
i18n::ControlKind visitedKindOf(const QObject* object) {
    const i18n::ControlKind kind = controlKindOf(object);
    if (kind == i18n::ControlKind::Other && !object->property("halvaneKind").isValid() &&
        !hintOf(object).isEmpty())
        return i18n::ControlKind::HintOnly;
    return kind;
}

// Visits the handled objects of a window in creation order, depth first.
template <class Visit> void walk(QObject* parent, Visit& visit) {
    for (QObject* child : parent->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            if (widget->isWindow() && !qobject_cast<QMenu*>(widget))
                continue; // another window: it is translated on its own
        const i18n::ControlKind kind = visitedKindOf(child);
        if (kind != i18n::ControlKind::Other && isHandledName(child->objectName()))
            visit(child, kind);
        // The buttons of a radio group are its items; the tool tips they show are their own.
        if (kind == i18n::ControlKind::RadioGroup)
            for (QAbstractButton* button : radioGroupButtons(child))
                if (isHandledName(button->objectName()) && !button->toolTip().isEmpty())
                    visit(button, i18n::ControlKind::HintOnly);
        // The inner widgets of lists are theirs, and the buttons of a radio group are its items.
        if (!isList(kind) && !isDevExpressRadioGroup(child))
            walk(child, visit);
    }
}

} // namespace

QObject* findControl(QWidget* window, const QString& name) {
    QObject* found = nullptr;
    std::function<void(QObject*)> search = [&](QObject* parent) {
        for (QObject* child : parent->children()) {
            if (found)
                return;
            if (auto* widget = qobject_cast<QWidget*>(child))
                if (widget->isWindow() && !qobject_cast<QMenu*>(widget))
                    continue;
            if (child->objectName() == name) {
                found = child;
                return;
            }
            search(child);
        }
    };
    search(window);
    return found;
}

i18n::ControlKind controlKindOf(const QObject* object) {
    const QVariant declared = object->property("halvaneKind");
    if (declared.isValid()) {
        const QString name = declared.toString();
        for (const auto& [kindName, kind] : kKindNames)
            if (name == QLatin1String(kindName))
                return kind;
        return i18n::ControlKind::Other;
    }
    if (auto* action = qobject_cast<const QAction*>(object))
        return action->isSeparator() ? i18n::ControlKind::Other : i18n::ControlKind::MenuItem;
    if (qobject_cast<const QMenu*>(object))
        return i18n::ControlKind::MenuItem;
    if (qobject_cast<const QCheckBox*>(object))
        return i18n::ControlKind::CheckBox;
    if (qobject_cast<const QRadioButton*>(object))
        return i18n::ControlKind::RadioButton;
    if (qobject_cast<const QPushButton*>(object))
        return i18n::ControlKind::Button;
    if (auto* tool = qobject_cast<const QToolButton*>(object)) {
        // A tool button that shows a text is a button with a caption (the caption buttons
        // such as "B", "A" or "Supprimer" built as tool buttons); one showing only a picture
        // has only its hint.
        const bool showsText =
            !tool->text().isEmpty() &&
            (tool->icon().isNull() || tool->toolButtonStyle() != Qt::ToolButtonIconOnly);
        return showsText ? i18n::ControlKind::Button : i18n::ControlKind::ToolButton;
    }
    if (auto* label = qobject_cast<const QLabel*>(object)) {
        // A label that shows a picture and no text is an image: images keep their content.
        const bool picture = !label->pixmap().isNull() || label->movie() != nullptr;
        return picture && label->text().isEmpty() ? i18n::ControlKind::Other
                                                  : i18n::ControlKind::Label;
    }
    if (isDevExpressRadioGroup(object))
        return i18n::ControlKind::Other;
    if ((namedAs(object, "rg") || object->objectName().startsWith(QLatin1String("rd"))) &&
        hasRadioButtons(object))
        return i18n::ControlKind::RadioGroup;
    if (qobject_cast<const QGroupBox*>(object))
        return i18n::ControlKind::GroupBox;
    if (qobject_cast<const QListWidget*>(object))
        return i18n::ControlKind::ListBox;
    if (qobject_cast<const QComboBox*>(object))
        return i18n::ControlKind::ComboBox;
    return i18n::ControlKind::Other;
}

QStringList itemTexts(const QObject* control) {
    QStringList texts;
    if (auto* combo = qobject_cast<const QComboBox*>(control)) {
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    } else if (auto* list = qobject_cast<const QListWidget*>(control)) {
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
    } else {
        for (QAbstractButton* button : radioGroupButtons(control))
            texts << button->text();
    }
    return texts;
}

void setItemTexts(QObject* control, const QStringList& texts) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        for (int i = 0; i < combo->count() && i < texts.size(); ++i)
            if (combo->itemText(i) != texts[i])
                combo->setItemText(i, texts[i]);
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        for (int i = 0; i < list->count() && i < texts.size(); ++i)
            if (list->item(i)->text() != texts[i])
                list->item(i)->setText(texts[i]);
    } else {
        const QList<QAbstractButton*> buttons = radioGroupButtons(control);
        for (int i = 0; i < buttons.size() && i < texts.size(); ++i) {
            followAccessibleName(buttons[i], buttons[i]->text(), texts[i]);
            buttons[i]->setText(texts[i]);
        }
    }
}

WindowTextBinding::WindowTextBinding(QWidget* window) : window_(window) {
    texts_.name = s(window->objectName());
    texts_.title = s(window->windowTitle());
    auto visit = [this, window](QObject* object, i18n::ControlKind kind) {
        i18n::ControlTexts control;
        control.name = s(object->objectName());
        control.kind = kind;
        // A labelled edit's caption is its label's; its hint is the edit's own.
        QObject* source = object;
        if (kind == i18n::ControlKind::LabeledEdit)
            source = labelOf(window, object);
        if (source)
            control.caption = s(captionOf(source));
        control.hint = s(hintOf(object));
        for (const QString& item : itemTexts(object))
            control.items.push_back(s(item));
        texts_.controls.push_back(std::move(control));
        objects_.push_back({source, object});
    };
    walk(window, visit);
    original_ = texts_;
}

void WindowTextBinding::writeBack() {
    if (!window_)
        return;
    if (texts_.title != original_.title)
        window_->setWindowTitle(q(texts_.title));
    for (qsizetype i = 0; i < objects_.size() && i < qsizetype(texts_.controls.size()); ++i) {
        QObject* object = objects_[i].control;
        QObject* captionSource = objects_[i].captionSource;
        if (!object)
            continue;
        const i18n::ControlTexts& control = texts_.controls[std::size_t(i)];
        const i18n::ControlTexts& before = original_.controls[std::size_t(i)];
        // Only what the translation changed is written, so a missing key touches nothing.
        if (isList(control.kind) && control.items != before.items) {
            QStringList items;
            for (const std::string& item : control.items)
                items << q(item);
            setItemTexts(object, items);
        }
        if (captionSource && control.caption != before.caption) {
            const QString oldCaption = captionOf(captionSource);
            setCaption(captionSource, q(control.caption));
            followAccessibleName(captionSource, oldCaption, q(control.caption));
        }
        if (control.hint != before.hint) {
            const QString oldHint = hintOf(object);
            setHint(object, q(control.hint));
            followAccessibleName(object, oldHint, q(control.hint));
        }
        if (captionSource && control.fontMadeBlack)
            makeFontBlack(captionSource);
    }
}

void translateWindowWidgets(QWidget* window, const i18n::LanguageFile& language) {
    WindowTextBinding binding(window);
    translateWindow(binding.texts(), language);
    binding.writeBack();
}

} // namespace halvane::gui
