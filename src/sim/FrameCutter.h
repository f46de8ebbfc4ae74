#pragma once
// Cuts the received byte stream into what the sign recognises: preambles, command and item
// frames (FF 00 … FF 28 / FF 27), lone trailers, delimited frames (7E … 7E) and the bytes in
// between. Command and item bodies are not escaped, so a frame ends where its command's body
// length says; only a body of the wrong length is cut at the next trailer, and says so.

#include "sim/SimBytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace halvane::sim {

struct LineEvent {
    // Truncated: the start of a frame (FF 00 or 7E) that the line left unfinished.
    enum class Kind { Preamble, Trailer, Frame, Escaped, Truncated, Other };
    Kind kind = Kind::Other;
    Bytes bytes;            // as received
    std::size_t offset = 0; // of the first byte, counted from the start of the stream
    // Frame: the address, the command byte (the sequence number of an item frame), the body
    // between command and trailer, and the trailer's second byte.
    std::string address;
    std::uint8_t command = 0;
    Bytes body;
    std::uint8_t trailer = 0;
    // Frame: set when the body did not have the length its command or item kind gives.
    std::optional<std::string> lengthProblem;
};

// Item frames: 28 bytes before the content (after the sequence number) and the checksum after.
inline constexpr std::size_t kItemFixedBytes = 28;
inline constexpr std::size_t kItemKindOffset = 26;
// Bitmap content of one frame: 48 × 16 pixels, or 72 × 24 on the 24-row models.
inline constexpr std::size_t kBitmapFrameBytes16 = 96;
inline constexpr std::size_t kBitmapFrameBytes24 = 216;

// The body length of a command with a fixed body (for the random list, from its count byte).
// Nothing for commands whose body is a digit string of any length or for unknown commands.
std::optional<std::size_t> fixedBodyLength(std::uint8_t command, ByteView bodySoFar,
                                           bool& needMore);
bool isKnownCommand(std::uint8_t command);

class FrameCutter {
  public:
    void feed(ByteView bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }
    // The next complete event, or nothing while more bytes are needed.
    std::optional<LineEvent> next();
    // Gives up on what is held at the front (the line has been quiet). A frame whose length was
    // still open (a bitmap that could yet be the larger size, a random list whose count asks for
    // more) ends at its trailer and says that its length is wrong; a frame start without any
    // trailer comes out as Truncated; other bytes up to the next place a frame could start come
    // out as Other.
    std::optional<LineEvent> flush();
    std::size_t held() const { return buffer_.size(); }

  private:
    enum class Match { Yes, No, NeedMore };
    Match trailerAt(std::size_t bodyLength, std::uint8_t trailer) const;
    // final: the line has been quiet, so no more bytes come to settle a length.
    std::optional<LineEvent> frame(bool& needMore, bool final);
    std::size_t nextMarker() const;
    LineEvent take(LineEvent::Kind kind, std::size_t count);
    bool markerAt(std::size_t i, bool& needMore) const;

    Bytes buffer_;
    std::size_t consumed_ = 0;
};

} // namespace halvane::sim
