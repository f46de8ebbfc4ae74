#pragma once
// The device selection window: the known signs (or those of the history record the program
// came from) as a check list kept to one family by the check rule, the synchronisation offer
// when several signs of the same model are checked, and "OK", which stores the `using` flags,
// fills the send job's targets and rebuilds the animation catalogue for the chosen family.
// Closing it without "OK" cancels the send.

#include "core/app/DeviceSelection.h"
#include "core/services/AppContext.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class FRegeditShow;
}

class QListWidgetItem;

namespace halvane::gui {

class TFRegeditShow : public QDialog {
    Q_OBJECT

  public:
    explicit TFRegeditShow(services::AppContext& context, QWidget* parent = nullptr);
    ~TFRegeditShow() override;

    // Fills the list: the device profiles, or the signs of a history record when given.
    void prepare(const std::optional<std::vector<std::string>>& historySigns = std::nullopt);
    // prepare() and the modal window; true when the user pressed "OK".
    bool choose(const std::optional<std::vector<std::string>>& historySigns = std::nullopt);

    const app::DeviceSelection& selection() const { return *selection_; }
    // Profile files whose `using` flag could not be written by the last "OK".
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    void refresh();
    void CheckListBox1ItemChanged(QListWidgetItem* item);
    void btnOKClick();

    services::AppContext& context_;
    std::unique_ptr<Ui::FRegeditShow> ui_;
    std::optional<app::DeviceSelection> selection_;
    std::vector<std::string> problems_;
    bool filling_ = false;
};

} // namespace halvane::gui
