#pragma once
// "--log FILE": every frame received and every answer sent, with timestamps, in hexadecimal,
// so support staff can replay what a sign was told.

#include "sim/ReceivedFrame.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace halvane::sim {

class FrameLog {
  public:
    FrameLog() = default;
    // Throws std::runtime_error when the file cannot be opened.
    explicit FrameLog(const std::filesystem::path& file);

    void received(const ReceivedFrame& frame, std::int64_t steadyMs);
    void sent(const std::string& address, ByteView bytes, std::int64_t steadyMs,
              const std::string& note = {});
    void note(const std::string& text, std::int64_t steadyMs);

  private:
    void line(std::int64_t steadyMs, const std::string& text);

    std::optional<std::ofstream> out_;
};

} // namespace halvane::sim
