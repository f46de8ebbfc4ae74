// The sign's side of the line: cutting what the application writes into frames.

#include "core/link/Checksum.h"
#include "core/link/CommandFrame.h"
#include "core/link/CommandSet.h"
#include "core/link/EscapedFrame.h"

#include <gtest/gtest.h>

namespace halvane::link {
namespace {

using Kind = CommandStreamEvent::Kind;
constexpr std::string_view kAddress = "12345-6789";

// A program item frame body (after the sequence number) with the given wire kind and content.
Bytes itemBody(std::uint8_t kind, const Bytes& content) {
    // Twenty-six zero bytes come first, then the kind, the part byte, the content and the
    // content's byte sum. A body is therefore 28 + content + 1 bytes long, as the HD test checks
    // with 28 + 216 + 1.
    Bytes body(26, 0x00);
    body.push_back(kind);
    body.push_back(0x31); // part byte
    append(body, content);
    body.push_back(byteSum(content));
    return body;
}

// Feeds the stream in slices of chunk bytes and drains next() after every slice, so events come
// out as soon as they are whole; flush() then hands back whatever was still held at the end.
std::vector<CommandStreamEvent> parseAll(const Bytes& stream, std::size_t chunk) {
    CommandFrameParser parser;
    std::vector<CommandStreamEvent> events;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        // The min keeps the last slice from reaching past the stream's end when chunk does not
        // divide its size.
        parser.feed(ByteView(stream).subspan(at, std::min(chunk, stream.size() - at)));
        while (auto ev = parser.next())
            events.push_back(*ev);
    }
    while (auto ev = parser.flush())
        events.push_back(*ev);
    return events;
}

TEST(CommandFrameParser, WholeSessionInAnyChunking) {
    // A bitmap whose pixels hold FF 28 and FF 27 must not be cut at them.
    Bytes pixels(96, 0xFF);
    // With the preceding 0xFF these make the pairs FF 28 and FF 27. A lone FF 28 is reported as a
    // Trailer event and kTrailerItem closes item frames, so the parser has to know where a body
    // ends rather than scan for these pairs.
    pixels[10] = 0x28;
    pixels[40] = 0x27;
    const Bytes bitmapItem = itemBody(0xF5, pixels);
    const Bytes timeItem = itemBody(0xF3, {0xF3});
    // 112 digits plus their sum byte make the 113-byte schedule body checked below.
    const std::string timeness(112, '9');

    Bytes stream(kPreamble.begin(), kPreamble.end());
    append(stream, buildCommandFrame(kAddress, kNormalBrightness, brightnessBody(2)));
    append(stream, buildCommandFrame(kAddress, kNormalSchedule, digitsWithSumBody(timeness)));
    // A lone FF 28 between frames comes out as its own Trailer event.
    append(stream, Bytes{0xFF, 0x28});
    append(stream, buildCommandFrame(kAddress, 1, bitmapItem, kTrailerItem));
    append(stream, buildCommandFrame(kAddress, 2, timeItem, kTrailerItem));
    append(stream, Bytes{0xFF, 0x28});
    append(stream, bytesOf(kStartDisplay));
    const Bytes escaped = buildEscapedFrame(kAddress, kVersionQuery);
    append(stream, escaped);
    append(stream, buildCommandFrame(kAddress, kRandomList, randomListBody(Bytes{1, 0xFF, 0x28})));

    // One byte at a time, a chunk of seven that splits frames at odd places, and the whole stream
    // at once must all give the same ten events.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, stream.size()}) {
        const auto events = parseAll(stream, chunk);
        // Preamble, brightness frame, schedule frame, trailer, the two item frames, trailer, the
        // raw text as Other, the escaped frame and the random list.
        ASSERT_EQ(events.size(), 10u) << "chunk " << chunk;
        EXPECT_EQ(events[0].kind, Kind::Preamble);
        EXPECT_EQ(events[1].kind, Kind::Frame);
        EXPECT_EQ(events[1].frame.address, kAddress);
        EXPECT_EQ(events[1].frame.command, kNormalBrightness);
        EXPECT_EQ(events[1].frame.body, brightnessBody(2));
        EXPECT_EQ(events[2].frame.command, kNormalSchedule);
        EXPECT_EQ(events[2].frame.body.size(), 113u);
        EXPECT_EQ(events[3].kind, Kind::Trailer);
        EXPECT_EQ(events[4].kind, Kind::Frame);
        EXPECT_EQ(events[4].frame.command, 1);
        EXPECT_EQ(events[4].frame.body, bitmapItem);
        EXPECT_EQ(events[4].frame.trailer, kTrailerItem);
        EXPECT_EQ(events[5].frame.body, timeItem);
        EXPECT_EQ(events[6].kind, Kind::Trailer);
        EXPECT_EQ(events[7].kind, Kind::Other);
        EXPECT_EQ(events[7].bytes, bytesOf(kStartDisplay));
        EXPECT_EQ(events[8].kind, Kind::Escaped);
        EXPECT_EQ(events[8].bytes, escaped);
        EXPECT_EQ(events[9].frame.command, kRandomList);
        // The list itself holds FF 28, which must stay inside the body.
        EXPECT_EQ(events[9].frame.body, randomListBody(Bytes{1, 0xFF, 0x28}));
    }
}

TEST(CommandFrameParser, HdBitmapItemsAndNoiseResynchronise) {
    Bytes pixels(216, 0x0F);
    const Bytes hdItem = itemBody(0xF6, pixels);
    // 0xFF may begin a frame, so these bytes are false starts the parser must give up on and
    // report as Other before it reaches the real frame.
    Bytes stream = {0x12, 0xFF, 0x13, 0x55, 0x00}; // noise with false starts
    append(stream, buildCommandFrame("HD300-0001", 0x65, hdItem, kTrailerItem));
    const auto events = parseAll(stream, 3);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, Kind::Frame);
    EXPECT_EQ(events.back().frame.body.size(), 28u + 216u + 1u);
    // Every event before the frame is noise.
    for (std::size_t i = 0; i + 1 < events.size(); ++i)
        EXPECT_EQ(events[i].kind, Kind::Other);
}

TEST(CommandFrameParser, EndlessGarbageAfterAFrameStartIsGivenUp) {
    Bytes stream = {0xFF, 0x00};
    // FF 00 opens a frame, followed by ten address bytes and a command byte. After that come more
    // 0x41 bytes than kMaxBodyBytes allows, so the body never ends and the parser has to abandon
    // it.
    stream.resize(2 + 10 + 1 + CommandFrameParser::kMaxBodyBytes + 10, 0x41);
    CommandFrameParser parser;
    parser.feed(stream);
    auto first = parser.next();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->kind, Kind::Other);
    // Together, the bytes of all events must add up to exactly the stream's length.
    std::size_t consumed = first->bytes.size();
    while (auto ev = parser.flush())
        consumed += ev->bytes.size();
    EXPECT_EQ(consumed, stream.size()); // nothing lost, nothing duplicated
}

} // namespace
} // namespace halvane::link
