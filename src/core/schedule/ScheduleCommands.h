#pragma once
// Command characters of the schedule and brightness messages and the order in which the
// schedule bodies go to a sign. Framing (address, checksum, acknowledgement) belongs to the
// link layer; this only says which body goes with which command.
//
// Bodies, all ASCII digits:
//   0xDB  Timeness, week form     112 digits: per day Monday..Sunday 16 digits, period 1
//                                 start hh mm, end hh mm, period 2 start hh mm, end hh mm
//                                 ("00002359" "23590000" for a non-stop day)
//   0xA5  TimeStop                4 digits hhmm, or "2400" when the switch-off option is off
//   0xA6  TimeStart               4 digits hhmm, or "2400" when the switch-off option is off
//   0xDD  Timeness, special form  72 digits: per point 1..6 YYYYMMDD hh mm
//   0xDC / 0xDE brightness        one digit "0".."3" (the Brightness field carries the
//                                 command character in front of it)

#include "core/program/DisplayProgram.h" // kNormalProgram, kSpecialProgram

#include <cstdint>
#include <string>
#include <vector>

namespace halvane::schedule {

inline constexpr std::uint8_t kNormalScheduleCommand = 0xDB;
inline constexpr std::uint8_t kSwitchOffTimeCommand = 0xA5;
inline constexpr std::uint8_t kSwitchOnTimeCommand = 0xA6;
inline constexpr std::uint8_t kSpecialScheduleCommand = 0xDD;
inline constexpr std::uint8_t kNormalBrightnessCommand = 0xDC;
inline constexpr std::uint8_t kSpecialBrightnessCommand = 0xDE;

struct ScheduleMessage {
    std::uint8_t command;
    std::string body;
};

// The schedule messages of one sign, in sending order: for the normal program 0xDB, 0xA5,
// 0xA6; for the special program 0xDD with its Timeness alone.
std::vector<ScheduleMessage> scheduleMessages(int activeProgram, const std::string& timeness,
                                              const std::string& timeStop,
                                              const std::string& timeStart);

} // namespace halvane::schedule