#pragma once
// The animation selection dialog: the catalogue's animations in two check lists ("Classic",
// the random group, and "Specific"), the selected entry's preview, speed, pause and static
// option, the program's limit, the random-play question, and "OK", which replaces the
// program's animation rows by the checked entries in catalogue order. The rules are the core
// AnimationSelection's; the dialog shows them.

#include "core/animations/AnimationSelection.h"
#include "core/services/AppContext.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmAnimationFlash;
}

class QListWidget;
class QListWidgetItem;
class QMovie;

namespace halvane::editing {
class ProgramEditor;
}

namespace halvane::gui {

class TfrmAnimationFlash : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmAnimationFlash(services::AppContext& context, QWidget* parent = nullptr);
    ~TfrmAnimationFlash() override;

    // The random-play question (Yes / No, No by default); true for Yes.
    std::function<bool(const QString& caption, const QString& text)> askRandomPlay;
    // A plain message (the limit text).
    std::function<void(const QString& text)> tell;
    // Texts the main window gives (its panels' captions, its hidden limit label); the
    // defaults are the English ones.
    QString limitLabelText = QStringLiteral("You can choose at most 15 animations.");

    // FormShow for a program (0 normal, 1 special); OK then edits it through editor.
    void prepare(int program, editing::ProgramEditor& editor);
    // prepare() and the modal dialog; the number of rows appended, or nothing when the
    // dialog was left without OK.
    std::optional<int> choose(int program, editing::ProgramEditor& editor);

    const animations::AnimationSelection& selection() const { return *selection_; }
    // The visible item of an entry (in "Classic" or "Specific").
    QListWidgetItem* itemOf(int entry) const;
    QString previewFile() const { return previewFile_; }
    int appended() const { return appended_; }

  signals:
    // OK changed the program's rows.
    void animationsApplied(int program, int appended, bool anyChecked);

  private:
    void fillLists();
    void paintLists();
    void SelectList(int index);
    void itemChecked(QListWidgetItem* item);
    void itemClicked(QListWidgetItem* item);
    void btnOkClick();
    QString randomCaption(QString* text) const;

    services::AppContext& context_;
    std::unique_ptr<Ui::frmAnimationFlash> ui_;
    std::optional<animations::AnimationSelection> selection_;
    editing::ProgramEditor* editor_ = nullptr;
    int program_ = 0;
    bool IsInitComplete = false;
    QMovie* movie_ = nullptr;
    QString previewFile_;
    int appended_ = 0;
};

} // namespace halvane::gui
