/*
 * Keeps what one emulated sign has been told, as received and without checking any rule. apply
 * sorts each frame by kind: command frames overwrite single settings, item frames accumulate in a
 * normal and a special list that a preamble (lineOpened) arms for replacement, and escaped blocks
 * are assembled into ReceivedImage buffers at their offsets.
 */
#include "sim/SignState.h"

#include <algorithm>

namespace halvane::sim {

SignState::SignState(SignConfig config)
    : service(config.service), counter(config.counter), config_(std::move(config)) {}

// Only command, item and escaped frames count in framesReceived; any other kind undoes the
// increment below.
void SignState::apply(const ReceivedFrame& frame) {
    ++framesReceived;
    switch (frame.kind) {
    case ReceivedKind::Command:
        applyCommand(frame);
        break;
    case ReceivedKind::Item:
        applyItem(frame.item);
        break;
    case ReceivedKind::Escaped:
        applyEscaped(frame.escaped);
        break;
    default:
        --framesReceived;
        break;
    }
}

namespace {

// Reads a byte as two's complement: 0x05 gives 5, 0xFF gives -1, 0x80 gives -128.
int signedByte(std::uint8_t b) {
    return b < 0x80 ? int{b} : int{b} - 256;
}

// Joins bytes with the first one highest: 01 02 gives 258; callers here pass at most four bytes.
std::uint32_t bigEndian(ByteView b) {
    std::uint32_t value = 0;
    for (std::uint8_t byte : b)
        value = (value << 8) | byte;
    return value;
}

// Writes a block at its offset, growing the image as needed; the image size is capped so a
// damaged offset cannot make the simulator allocate gigabytes.
constexpr std::size_t kMaxImageSize = 64 * 1024 * 1024;

bool writeBlock(ReceivedImage& image, std::size_t offset, ByteView block) {
    // Offset is tested first so that kMaxImageSize - offset cannot wrap; a rejected block leaves
    // the image and its counters untouched.
    if (offset > kMaxImageSize || block.size() > kMaxImageSize - offset)
        return false;
    // Growing pads any gap with zeros: an 8-byte image given 6 bytes at offset 10 becomes 16
    // bytes, bytes 8 and 9 zero.
    if (image.bytes.size() < offset + block.size())
        image.bytes.resize(offset + block.size());
    std::copy(block.begin(), block.end(),
              image.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    ++image.blocks;
    image.bytesWritten += block.size();
    return true;
}

} // namespace

void SignState::applyCommand(const ReceivedFrame& frame) {
    const Bytes& body = frame.body;
    auto text = [&] { return textOf(body); };
    switch (frame.command) {
    case 0xA0:
        master = text();
        break;
    case 0xA3:
        style = body.at(0);
        break;
    case 0xA4:
        ++deleteAllCount;
        items.clear();
        specialItems.clear();
        break;
    case 0xA5:
        switchOff = text();
        break;
    case 0xA6:
        switchOn = text();
        break;
    case 0xA8:
        std::copy_n(body.begin(), 4, service.begin());
        break;
    case 0xAB:
        rotation = body.at(0);
        break;
    case 0xAC:
        randomSwitch = body.at(0);
        break;
    case 0xDA:
        clock = body;
        break;
    case 0xDB:
        scheduleNormal = text();
        break;
    case 0xDC:
        brightnessNormal = text();
        break;
    case 0xDD:
        scheduleSpecial = text();
        break;
    case 0xDE:
        brightnessSpecial = text();
        break;
    case 0xE0:
        outline = body.at(0);
        break;
    case 0xE1:
        temperature = signedByte(body.at(0));
        break;
    case 0xF8:
        randomList = std::vector<std::uint8_t>(body.begin() + 2, body.end());
        break;
    default: // 0xA2, 0xA9: reads, nothing changes
        break;
    }
}

void SignState::applyItem(const ItemFrame& item) {
    // Sequences from 100 up go to the special list. The first item after a preamble empties only
    // the list it falls into, so a normal upload leaves the special program as it was.
    std::vector<ItemFrame>& list = item.sequence >= kFirstSpecialSequence ? specialItems : items;
    if (uploadStarting_) {
        list.clear();
        uploadStarting_ = false;
    }
    // A frame sent again after a lost acknowledgement replaces its first copy.
    auto same = std::find_if(list.begin(), list.end(), [&](const ItemFrame& f) {
        return f.sequence == item.sequence && f.part == item.part;
    });
    if (same != list.end())
        *same = item;
    else
        list.push_back(item);
}

void SignState::applyEscaped(const wire::EscapedFields& fields) {
    const Bytes& data = fields.data;
    switch (fields.command) {
    case 0xE1:
        firmware = ReceivedImage{};
        break;
    case 0xE2:
        if (data.size() >= 4) {
            if (!firmware)
                firmware = ReceivedImage{};
            // The first four data bytes are the big-endian offset of the block, the rest its
            // bytes.
            writeBlock(*firmware, bigEndian(ByteView(data).first(4)), ByteView(data).subspan(4));
        }
        break;
    case 0xE3:
        if (firmware)
            firmware->complete = true;
        break;
    case 0xE7:
        if (data.size() >= 18) {
            ByteView d(data);
            // Block header: bytes 0-1 animation number, 6-7 static frame, 8-9 mirror id, 10-13
            // total size, 14-17 offset, data from 18; bytes 2-5 are not read here.
            int number = static_cast<int>(bigEndian(d.first(2)));
            ReceivedImage& image = animations[number];
            std::size_t size = bigEndian(d.subspan(10, 4));
            // A different announced size or a block at offset 0 starts the image over, dropping
            // bytes of an earlier transfer.
            if (image.declaredSize != size || bigEndian(d.subspan(14, 4)) == 0) {
                image = ReceivedImage{}; // a new transfer of this animation
                image.declaredSize = size;
            }
            image.staticFrame = static_cast<std::uint16_t>(bigEndian(d.subspan(6, 2)));
            image.mirrorId = static_cast<std::uint16_t>(bigEndian(d.subspan(8, 2)));
            writeBlock(image, bigEndian(d.subspan(14, 4)), d.subspan(18));
            // Blocks of 60 bytes at 0 and 40 at 60 with size 100 give a 100-byte buffer and 100
            // bytes written: complete. Resent blocks are counted again in bytesWritten.
            image.complete = image.bytes.size() == image.declaredSize &&
                             image.bytesWritten >= image.declaredSize;
        }
        break;
    default:
        break;
    }
}

} // namespace halvane::sim
