#pragma once
// The sentences about the serial port, the port listing and the launch of other programs that a
// user may read, each with the key under which the language files translate it (section
// "NewMessage"). Errors are made from them with keyedError(); the language files are checked to
// hold every key with the same placeholders.

#include "core/Result.h"

#include <vector>

namespace halvane::platform::messages {

inline constexpr MessageTemplate kPortDenied{
    "PortDenied", "Permission denied on %1. Add your user to the group '%2' (sudo usermod -aG %2 "
                  "$USER), then log out and in again."};
inline constexpr MessageTemplate kPortMissing{
    "PortMissing",
    "No such device: %1. Check that the transmitter is plugged in, or choose another port."};
inline constexpr MessageTemplate kPortHungUp{
    "PortHungUp", "Device %1 is not ready: its line has just been hung up. Check that the "
                  "transmitter is plugged in, then try again."};
inline constexpr MessageTemplate kPortBusy{
    "PortBusy",
    "Device %1 is busy: another program is using it. Close that program and try again."};
inline constexpr MessageTemplate kPortOpenFailed{"PortOpenFailed", "Cannot open %1: %2."};
inline constexpr MessageTemplate kPortNotChosen{
    "PortNotChosen", "No serial port is chosen. Choose the port in the port settings."};
inline constexpr MessageTemplate kPortNotSerial{
    "PortNotSerial", "Cannot set 9600 baud 8N1 on %1 (%2). Is it a serial port?"};

// Writing, flushing and locking files; %2 is the system's reason.
inline constexpr MessageTemplate kFileCannotWrite{"FileCannotWrite", "cannot write %1: %2"};
inline constexpr MessageTemplate kFileCannotFlush{"FileCannotFlush", "cannot flush %1: %2"};
inline constexpr MessageTemplate kFolderCannotOpen{"FolderCannotOpen",
                                                   "cannot open the folder %1: %2"};
inline constexpr MessageTemplate kFolderCannotFlush{"FolderCannotFlush",
                                                    "cannot flush the folder %1: %2"};
inline constexpr MessageTemplate kFileCannotLock{"FileCannotLock", "cannot lock %1: %2"};

// Starting other programs.
inline constexpr MessageTemplate kLaunchFailed{"LaunchFailed", "cannot start %1: %2"};
inline constexpr MessageTemplate kLaunchUnsupported{
    "LaunchUnsupported", "starting %1 is not supported on this platform yet"};
inline constexpr MessageTemplate kLaunchRunUnsupported{
    "LaunchRunUnsupported", "running %1 is not supported on this platform yet"};

// Every sentence above, in the order of this file.
inline const std::vector<MessageTemplate>& all() {
    static const std::vector<MessageTemplate> sentences{
        kPortDenied,      kPortMissing,       kPortHungUp,          kPortBusy,
        kPortOpenFailed,  kPortNotChosen,     kPortNotSerial,       kFileCannotWrite,
        kFileCannotFlush, kFolderCannotOpen,  kFolderCannotFlush,   kFileCannotLock,
        kLaunchFailed,    kLaunchUnsupported, kLaunchRunUnsupported};
    return sentences;
}

} // namespace halvane::platform::messages
