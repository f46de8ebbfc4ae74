#pragma once
// A sign on a FakeLine that answers like a real one: it parses what the application writes
// (CommandFrameParser) and queues the answer each frame asks for after answerDelayMs. Tests
// change its answers per command, silence it, or look at the frames it received.

#include "core/link/CommandFrame.h"
#include "core/link/CommandSet.h"
#include "core/link/EscapedFrame.h"
#include "support/FakeSerialPort.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane::test {

class ScriptedSign {
  public:
    // Attaches to the line (replaces its onByteWritten). address: the sign's own serial
    // number; frames for other addresses (except the broadcast address) get no answer.
    ScriptedSign(FakeLine& line, std::string address);

    std::string address;
    std::int64_t answerDelayMs = 10;
    bool silent = false;
    link::ServiceSettings serviceSettings{0, 80, 2, 12};
    unsigned counter = 3000;
    std::array<std::uint8_t, 4> version = {0x06, 0x03, 0x00, 0x00};
    // Replaces the answer to a command byte (nothing = stay silent for it). The function gets
    // the parsed frame (for escaped frames: command and data, body = data).
    std::map<std::uint8_t,
             std::function<std::optional<link::Bytes>(const link::ParsedCommandFrame&)>>
        overrides;

    // Every frame received, command frames and decoded escaped frames alike.
    std::vector<link::ParsedCommandFrame> frames() const;
    std::vector<link::CommandStreamEvent::Kind> eventKinds() const;

    // The answer a real sign gives to a command frame / an escaped frame.
    std::optional<link::Bytes> standardAnswer(const link::ParsedCommandFrame& frame);
    std::optional<link::Bytes> standardEscapedAnswer(const link::EscapedFrame& frame);

  private:
    void onByte(std::uint8_t byte);
    void handle(const link::CommandStreamEvent& ev);

    FakeLine& line_;
    link::CommandFrameParser parser_;
    mutable std::mutex mutex_;
    std::vector<link::ParsedCommandFrame> frames_;
    std::vector<link::CommandStreamEvent::Kind> kinds_;
};

} // namespace halvane::test
