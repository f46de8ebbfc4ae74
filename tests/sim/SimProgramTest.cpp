// Program uploads: item frames acknowledged with their checksum, the item lists of both
// programs, text pictures put back together, and what the sign view shows.

#include "SimHarness.h"

#include "core/link/CommandFrame.h"
#include "core/link/CommandSet.h"
#include "core/render/BitmapPacking.h"
#include "core/render/BmpCodec.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace halvane;
using namespace halvane::link;
using halvane::test::exchange;
using halvane::test::itemBody;

namespace {

const std::string kSign = "12345-6789";

// Sends one upload as the application does: one opening, the preamble once, then the frames
// (each waiting for its acknowledgement), then the lone trailer. Returns the answers.
std::vector<Bytes> upload(const std::string& path, const std::vector<Bytes>& frames) {
    halvane::app::SystemClock clock;
    halvane::platform::PosixSerialPort port(clock);
    EXPECT_TRUE(port.open(path).ok());
    port.purgeReceive();
    for (std::uint8_t b : kPreamble)
        port.writeByte(b);
    std::vector<Bytes> answers;
    for (const Bytes& frame : frames) {
        for (std::uint8_t b : frame)
            port.writeByte(b);
        test::waitUntil([&] { return port.bytesWaiting() > 0; });
        answers.push_back(port.read(port.bytesWaiting()));
    }
    port.writeByte(kTrailerMark);
    port.writeByte(kTrailerEnd);
    port.close();
    return answers;
}

Bytes item(std::uint8_t sequence, std::uint8_t kind, std::uint8_t part, const Bytes& content) {
    return buildCommandFrame(kSign, sequence, itemBody(kind, part, content), kTrailerItem);
}

// A 16-pixel-high text picture of F frames (48 × 16 each): pixel (x, y) lit when x == y or
// x is a multiple of 40.
render::Bitmap testPicture(int frames) {
    render::Bitmap picture(frames * 48, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (x == y || x % 40 == 0)
                picture.setPixel(x, y, render::kPureRed);
    return picture;
}

// The item frames of a text row as the upload sends them: F5 frames under one sequence number,
// or, above eight frames, eight F6 frames and then F7 frames under the next number.
std::vector<Bytes> textFrames(std::uint8_t sequence, const render::Bitmap& picture) {
    render::PackedBitmap packed = render::packBitmap(picture);
    const int frames = packed.frameCount;
    std::vector<Bytes> out;
    for (int j = 0; j < frames; ++j) {
        std::uint8_t kind = frames <= 8 ? 0xF5 : (j < 8 ? 0xF6 : 0xF7);
        std::uint8_t seq =
            frames > 8 && j >= 8 ? static_cast<std::uint8_t>(sequence + 1) : sequence;
        out.push_back(item(seq, kind, static_cast<std::uint8_t>((frames * 16 + j) % 256),
                           packed.frame(j, render::kFrameBytesStandard)));
    }
    return out;
}

TEST(SimProgram, ItemFramesAreAcknowledgedWithTheirChecksumAndListedInOrder) {
    test::TempDir dir;
    auto state = dir / "state.json";
    // Content bytes that look like frame markers must pass untouched; kind F0 is no kind a
    // sign knows, so the sign is told to be lenient.
    test::SimProcess sim(dir,
                         {"--sign", kSign, "--instant", "--lenient", "--state", state.string()});
    std::vector<Bytes> frames{item(1, 0x61, 0x01, {0x61}), item(2, 0xF2, 0x01, {0xF2}),
                              item(3, 0xF0, 0x01, {0xF0})};
    for (Bytes& f : textFrames(4, testPicture(2)))
        frames.push_back(f);
    Bytes tricky(96, 0x00);
    const Bytes markers{0xFF, 0x28, 0x55, 0xFF, 0x55, 0xFF, 0x00, 0x7E, 0xFF, 0x27, 0x53};
    std::copy(markers.begin(), markers.end(), tricky.begin());
    frames.push_back(item(5, 0xF5, 0x10, tricky));
    auto answers = upload(sim.linkPath(), frames);
    ASSERT_EQ(answers.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(answers[i], Bytes{frames[i][frames[i].size() - 3]}) << "frame " << i;
    ASSERT_EQ(sim.stop(), 0);

    auto items = test::readJson(state)["signs"][kSign]["items"];
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0]["sequence"], 1);
    EXPECT_EQ(items[0]["kind"], 0x61);
    EXPECT_EQ(items[0]["content"], "61");
    EXPECT_EQ(items[0]["date_window"], "01101112131415161718191A1B1C1D");
    EXPECT_EQ(items[0]["speed"], 5);
    EXPECT_EQ(items[0]["pause"], 2);
    EXPECT_EQ(items[2]["content"], "F0");
    EXPECT_EQ(items[3]["part"], 0x20);
    EXPECT_EQ(items[4]["part"], 0x21);
    EXPECT_EQ(items[5]["sequence"], 5);
    EXPECT_EQ(items[5]["content"].get<std::string>().substr(0, 22), "FF2855FF55FF007EFF2753");
    EXPECT_EQ(items[5]["content"].get<std::string>().size(), 192u);
}

TEST(SimProgram, UploadsReplaceTheirProgramAndRepeatedFramesReplaceInPlace) {
    test::TempDir dir;
    auto state = dir / "state.json";
    // A repeat whose content differs from its first copy breaks the sequence rule: lenient.
    test::SimProcess sim(dir,
                         {"--sign", kSign, "--instant", "--lenient", "--state", state.string()});
    upload(sim.linkPath(), {item(1, 0x10, 0x01, {0x10}), item(2, 0x11, 0x01, {0x11})});
    upload(sim.linkPath(), {item(100, 0x20, 0x01, {0x20})});
    // A second normal upload whose second frame comes twice (its acknowledgement was lost).
    upload(sim.linkPath(), {item(1, 0x30, 0x01, {0x30}), item(2, 0x31, 0x01, {0x31}),
                            item(2, 0x32, 0x01, {0x32}), item(3, 0x33, 0x01, {0x33})});
    ASSERT_EQ(sim.stop(), 0);

    auto sign = test::readJson(state)["signs"][kSign];
    std::vector<std::string> normal;
    for (const auto& i : sign["items"])
        normal.push_back(i["content"]);
    EXPECT_EQ(normal, (std::vector<std::string>{"30", "32", "33"}));
    ASSERT_EQ(sign["special_items"].size(), 1u);
    EXPECT_EQ(sign["special_items"][0]["sequence"], 100);
}

TEST(SimProgram, TextPicturesAreAssembledAcrossTheSplitIntoTwoSequenceNumbers) {
    test::TempDir dir;
    auto state = dir / "state.json";
    auto view = dir / "view";
    test::SimProcess sim(dir, {"--sign", kSign, "--instant", "--state", state.string(), "--view",
                               view.string(), "--ascii"});
    // 480 × 16: ten frames, eight with kind F6 under number 1, two with F7 under number 2.
    const render::Bitmap picture = testPicture(10);
    auto frames = textFrames(1, picture);
    EXPECT_EQ(frames[7][12], 1);
    EXPECT_EQ(frames[8][12], 2);
    auto answers = upload(sim.linkPath(), frames);
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(answers[i].size(), 1u) << "frame " << i;
    exchange(sim.linkPath(), bytesOf(kStartDisplay), 0);
    // "Startdisplay" writes the state: wait for it rather than stopping first.
    ASSERT_TRUE(test::waitUntil([&] { return std::filesystem::exists(state); }));
    EXPECT_EQ(test::readJson(state)["startdisplay"], 1);
    std::string printed = sim.output();

    auto texts = test::readJson(state)["signs"][kSign]["texts"];
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]["sequence"], 1);
    EXPECT_EQ(texts[0]["frames"], 10);
    EXPECT_EQ(texts[0]["width"], 480);
    EXPECT_EQ(texts[0]["height"], 16);
    auto rows = texts[0]["rows"].get<std::vector<std::string>>();
    ASSERT_EQ(rows.size(), 16u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 480; ++x)
            ASSERT_EQ(rows[y][x], picture.isLit(x, y) ? '#' : '.') << x << "," << y;

    EXPECT_NE(printed.find("text " + kSign + " normal 1 480x16\n" + rows[0] + "\n"),
              std::string::npos);
    // The view is a BMP of the same picture, in the form the application reads.
    EXPECT_EQ(render::readBmpFile(view / (kSign + "-normal-001.bmp")).value(), picture);
}

