/*
 * Maps each dialog button, through a static table, to the keys of section "system" it saves,
 * whether port detection should run first, and whether the dialog then closes. press() turns the
 * fields into text values for those keys, makes the settings file writable, and stores them all in
 * one writeMany call. It then builds the command to send, unless no sign is listed.
 * sendPortDialogCommand later hands that command to the matching CommandSenders call.
 * storedPortDialogFields reads the same seven keys back, so callers without the window can start
 * from the stored values.
 */
#include "core/link/PortDialogModel.h"

#include "core/link/CommandSenders.h"
#include "core/link/LinkMessages.h"

#include <tuple>

namespace halvane::link {
namespace {

// The one section every key here is read from and written to, in press() and in
// storedPortDialogFields alike.
constexpr const char* kSection = "system";

// One enumerator per stored control: nameOf gives its key in the settings file and valueOf its
// text.
enum class Key { Commport, Outline, RegulateTem, HardStyle, HardSN, DST, CustomAngle };

// keys are written in the listed order, and that order is what keysWritten reports.
struct ButtonRow {
    PortDialogButton button;
    std::vector<Key> keys;
    bool detectPort;
    bool closesDialog;
};

// Linear search over the five rows; the table is built once, on the first call.
const ButtonRow& rowOf(PortDialogButton button) {
    static const ButtonRow rows[] = {
        {PortDialogButton::Outline,
         {Key::Commport, Key::Outline, Key::RegulateTem, Key::HardSN, Key::DST},
         true,
         true},
        {PortDialogButton::Temperature,
         {Key::Commport, Key::Outline, Key::RegulateTem, Key::HardStyle, Key::HardSN},
         true,
         false},
        {PortDialogButton::Style, {Key::HardStyle, Key::HardSN}, true, false},
        {PortDialogButton::Rotation, {Key::CustomAngle}, false, false},
        {PortDialogButton::SummerTime, {Key::HardSN, Key::DST}, true, true},
    };
    for (const ButtonRow& row : rows)
        if (row.button == button)
            return row;
    return rows[0]; // every enumerator has a row
}

// These names must stay equal to the literals storedPortDialogFields reads, or a press would save
// a key that the next load does not see.
const char* nameOf(Key key) {
    switch (key) {
    case Key::Commport:
        return "commport";
    case Key::Outline:
        return "Outline";
    case Key::RegulateTem:
        return "regulateTem";
    case Key::HardStyle:
        return "HardStyle";
    case Key::HardSN:
        return "HardSN";
    case Key::DST:
        return "DST";
    case Key::CustomAngle:
        return "CustomAngle";
    }
    return "";
}

// Integers become decimal text, so a correction of -3 is stored as "-3". The sign is stored as it
// stands, and dst as "1" or "0", the same text it was stored as in the settings.
std::string valueOf(Key key, const PortDialogFields& f) {
    switch (key) {
    case Key::Commport:
        return std::to_string(f.port);
    case Key::Outline:
        return std::to_string(f.outline);
    case Key::RegulateTem:
        return std::to_string(f.correction);
    case Key::HardStyle:
        return std::to_string(f.style);
    case Key::HardSN:
        return f.sign;
    case Key::DST:
        return f.dst ? "1" : "0";
    case Key::CustomAngle:
        return std::to_string(f.rotation);
    }
    return {};
}

// The number the command carries: the control of the pressed button. Summer time travels as 1/0
// and is turned back into a bool by sendPortDialogCommand with value != 0.
int sentValue(PortDialogButton button, const PortDialogFields& f) {
    switch (button) {
    case PortDialogButton::Outline:
        return f.outline;
    case PortDialogButton::Temperature:
        return f.correction;
    case PortDialogButton::Style:
        return f.style;
    case PortDialogButton::Rotation:
        return f.rotation;
    case PortDialogButton::SummerTime:
        return f.dst ? 1 : 0;
    }
    return 0;
}

} // namespace

// Keys absent from the file come back as whatever the Settings readers return by default. port
// stays the stored 1-based number, not a device path.
PortDialogFields storedPortDialogFields(const app::Settings& settings) {
    PortDialogFields f;
    f.port = settings.getInt(kSection, "commport");
    f.outline = settings.getInt(kSection, "Outline");
    f.correction = settings.getInt(kSection, "regulateTem");
    f.style = settings.getInt(kSection, "HardStyle");
    f.sign = settings.getString(kSection, "HardSN");
    f.dst = settings.getBool(kSection, "DST");
    f.rotation = settings.getInt(kSection, "CustomAngle");
    return f;
}

// Example: SummerTime with an empty sign skips HardSN, writes only DST, and returns
// stoppedWithoutSign with no send. With sign "A1" it writes HardSN and DST and sends {SummerTime,
// "A1", 1 or 0}.
PortDialogPress PortDialogModel::press(PortDialogButton button, const PortDialogFields& fields) {
    const ButtonRow& row = rowOf(button);
    PortDialogPress out;
    out.detectPort = row.detectPort;
    out.closesDialog = row.closesDialog;

    // Each triple is (section, key, value) as writeMany takes it. The key names are kept apart so
    // that keysWritten is filled only once the write has succeeded.
    std::vector<std::tuple<std::string, std::string, std::string>> values;
    std::vector<std::string> keys;
    for (Key key : row.keys) {
        // An empty sign list gives no serial number: the one chosen before stays stored
        // rather than being replaced by nothing.
        if (key == Key::HardSN && fields.sign.empty())
            continue;
        values.emplace_back(kSection, nameOf(key), valueOf(key, fields));
        keys.emplace_back(nameOf(key));
    }
    // If the file cannot be made writable, writeMany is not attempted: the result carries a
    // ReadOnly error naming the settings path, and keysWritten stays empty.
    if (!settings_.file().makeWritable())
        out.settingsProblem =
            keyedError(ErrorKind::ReadOnly, settings_.path().string(),
                       messages::kPortSettingsReadOnly, {settings_.path().string()});
    else if (auto written = settings_.file().writeMany(values); !written)
        out.settingsProblem = written.error();
    else
        out.keysWritten = std::move(keys);

    // This does not depend on the write outcome, so a failed save still yields a command whenever
    // a sign is listed.
    if (fields.sign.empty())
        out.stoppedWithoutSign = true;
    else
        out.send = PortDialogCommand{button, fields.sign, sentValue(button, fields)};
    return out;
}

// Every button but SummerTime gets a bool straight from its sender; the summer-time sender's
// result is read through ok().
bool sendPortDialogCommand(CommandSenders& senders, const PortDialogCommand& command) {
    switch (command.button) {
    case PortDialogButton::Outline:
        return senders.setOutline(command.sign, command.value);
    case PortDialogButton::Temperature:
        return senders.setTemperatureCorrection(command.sign, command.value);
    case PortDialogButton::Style:
        return senders.setStyle(command.sign, command.value);
    case PortDialogButton::Rotation:
        return senders.rotate(command.sign, command.value);
    case PortDialogButton::SummerTime:
        return senders.setSummerTime(command.sign, command.value != 0).ok();
    }
    return false;
}

} // namespace halvane::link
