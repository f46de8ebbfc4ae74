#pragma once
// The message window of the opening-hours warning: what a ticked and an empty check box mean
// in the normal program's list. "OK" ends the warning for the rest of the run; "NO" only
// closes it.

#include "gui/GuiContext.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmMessage;
}

namespace halvane::gui {

class TfrmMessage final : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmMessage(GuiContext& context, QWidget* parent = nullptr);
    ~TfrmMessage() override;

  signals:
    // "OK": the warning is not shown again until the next start.
    void acknowledged();

  private:
    std::unique_ptr<Ui::frmMessage> ui_;
};

} // namespace halvane::gui
