#pragma once
// The sign's end of the line: a pseudo-terminal whose device the application opens as if it
// were a serial port. This file and its source are the simulator's only POSIX code.

#include "sim/SimBytes.h"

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

    enum class Wait { Readable, Timeout, Stop };
    // Waits up to timeoutMs (negative: no limit) for bytes from the application or for the
    // stop file descriptor to become readable.
    Wait wait(int timeoutMs, int stopFd);

    enum class Read { Data, Nothing, Closed };
    // Reads what is waiting without blocking. Closed: no application has the line open.
    Read read(Bytes& out);
    // Writes all bytes; false when no application has the line open (the bytes are lost).
    bool write(ByteView bytes);
    // Closes the sign's end and removes the link: the application sees the line hang up and,
    // when it opens the link again, no device.
    void hangUp();
    bool isOpen() const { return master_ >= 0; }

  private:
    std::filesystem::path link_;
    std::string devicePath_;
    int master_ = -1;
    bool applicationAbsent_ = true;
    bool closeToReport_ = false;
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
