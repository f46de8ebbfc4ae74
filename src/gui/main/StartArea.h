#pragma once
// The start area of the main window (Area_A): the program buttons (start the normal or the
// special program, open a saved one), the kind buttons that add a row, the questions and
// answers button and the hidden quick-brightness panel. Presses become signals (the shell
// decides what they do) and the area shows which kind is chosen; the quick-brightness buttons
// store the edited program's brightness profile themselves.

#include "core/program/KindCodes.h"
#include "core/schedule/BrightnessProfileEditor.h"

#include <QWidget>

#include <memory>

namespace Ui {
class StartArea;
}

class QAbstractButton;
class QPushButton;

namespace halvane::gui {

class GuiContext;
class Windows;

class StartArea final : public QWidget {
    Q_OBJECT

  public:
    StartArea(GuiContext& context, Windows& windows, QWidget* parent = nullptr);
    ~StartArea() override;

    // The buttons the status texts name by their caption.
    const QAbstractButton* startButton(int program) const;
    const QAbstractButton* openButton() const;

    void setProductCaption(const QString& caption);
    // The kind buttons wait for a program; the five-by-seven kind is offered only for some
    // sign families and follows setFiveBySevenOffered.
    void enableKinds();
    void setFiveBySevenOffered(bool offered);
    void setAddAnyKindAvailable(bool available);
    // The kind whose button shows as chosen.
    void markKind(program::TLedProgram kind);
    // The quick-brightness buttons show the stored profile of the program being edited.
    void showBrightness();

  signals:
    void startRequested(int program);
    void openRequested();
    void faqRequested();
    // A kind button: a row of the kind replaces the pending row. The animation button pressed
    // by the user asks for the animation selection instead (animationSelectionRequested); a
    // programmatic click still adds one animation row.
    void kindRequested(program::TLedProgram kind);
    void animationSelectionRequested();
    void addAnyKindRequested();
    void saveRequested();
    // A quick-brightness choice that could not be stored.
    void problem(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct KindButton {
        QPushButton* button;
        program::TLedProgram kind;
    };
    void applyQuickBrightness(int buttonIndex);
    // The quick-brightness button shown as chosen (0 automatic .. 3 high, -1 none).
    void markBrightness(int levelIndex);

    GuiContext& context_;
    Windows& windows_;
    schedule::BrightnessProfileEditor brightness_;
    std::unique_ptr<Ui::StartArea> ui_;
    std::vector<KindButton> kindButtons_;
};

} // namespace halvane::gui
