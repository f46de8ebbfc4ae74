#pragma once
// The properties of the selected row (inside Area_B): its text or its two five-by-seven lines,
// the animation list, the size buttons, the entry effect, speed and pause, the static, cross
// and inverse options, the hint line and OK. Each change goes to the core ProgramEditor at
// once; the panel then shows the editor's state again and tells the shell that the row's
// preview must start anew.

#include "core/animations/ProgramEditor.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class RowPropertiesPanel;
}

class QKeyEvent;
class QPushButton;

namespace halvane::gui {

class GuiContext;

class RowPropertiesPanel final : public QWidget {
    Q_OBJECT

  public:
    RowPropertiesPanel(GuiContext& context, animations::ProgramEditor& editor,
                       QWidget* parent = nullptr);
    ~RowPropertiesPanel() override;

    // What the hint line says: read again at every refresh.
    void setHintSource(std::function<QString()> hint) { hint_ = std::move(hint); }
    void showHint();
    // Shows the editor's current row (or an empty panel).
    void refresh();

    QPushButton* okButton() const;
    // A new row of the kind was created: the panel offers what the kind needs (the animation
    // list, the outline text size) and puts the focus where typing goes.
    void prepareFor(program::TLedProgram kind);
    void focusEditorOf(program::TLedProgram kind);
    // The program preview hides the editing controls.
    void setEditingShown(bool shown);
    // Once after start-up: the inverse group shows its first option; a row already being
    // edited keeps its own setting.
    void showFirstInverseOption();

  signals:
    // The row's settings changed: its preview starts anew.
    void rowChanged();
    // A click in the animation list replaced the pending row by an animation row.
    void animationRowCreated();
    void commitRequested();
    // Why an edit was refused or failed, for the status line.
    void problem(const QString& text);
    void textShortened(const QString& kept);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void wireEdits();
    void wireOptions();
    void wireLines();
    void edited(bool accepted);
    void textChanged();
    void linesChanged();
    bool fiveBySevenKey(QObject* watched, QKeyEvent* event);
    bool hasRow() const;
    void showSections(const animations::PropertyPanel& panel, bool hasRow);
    void showCaption(const animations::PropertyPanel& panel, bool hasRow);
    void showText(const program::DisplayItem& item, const animations::PropertyPanel& panel);
    void showLines(const program::DisplayItem& item);
    void showSizesAndAnimation(const program::DisplayItem& item,
                               const animations::PropertyPanel& panel);
    void showSettings(const animations::PropertyPanel& panel, bool text);
    void fillAnimationList();

    GuiContext& context_;
    animations::ProgramEditor& editor_;
    std::unique_ptr<Ui::RowPropertiesPanel> ui_;
    std::function<QString()> hint_;
    bool updating_ = false;
};

} // namespace halvane::gui
