#pragma once
// Command frames: everything that configures the sign or loads its program.
//
//   55 FF 55            preamble, once per opening of the port
//   FF 00               start of a frame
//   10 address bytes    the sign's serial number as it stands (no case change)
//   command byte        (for program items: the sequence number)
//   body                not escaped; a checksum, where the command has one, is its last byte
//   FF 28 | FF 27       trailer; FF 27 ends a program item, FF 28 everything else
//
// Bytes 0x55, 0xFF and 0x7E inside the body are written as they are; the only transport rule
// is the 5 ms pause before each 0xF0 byte (see Transport.h).

#include "core/link/Bytes.h"

#include <array>
#include <string>
#include <string_view>

namespace halvane::link {

inline constexpr std::array<std::uint8_t, 3> kPreamble = {0x55, 0xFF, 0x55};
inline constexpr std::uint8_t kFrameStart0 = 0xFF;
inline constexpr std::uint8_t kFrameStart1 = 0x00;
inline constexpr std::uint8_t kTrailerMark = 0xFF;
inline constexpr std::uint8_t kTrailerEnd = 0x28;  // FF 28
inline constexpr std::uint8_t kTrailerItem = 0x27; // FF 27, after a program item

// "FFFFFFFFFF" reaches every sign (delete-all); "00000-0000" means "no sign" where a command
// carries a second address (set master).
inline constexpr std::string_view kBroadcastAddress = "FFFFFFFFFF";
inline constexpr std::string_view kNoMasterAddress = "00000-0000";

// FF 00, address, command, body (no trailer): the part a multi-frame upload repeats per frame.
Bytes commandFrameBody(std::string_view address, std::uint8_t command, ByteView body);

// FF 00, address, command, body, FF <trailer>: one frame without the preamble.
Bytes buildCommandFrame(std::string_view address, std::uint8_t command, ByteView body,
                        std::uint8_t trailer = kTrailerEnd);

// 55 FF 55 followed by the frame: what a sender that writes one frame per opening puts on the
// line.
Bytes buildCommandExchange(std::string_view address, std::uint8_t command, ByteView body);

// --- the sign's side: reading a stream of bytes from the application -------------------------

struct ParsedCommandFrame {
    std::string address;      // 10 bytes as received
    std::uint8_t command = 0; // for a program item: its sequence number
    Bytes body;               // everything between the command byte and the trailer
    std::uint8_t trailer = kTrailerEnd;
};

struct CommandStreamEvent {
    enum class Kind {
        Preamble, // 55 FF 55
        Frame,    // a whole command frame (or program item)
        Trailer,  // FF 28 or FF 27 on its own (the end of an upload)
        Escaped,  // an escaped frame 7E .. 7E, raw; decode it with parseEscapedFrame
        Other,    // bytes that belong to none of the above (raw text such as "Startdisplay",
                  // or noise); see CommandFrameParser::flush
    };
    Kind kind = Kind::Other;
    ParsedCommandFrame frame; // Kind::Frame only
    Bytes bytes;              // the bytes this event consumed
};

// Splits what the application writes into events, for the simulator and the tests.
//
// The body of a command frame is not escaped, so the end of a frame is found from what the
// frame is: commands of fixed length are cut at their length; a program item (recognised by
// the trailer FF 27 and the checksum of its content) is cut at its content length (one byte,
// or a bitmap frame of 96 or 216 bytes); a command whose length is not known (schedule bodies,
// unknown commands) ends at the first trailer after a body whose last byte is the sum of the
// bytes before it, or else at the first trailer. Bytes that cannot start anything are
// collected as Kind::Other; they are given out when a byte that can start a frame follows,
// or when the caller calls flush() after the line has been quiet.
class CommandFrameParser {
  public:
    // Longest body considered before a frame start is taken to be noise.
    static constexpr std::size_t kMaxBodyBytes = 320;

    void feed(ByteView bytes);
    // The next complete event, or nothing while more bytes are needed.
    std::optional<CommandStreamEvent> next();
    // Everything still held (an incomplete frame or pending raw bytes) as one Kind::Other
    // event; nothing when the buffer is empty. Call it when the line has gone quiet.
    std::optional<CommandStreamEvent> flush();
    std::size_t pendingBytes() const { return buffer_.size(); }

  private:
    enum class Decision { NeedMore, Garbage };
    std::optional<CommandStreamEvent> takeFrame(Decision& decision);
    CommandStreamEvent take(CommandStreamEvent::Kind kind, std::size_t count);

    Bytes buffer_;
};

// Fixed body length (checksum included) of a command frame, or nothing when the length is not
// fixed or not known. For the random list (0xF8) pass the body bytes seen so far: its length
// is known once the count byte has arrived.
std::optional<std::size_t> commandBodyLength(std::uint8_t command, ByteView bodySoFar = {});

} // namespace halvane::link
