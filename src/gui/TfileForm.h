#pragma once
// "Filename": a name field preset to "pictrue" followed by the current row index, and OK.
// The program never shows it; it exists so that it can be offered.

#include "gui/GuiContext.h"

#include <QDialog>

#include <memory>

namespace Ui {
class fileForm;
}

namespace halvane::gui {

class TfileForm final : public QDialog {
    Q_OBJECT

  public:
    explicit TfileForm(GuiContext& context, QWidget* parent = nullptr);
    ~TfileForm() override;

    // Presets the name for a row index (shown or not).
    void presetFor(int rowIndex);
    QString fileName() const;

  private:
    std::unique_ptr<Ui::fileForm> ui_;
};

} // namespace halvane::gui
