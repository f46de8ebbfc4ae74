#pragma once
// Command bytes and the bodies of every command frame the application sends. These are pure
// functions; the exchanges that carry them (delay, open, write, wait) are in CommandSenders.h.

#include "core/app/Clock.h"
#include "core/link/Bytes.h"

#include <array>
#include <string>
#include <string_view>

namespace halvane::link {

// Command-frame commands.
inline constexpr std::uint8_t kSetMaster = 0xA0;
inline constexpr std::uint8_t kReadCounter = 0xA2;
inline constexpr std::uint8_t kSetStyle = 0xA3;
inline constexpr std::uint8_t kDeleteAll = 0xA4;
inline constexpr std::uint8_t kSwitchOffTime = 0xA5;
inline constexpr std::uint8_t kSwitchOnTime = 0xA6;
inline constexpr std::uint8_t kWriteServiceSettings = 0xA8;
inline constexpr std::uint8_t kReadServiceSettings = 0xA9;
inline constexpr std::uint8_t kRotate = 0xAB;
inline constexpr std::uint8_t kRandomSwitch = 0xAC;
inline constexpr std::uint8_t kSetClock = 0xDA;
inline constexpr std::uint8_t kNormalSchedule = 0xDB;
inline constexpr std::uint8_t kNormalBrightness = 0xDC;
inline constexpr std::uint8_t kSpecialSchedule = 0xDD;
inline constexpr std::uint8_t kSpecialBrightness = 0xDE;
inline constexpr std::uint8_t kOutline = 0xE0;
inline constexpr std::uint8_t kTemperatureCorrection = 0xE1;
inline constexpr std::uint8_t kRandomList = 0xF8;

// The acknowledgement byte of the plain setting commands.
inline constexpr std::uint8_t kAckOk = 0xAA;

// The raw text written after a full send.
inline constexpr std::string_view kStartDisplay = "Startdisplay";

// The mode of the "5% function" whose month count follows the sign's counter.
inline constexpr std::uint8_t kServiceModeMonth = 2;

// The four service settings (write 0xA8, read 0xA9), in wire order.
struct ServiceSettings {
    std::uint8_t summerTime = 0;    // 1 on, 0 off
    std::uint8_t maxBrightness = 0; // 0..100
    std::uint8_t mode = 0;          // 0 STOP, 1 IMMEDIATE, 2 MONTH, 3 function off
    std::uint8_t monthCount = 3;    // 3..84

    std::array<std::uint8_t, 4> bytes() const {
        return {summerTime, maxBrightness, mode, monthCount};
    }
    static ServiceSettings fromBytes(ByteView four);
    bool operator==(const ServiceSettings&) const = default;
};

// 0xA0: master address (10 characters) and its sum.
Bytes setMasterBody(std::string_view masterAddress);
// 0xA3: style index i of the port dialog (0 "DM13", 1 "595") is sent as i + 1, twice.
Bytes styleBody(int index);
// 0xAB: rotation index 0..2, where index 2 is sent as 3, twice.
Bytes rotateBody(int index);
// 0xE0: outline 0 or 1, twice.
Bytes outlineBody(int value);
// 0xE1: temperature correction -10..10 as one two's-complement byte, twice.
Bytes temperatureBody(int value);
// 0xAC: random play on (1) or off (0), twice.
Bytes randomSwitchBody(bool enabled);
// 0xF8: 0x00, n, the n list bytes, then the sum of all of them. At most 255 entries.
Bytes randomListBody(ByteView list);
// 0xDA: 13 bytes from local time: seconds as BCD, year digits 2..4, month, day, day of week
// (1 Monday .. 7 Sunday), hour, minute, all ASCII.
Bytes clockBody(const app::LocalTime& t);
// 0xDC / 0xDE: the level character "0" automatic, "1".."3" manual.
Bytes brightnessBody(int level);
// 0xA8: the four settings and their sum.
Bytes serviceSettingsBody(const ServiceSettings& s);
// 0xDB, 0xDD, 0xA5, 0xA6: ASCII digits followed by their sum.
Bytes digitsWithSumBody(std::string_view digits);

// The byte sender S1 expects: the last body byte for the style and rotation commands (whose
// body ends command-dependent value, value), otherwise 0xAA. command is the frame's command
// byte; the rule looks at the command and its two values as one run.
std::uint8_t s1ExpectedAck(std::uint8_t command, ByteView body);

// Whether four service bytes read from a sign can be its settings. Their answer carries no
// checksum, so the ranges are what a reader can check: summer time 0 or 1, maximum brightness
// 0..100, mode 0..3, and a month count of 3..84 - or 0..84 in MONTH mode, where the counter
// rule below takes it under 3 near the end of the count.
bool plausibleServiceSettings(const ServiceSettings& s);

// Summer-time exchange, step 2: with the "5% function" in MONTH mode (mode 2) the month count
// follows the sign's counter: 0 from 3913 on, else (3912 - counter) / 30 + 1, at most 84.
void applyCounterToMonthCount(ServiceSettings& s, unsigned counter);

} // namespace halvane::link
