#pragma once
// The window side of the language files: a window's translatable texts are read from its
// widget tree (by objectName, in creation order) into the toolkit-free WindowTexts of core,
// translated there, and written back. Works on any window: the control kind of a widget comes
// from its Qt class (table below), or from the dynamic property "halvaneKind" where a window
// needs another kind (for example a group of radio buttons that is one radio group).
//
//   Qt class                          kind          keys
//   QLabel (not a picture)            Label         W.C.Caption
//   QCheckBox                         CheckBox      W.C.Caption
//   QRadioButton                      RadioButton   W.C.Caption
//   QPushButton                       Button        W.C.Caption, W.C.Hint (tool tip)
//   QToolButton showing a text        Button        W.C.Caption, W.C.Hint (tool tip)
//   QToolButton showing a picture     ToolButton    W.C.hint (tool tip)
//   QGroupBox                         GroupBox      W.C.Caption (title)
//   QMenu, named QAction              MenuItem      W.C.Caption
//   QListWidget                       ListBox       W.CItems.i, W.C.Caption
//   QComboBox                         ComboBox      W.CItems.i, W.C.Caption (its text)
//   radio buttons in a widget named   RadioGroup    W.CItems.i (its radio buttons), W.C.Caption
//   "rg…"/"rd…" (rg1, rgStyle, rdcom)
//   … named "cxrdgrp…"                Other         (a DevExpress radio group keeps its texts,
//                                                   but for its tool tip)
//   "halvaneKind" = "RadioGroup"      RadioGroup
//   "halvaneKind" = "LabeledEdit"     LabeledEdit   W.C.Caption (the label whose buddy it is)
//   "halvaneKind" = "Panel", "RzLabel", "RzCheckBox", "BitBtn", "CxButton", "Other"
//   "halvaneKind" = "HintOnly"        HintOnly      W.C.Hint (the other texts stay as set)
//   any other widget or action        HintOnly      W.C.Hint (tool tip), when it shows one
//
// Every kind but Other also has its tool tip read under W.C.Hint when it shows one (buttons
// and tool buttons by their own keys above); a control declared "Other" keeps all its texts.
//
// Widgets without a name, Qt's own inner widgets ("qt_…") and other top-level windows inside
// the tree are skipped; the radio buttons of a radio group are its items, not controls (the
// tool tips they show are read by their own names).

#include "core/i18n/LanguageFiles.h"
#include "core/i18n/WindowTexts.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace halvane::gui {

// The kind of a widget or action by the table above.
i18n::ControlKind controlKindOf(const QObject* object);

// The item texts of a list control: a combo box's or list widget's items, or the texts of the
// buttons directly inside any other widget (a radio group's choices).
QStringList itemTexts(const QObject* control);
// Replaces the item texts of a list control, item by item (extra texts are ignored).
void setItemTexts(QObject* control, const QStringList& texts);

// A window's texts together with the objects they came from, so they can be written back.
class WindowTextBinding {
  public:
    // Reads the title and every handled control of the window. The component name W is the
    // window's objectName.
    explicit WindowTextBinding(QWidget* window);

    i18n::WindowTexts& texts() { return texts_; }
    const i18n::WindowTexts& texts() const { return texts_; }

    // Writes the texts back into the widgets; controls whose kind turns their font black
    // once translated get a black text colour.
    void writeBack();

  private:
    QPointer<QWidget> window_;
    i18n::WindowTexts texts_;
    i18n::WindowTexts original_;
    struct Bound {
        QPointer<QObject> captionSource; // the control, or the label of a labelled edit
        QPointer<QObject> control;
    };
    QList<Bound> objects_; // one per entry of texts_.controls
};

// The control of that objectName in the window's own widgets (not in another window parented
// to it); nothing when there is none.
QObject* findControl(QWidget* window, const QString& name);

// Applies a language file to one window's texts (steps 2 and 3 of applying a language, without
// the placement and the main window's title, which need the other windows).
void translateWindowWidgets(QWidget* window, const i18n::LanguageFile& language);

} // namespace halvane::gui
