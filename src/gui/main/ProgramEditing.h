#pragma once
// What the main window does with the program being edited, between its views and the core
// ProgramEditor: a kind button or the type chooser creates a row, OK commits it, the lists
// select, move and delete rows and toggle their opening-hours flag, PREVIEW plays the program;
// after each step the lists, the properties and the cross show the editor's state again.

#include "core/animations/ProgramEditor.h"
#include "core/program/ProgramPreviewCursor.h"

#include <QObject>

class QMenu;
class QWidget;
#include <QStringList>

#include <array>
#include <functional>

namespace halvane::gui {

class CrossPreviewView;
class GuiContext;
class ProgramListView;
class RowPropertiesPanel;
class StartArea;
class TfrmAnimationFlash;
class TfrmMessage;
class Windows;

class ProgramEditing final : public QObject {
    Q_OBJECT

  public:
    struct Views {
        StartArea* start = nullptr;
        CrossPreviewView* cross = nullptr;
        RowPropertiesPanel* properties = nullptr;
        std::array<ProgramListView*, 2> lists{};
    };
    // A Yes/No question by message key, with its English text and its default answer.
    using Question = std::function<bool(const char* key, const QString& fallback, bool yes)>;

    ProgramEditing(GuiContext& context, animations::ProgramEditor& editor, Views views,
                   Question ask, QObject* parent = nullptr);

    // The windows that make rows (the type chooser, the animation selection) and set a row's
    // date window; returns the pop-up menu of date windows, held by `owner`.
    QMenu* linkWindows(Windows& windows, TfrmAnimationFlash& animations, QWidget* owner);
    // The window that warns once about rows outside the opening hours.
    void setWarningWindow(TfrmMessage* warning) { warning_ = warning; }

    void kindButton(program::TLedProgram kind);
    // The type chooser's OK: a row of the kind at `position` (an animation by its index, a
    // picture by its file).
    void chooserRowRequested(int position, int animationIndex, const QString& picture);
    void commitRow();
    // Only the edited program's list and buttons can be used; `sendable` says whether it can
    // be sent and previewed now.
    void showProgramChanged(int program, bool sendable);
    void setListControls(int program, bool enabled);
    void setSendable(int program, bool sendable);
    // The animation selection replaced the program's animation rows.
    void animationsApplied(int program, int appended, bool anyChecked);
    void stopProgramPreview();
    void toggleProgramPreview(int program);
    int previewKeyTarget() const;

    void refreshLists();
    void refreshPanel();
    void startRowPreview();

  signals:
    void problem(const QString& text);  // for the status line
    void informed(const QString& text); // for the status line and a message box
    void programShown(int program);     // its brightness buttons follow
    void sendRequested(int program);

  private:
    void wire();
    void wireList(ProgramListView* view);
    bool succeeds(const std::function<bool()>& edit);
    void afterRowCreated(program::TLedProgram kind);
    void selectRowOf(int program, int index);
    void checkToggled(int program, int index, bool checked);
    void moveRow(int program, int direction);
    void deleteRow(int program);
    void deleteAllRows(int program);
    void showNextPreviewRow();
    ProgramListView& list(int program) const;

    GuiContext& context_;
    animations::ProgramEditor& editor_;
    Views views_;
    Question ask_;
    TfrmMessage* warning_ = nullptr;
    program::ProgramPreviewCursor preview_;
};

} // namespace halvane::gui
