#pragma once
// The sign's end of the line: a pseudo-terminal whose device the application opens as if it
// were a serial port. This file and its source are the simulator's only POSIX code.
//
// The simulator holds the device open itself, so its end never sees a hang-up between the
// application's openings and a wait ends the moment bytes arrive, whether the application had
// the line open for long or has just opened it. Whether the application holds the device is
// told by the kernel's notices of each open and close of it.

#include "sim/SimBytes.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace halvane::sim {

class PseudoTerminal {
  public:
    // Opens a pseudo-terminal in raw mode and makes `link` a symbolic link to its device. An
    // existing symbolic link at `link` is replaced; any other file there is left alone and
    // reported. Throws std::runtime_error with a message that says what to do.
    explicit PseudoTerminal(std::filesystem::path link);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& devicePath() const { return devicePath_; }

    enum class Wait { Ready, Timeout, Stop };
    // Waits up to timeoutUs (negative: no limit) for bytes from the application, for it to
    // open or close the device, or for the stop file descriptor to become readable.
    Wait wait(std::int64_t timeoutUs, int stopFd);

    // Reads everything waiting, without blocking, until the line is empty. Returns true when
    // the application closed the device since the last read (what it wrote before is in out).
    bool read(Bytes& out);
    // Writes all bytes; false when no application has the line open (the bytes are lost, as
    // they are on a serial line nobody listens to).
    bool write(ByteView bytes);
    // Closes the sign's end and removes the link: the application sees the line hang up and,
    // when it opens the link again, no device.
    void hangUp();
    bool isOpen() const { return master_ >= 0; }
    // Whether an application held the device open at the last read or write.
    bool applicationPresent() const;

  private:
    // Takes in the open and close notices that have come.
    void takeNotices();
    void closeAll();

    std::filesystem::path link_;
    std::string devicePath_;
    int master_ = -1;
    int keeper_ = -1;  // the simulator's own hold on the device
    int notices_ = -1; // open and close notices of the device
    int openings_ = 0; // the application's descriptors open on the device
    bool closeSeen_ = false;
};

// SIGTERM and SIGINT end the simulator cleanly: the handler writes to a pipe that the main
// loop waits on.
class StopSignal {
  public:
    StopSignal();
    ~StopSignal();
    int fd() const { return pipe_[0]; }
    bool requested() const;

  private:
    int pipe_[2] = {-1, -1};
};

} // namespace halvane::sim
