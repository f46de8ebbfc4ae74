#pragma once
// One program's list in the main window (Area_C): its title, its rows with their opening-hours
// check boxes, the buttons that move and delete rows, and its PREVIEW and ENVOYER buttons. The
// window holds two, the normal and the special program; each names its controls by the
// designed names of its program (listview2, BitBtn1 … for the normal program, ListView3,
// cxButton3 … for the special one). It turns presses into signals for its program.

#include "core/program/DisplayProgram.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class ProgramListView;
}

class QListWidget;
class QPushButton;

namespace halvane::gui {

class ProgramListView final : public QWidget {
    Q_OBJECT

  public:
    ProgramListView(int program, QWidget* parent = nullptr);
    ~ProgramListView() override;

    int program() const { return program_; }
    QListWidget* list() const;
    QPushButton* previewButton() const;
    QPushButton* sendButton() const;

    // The list and its move and delete buttons.
    void setRowControlsEnabled(bool enabled);
    // The send and preview buttons.
    void setSendable(bool sendable);
    QString title() const;
    void setTitle(const QString& title);

    // Shows the program's committed rows and selects `currentRow` (none when -1). `label`
    // gives an animation the name its caption lacks.
    using AnimationLabel = std::function<QString(int kindCode)>;
    void showRows(const program::DisplayProgram& rows, int currentRow, const AnimationLabel& label);

  signals:
    void rowChosen(int row);
    void checkToggled(int row, bool checked);
    void moveRequested(int direction);
    void deleteRequested();
    void deleteAllRequested();
    void previewRequested();
    void sendRequested();
    // Ctrl-click in the normal program's list: the date window of `source` goes to `target`.
    void dateWindowCopyRequested(int source, int target);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void nameControls();
    void wire();
    bool mousePressed(QEvent* event);

    int program_;
    std::unique_ptr<Ui::ProgramListView> ui_;
    bool filling_ = false;
    bool ctrlPressed_ = false;
    int ctrlRow_ = -1;
};

} // namespace halvane::gui
