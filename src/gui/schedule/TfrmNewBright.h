#pragma once
// The brightness window: four picture buttons (automatic, low, normal, high) and an
// information page in the user's language, for the program being edited. Nothing is stored
// before "OK"; closing without it drops the choice. When it closes, answer() hands back the
// choice (whether "OK" validated it, the brightness body, the stored profile for the history
// entry); whoever opened it decides what follows (the send flow goes on with a brightness
// send or a full send, or cancels it).

#include "core/schedule/BrightnessDialogModel.h"
#include "core/services/AppContext.h"
#include "core/services/SendSession.h"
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
    // The choice as the window left it when it last closed (or as it stands while it shows).
    const services::BrightnessAnswer& answer() const { return answer_; }

    // BitmapSeltct: button n shows its selected picture, the others their normal one.
    void BitmapSeltct(int levelIndex);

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
    services::BrightnessAnswer answer_;
};

} // namespace halvane::gui