TEST(SimProgram, ItemWithWrongChecksumIsNotAnsweredAndItsRetryIs) {
    test::TempDir dir;
    auto state = dir / "state.json";
    test::SimProcess sim(dir, {"--sign", kSign, "--instant", "--state", state.string()});
    Bytes good = item(1, 0x20, 0x01, {0x20});
    Bytes bad = good;
    bad[bad.size() - 3] ^= 0x01;
    halvane::app::SystemClock clock;
    halvane::platform::PosixSerialPort port(clock);
    ASSERT_TRUE(port.open(sim.linkPath()).ok());
    for (std::uint8_t b : kPreamble)
        port.writeByte(b);
    for (std::uint8_t b : bad)
        port.writeByte(b);
    ASSERT_TRUE(sim.waitForBytesTakenIn(kPreamble.size() + bad.size()));
    // The retry does not repeat the preamble. Its acknowledgement is the only answer.
    for (std::uint8_t b : good)
        port.writeByte(b);
    test::waitUntil([&] { return port.bytesWaiting() > 0; });
    EXPECT_EQ(port.read(port.bytesWaiting()), Bytes{0x20});
    port.close();
    sim.stop();
    EXPECT_EQ(test::readJson(state)["signs"][kSign]["items"].size(), 1u);
}

} // namespace
