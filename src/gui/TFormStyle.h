#pragma once
// Cross selection: "Sur quelle croix souhaitez vous envoyer ce programme?" with a check list of
// the known signs. Checking a sign checks every sign of its family and clears the others; OK
// makes that family the SignTypeId. The program never shows it; it can be offered.

#include "gui/GuiContext.h"

#include "core/app/DeviceSelection.h"

#include <QDialog>

#include <memory>
#include <optional>

namespace Ui {
class FormStyle;
}

class QListWidget;

namespace halvane::gui {

class TFormStyle final : public QDialog {
    Q_OBJECT

  public:
    explicit TFormStyle(GuiContext& context, QWidget* parent = nullptr);
    ~TFormStyle() override;

    QListWidget* list() const;
    // Lists the known signs again (done each time the window is shown).
    void reload();
    // OK: the family class of the checked signs becomes SignTypeId; nothing when none is
    // checked.
    std::optional<int> confirm();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void refreshChecks();

    GuiContext& context_;
    std::unique_ptr<Ui::FormStyle> ui_;
    std::optional<app::DeviceSelection> selection_;
    bool updating_ = false;
};

} // namespace halvane::gui
