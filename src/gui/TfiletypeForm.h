#pragma once
// "Type d'information": the chooser of the kind of a new row. The main window's add buttons
// create rows through the editor directly; this window offers the same choice (and the
// picture-file kind when the language provides it) behind the "Ajouter" button. OK asks the
// main window to append the row, through the core row factory.

#include "gui/GuiContext.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class filetypeForm;
}

class QComboBox;

namespace halvane::gui {

class TfiletypeForm final : public QDialog {
    Q_OBJECT

  public:
    explicit TfiletypeForm(GuiContext& context, QWidget* parent = nullptr);
    ~TfiletypeForm() override;

    // The animation chooser's entries (the catalogue names, or the names of "Set animation").
    void setAnimationNames(const QStringList& names);
    QComboBox* kindSelector() const;
    QComboBox* animationChooser() const;

  signals:
    // OK: append a row of the kind at `chooserPosition` (0 text .. 6 picture) to the program
    // being edited; `animationIndex` for animations, `pictureFile` for pictures.
    void rowRequested(int chooserPosition, int animationIndex, const QString& pictureFile);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void kindChanged(int index);
    void updateOk();

    GuiContext& context_;
    std::unique_ptr<Ui::filetypeForm> ui_;
};

} // namespace halvane::gui
