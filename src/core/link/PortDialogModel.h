#pragma once
// The port dialog (Tsetform) without its widgets: what each of its buttons stores in section
// `system` of the settings file and which exchange it then asks for. The model never touches
// the serial line; the caller runs port detection when asked to (unless ManualPort) and hands
// the returned command to sendPortDialogCommand() on the link worker.
//
//   button                   keys written                                        sends
//   "OK" (Button1)           commport, Outline, regulateTem, HardSN, DST         0xE0 outline
//   "℃" (Button2)            commport, Outline, regulateTem, HardStyle, HardSN   0xE1 correction
//   hidden "OK" (btn1)       HardStyle, HardSN                                   0xA3 style
//   rotation "OK" (Button3)  CustomAngle                                         0xAB rotation
//   summer "OK" (Button4)    HardSN, DST                                         summer time
//
// Every button first clears the read-only attribute of the settings file and writes nothing
// when that fails; the exchange is still asked for. Every button stops after saving when the
// sign list (cbb1) is empty: there is no sign to address, and HardSN keeps the serial number
// chosen before instead of being emptied.

#include "core/Result.h"
#include "core/app/Settings.h"

#include <optional>
#include <string>
#include <vector>

namespace halvane::link {

class CommandSenders;

// What the dialog's controls hold when a button is pressed.
struct PortDialogFields {
    int port = 1;       // `rdcom`: the 1-based port number (item index + 1)
    int outline = 0;    // `rg1`: 0 "BB1", 1 "BB2"
    int correction = 0; // `SpinEdit1`: temperature correction -10..10
    int style = 0;      // `rgStyle`: 0 "DM13", 1 "595"
    std::string sign;   // `cbb1`: the target sign's serial number; empty when none is listed
    bool dst = false;   // `chkDST`: summer time wanted
    int rotation = 0;   // `rgCustomAngle`: rotation choice 0..2
};

// The controls as the stored settings fill them: commport, Outline, regulateTem, HardStyle,
// HardSN, DST and CustomAngle with their readers' defaults. Callers without the window (the
// command line) start from these and change the one control their command is about, so a
// button stores the other values as they already were.
PortDialogFields storedPortDialogFields(const app::Settings& settings);

// The buttons that save and send, named after the exchange each one asks for.
enum class PortDialogButton {
    Outline,     // "OK" (Button1)
    Temperature, // "℃" (Button2)
    Style,       // hidden "OK" (btn1)
    Rotation,    // "OK" of the rotation controls (Button3), after its question was confirmed
    SummerTime,  // "OK" of "HEURE ETE HIVER" (Button4)
};

// The exchange a button asks for: the button's command sent to `sign` with `value` (the
// outline, the correction, the style index, the rotation index, or 1/0 for summer time on/off).
struct PortDialogCommand {
    PortDialogButton button;
    std::string sign;
    int value = 0;
};

struct PortDialogPress {
    // The keys of section `system` written, in order; empty when the file stayed read-only.
    std::vector<std::string> keysWritten;
    // Why nothing was written (ReadOnly: a read-only settings file; Io), or nothing.
    std::optional<Error> settingsProblem;
    // The sign list was empty: the settings were saved and nothing is sent.
    bool stoppedWithoutSign = false;
    // Port detection runs before the exchange, unless the port is set by hand.
    bool detectPort = false;
    // The dialog closes after the button.
    bool closesDialog = false;
    // What to send; nothing when stoppedWithoutSign.
    std::optional<PortDialogCommand> send;
};

// The question asked before the rotation is stored and sent (OK / Cancel; Cancel stops it
// before anything is written).
inline constexpr const char* kRotateQuestion = "Are you sure you want to rotate?";

class PortDialogModel {
  public:
    explicit PortDialogModel(app::Settings& settings) : settings_(settings) {}

    PortDialogPress pressOutline(const PortDialogFields& fields) {
        return press(PortDialogButton::Outline, fields);
    }
    PortDialogPress pressTemperature(const PortDialogFields& fields) {
        return press(PortDialogButton::Temperature, fields);
    }
    PortDialogPress pressStyle(const PortDialogFields& fields) {
        return press(PortDialogButton::Style, fields);
    }
    // Only after kRotateQuestion was answered with OK.
    PortDialogPress pressRotation(const PortDialogFields& fields) {
        return press(PortDialogButton::Rotation, fields);
    }
    PortDialogPress pressSummerTime(const PortDialogFields& fields) {
        return press(PortDialogButton::SummerTime, fields);
    }

    // Saves the button's keys from the fields and says what to send.
    PortDialogPress press(PortDialogButton button, const PortDialogFields& fields);

  private:
    app::Settings& settings_;
};

// Runs the exchange a button asked for; true when the sign acknowledged it.
bool sendPortDialogCommand(CommandSenders& senders, const PortDialogCommand& command);

} // namespace halvane::link
