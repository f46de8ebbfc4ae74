#pragma once
// The port dialog ("Port Com"): the port the transmitter is on, the sign to address, and the
// sign's production settings (outline, temperature correction, hardware style, display
// rotation, summer time). Each button stores its keys of section `system` through the core
// PortDialogModel and hands the exchange it asks for to sendCommand, which runs it on the link
// worker (the dialog itself never waits for the sign).
//
// On Linux the port choice lists the system's real serial ports, by their by-id name where
// udev gives one, with the device path; choosing an entry keeps `commport` (its 1-based place
// in the system list) and `portpath` in step.

#include "core/link/PortDialogModel.h"
#include "core/platform/PortListing.h"
#include "core/services/AppContext.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class setform;
}

class QRadioButton;

namespace halvane::gui {

// The code that reveals the rotation controls when [system] RotationCode is not set.
inline constexpr const char* kDefaultRotationCode = "KLAXPORE";

class Tsetform : public QDialog {
    Q_OBJECT

  public:
    explicit Tsetform(services::AppContext& context, QWidget* parent = nullptr);
    ~Tsetform() override;

    // Runs a button's exchange (detect: port detection first, unless the port is manual).
    std::function<void(const link::PortDialogCommand& command, bool detect)> sendCommand;
    // The system's serial ports (default: listSystemPorts) and their by-id names.
    std::function<std::vector<platform::SystemPort>()> listPorts;
    std::function<std::map<std::string, std::string>()> portNames;
    // "Are you sure you want to rotate?" (OK / Cancel); true for OK.
    std::function<bool(const QString& question)> confirm;
    // The picture viewer on a rotation picture; true when it was closed with OK.
    std::function<bool(const QString& picture)> viewPicture;

    // The controls' current values, as a button reads them.
    link::PortDialogFields fields() const;
    // Whether the rotation controls are shown.
    bool rotationShown() const;
    // The notice below the buttons (settings not written, no sign known), empty when none.
    QString notice() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    void fillPorts();
    void press(link::PortDialogButton button);
    void rzbtbtn1Click();
    void edtCodeChange(const QString& text);
    void rotationChosen(int index);
    void openRotationViewer(int index);
    void setRotationVisible(bool shown);
    int rotationIndex() const;

    services::AppContext& context_;
    std::unique_ptr<Ui::setform> ui_;
    std::vector<platform::SystemPort> ports_;
    bool showing_ = false;
};

} // namespace halvane::gui
