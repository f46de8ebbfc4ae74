#pragma once
// The brightness window: four picture buttons (automatic, low, normal, high) and an
// information page in the user's language. Nothing is stored before "OK"; closing without it
// drops the choice.
//
// Used two ways by the main window:
//  - "BRIGHTNESS CONTROL": set AppContext::sendJobKind to Brightness and show() it; after "OK"
//    it emits brightnessJobRequested() and the main window starts the send path with
//    AppContext::sendDatabase.Brightness.
//  - the full send job: exec() it; Accepted means "OK", anything else stops the job
//    (sendJobCancelled() is emitted as well).

#include "core/schedule/BrightnessDialogModel.h"
#include "core/services/AppContext.h"
#include "gui/sendflow/FlowTexts.h"

#include <QDialog>

#include <array>
#include <memory>

class QToolButton;

namespace Ui {
class frmNewBright;
}

namespace halvane::gui {

class Tbrightform;

class TfrmNewBright : public QDialog {
    Q_OBJECT

  public:
    TfrmNewBright(services::AppContext& context, Tbrightform& brightform,
                  QWidget* parent = nullptr);
    ~TfrmNewBright() override;

    // The message keys (section [NewMessage]) of the texts this window composes.
    static const std::vector<FlowTextKey>& messageKeys();

    schedule::BrightnessDialogModel& model() { return model_; }

    // BitmapSeltct: button n shows its selected picture, the others their normal one.
    void BitmapSeltct(int levelIndex);

  signals:
    void brightnessJobRequested();
    void sendJobCancelled();

  public slots:
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void levelButtonClick(int levelIndex);
    void Button1Click();

    services::AppContext& context_;
    Tbrightform& brightform_;
    schedule::BrightnessDialogModel model_;
    std::unique_ptr<Ui::frmNewBright> ui_;
    std::array<QToolButton*, 4> buttons_{};
};

} // namespace halvane::gui
