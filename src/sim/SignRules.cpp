/*
 * Checks each received frame against the line's rules and records what it breaks in the frame's
 * violations. RuleChecker keeps two pieces of state between frames: whether a preamble has opened
 * the line, and the progress of an upload, meaning its sequence number, kind and part byte and the
 * current bitmap group. check routes each frame kind: control frames only change that state, while
 * command and item frames are checked. An upload left open without its trailer is not tied to any
 * frame, so it is collected separately for takeLineViolations. finish reports an upload still open
 * when the stream ends.
 */
#include "sim/SignRules.h"

#include "sim/FrameCutter.h"
#include "sim/TimeRules.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace halvane::sim {

namespace {

constexpr int kShippedCatalogueSize = 50;

// The code of catalogue entry t in a user-interface language other than French (L = 1..3).
int languageCode(int t, int language) {
    // Worked values: t = 6 in language 2 gives 82, and t = 20 in language 3 gives 3·20 + 35 + 3 =
    // 98. Codes outside the listed ranges are the same in every language.
    if (t == 6)
        return 80 + language;
    if (t == 11)
        return 83 + language;
    if (t >= 17 && t <= 29)
        return 3 * t + 35 + language;
    if (t >= 127 && t <= 142)
        return t + language;
    return t;
}

bool isDigit(std::uint8_t b) {
    return b >= '0' && b <= '9';
}

bool allDigits(const Bytes& b) {
    return !b.empty() && std::all_of(b.begin(), b.end(), isDigit);
}

std::string hexByte(std::uint8_t b) {
    return toCompactHex(ByteView(&b, 1));
}

bool isUploadCommand(std::uint8_t command) {
    return command == 0xA5 || command == 0xA6 || command == 0xDB || command == 0xDD;
}

bool isBitmapKind(std::uint8_t kind) {
    return kind == 0xF5 || kind == 0xF6 || kind == 0xF7;
}

} // namespace

// The set holds entries 1..50 with their French code (language 0) and their codes in languages
// 1..3. Entries whose code does not depend on the language collapse to a single element in the
// set.
std::set<int> shippedAnimationCodes() {
    std::set<int> codes;
    for (int t = 1; t <= kShippedCatalogueSize; ++t)
        for (int language = 0; language <= 3; ++language)
            codes.insert(language == 0 ? t : languageCode(t, language));
    return codes;
}

// Rewrites the address on a copy before testing it. Only the first pair in the list that occurs is
// replaced, but every occurrence of it is. For example, "HT…" becomes "HD…" and matches the prefix
// test. "RT…" becomes "LD…" and does not match.
bool hasTwentyFourRows(const std::string& address) {
    std::string s = address;
    static const std::pair<const char*, const char*> kLetterT[] = {
        {"RT", "LD"}, {"FT", "FP"}, {"GT", "LD"}, {"LT", "LD"}, {"HT", "HD"}};
    for (auto [from, to] : kLetterT)
        if (s.find(from) != std::string::npos) {
            for (std::size_t at; (at = s.find(from)) != std::string::npos;)
                s.replace(at, 2, to);
            break;
        }
    // A second letter 'H' counts only after a first letter from A to K, excluding I.
    if (s.size() >= 2 && s[1] == 'H' && s[0] >= 'A' && s[0] <= 'K' && s[0] != 'I')
        return true;
    return s.rfind("HD", 0) == 0;
}

// The violation is placed at the offset where the upload began. It carries no address because no
// single frame broke the rule.
void RuleChecker::uploadWithoutTrailer() {
    if (upload_.open)
        lineViolations_.push_back(
            {"", "final-ff28", "upload ended without its trailer FF 28", upload_.at});
    upload_ = Upload{};
}

std::vector<Violation> RuleChecker::takeLineViolations() {
    return std::exchange(lineViolations_, {});
}

void RuleChecker::finish() {
    uploadWithoutTrailer();
}

// Only the preamble sets lineOpen_. Escaped, damaged and skipped frames leave all state as it is.
void RuleChecker::check(ReceivedFrame& frame, const SignState* sign) {
    switch (frame.kind) {
    case ReceivedKind::Preamble:
        uploadWithoutTrailer();
        lineOpen_ = true;
        return;
    case ReceivedKind::UploadEnd:
        upload_ = Upload{};
        lineOpen_ = false;
        return;
    case ReceivedKind::StartDisplay:
        uploadWithoutTrailer();
        lineOpen_ = false;
        return;
    case ReceivedKind::Command:
    case ReceivedKind::Item:
        break;
    default:
        return;
    }
    if (!lineOpen_)
        frame.violate("preamble", "frame without a preamble 55 FF 55 before it");
    if (frame.kind == ReceivedKind::Command) {
        checkCommand(frame);
        // Upload commands keep the line open so their item frames can follow without a preamble of
        // their own. Any other command uses up the opening.
        if (isUploadCommand(frame.command)) {
            upload_.open = true;
            upload_.at = frame.offset;
        } else {
            lineOpen_ = false; // one frame per opening
        }
    } else {
        checkItem(frame, sign);
    }
}

void RuleChecker::checkCommand(ReceivedFrame& frame) {
    const Bytes& b = frame.body;
    auto report = [&](std::optional<TimeProblem> problem) {
        if (problem)
            frame.violate(std::move(problem->rule), std::move(problem->detail));
    };
    // A two-byte value must repeat itself, and the first copy is taken. A body of any other length
    // yields 0, which then goes through the per-command range check.
    auto pairEqual = [&] {
        if (b.size() == 2 && b[0] != b[1])
            frame.violate("pair-equal",
                          "values " + hexByte(b[0]) + " and " + hexByte(b[1]) + " differ");
        return b.size() == 2 ? b[0] : 0;
    };
    switch (frame.command) {
    // A master address has the form of five alphanumerics, a '-', and four alphanumerics, for
    // example "AB123-4567".
    case 0xA0: {
        const std::string address = textOf(b);
        bool ok = address.size() == 10 && address[5] == '-';
        for (std::size_t i = 0; ok && i < address.size(); ++i)
            if (i != 5 && !std::isalnum(static_cast<unsigned char>(address[i])))
                ok = false;
        if (!ok)
            frame.violate("master-address", "\"" + address + "\" is not a serial number");
        break;
    }
    case 0xA3:
        if (std::uint8_t v = pairEqual(); v != 1 && v != 2)
            frame.violate("style-value", "style " + std::to_string(v) + " is not 1 or 2");
        break;
    case 0xAB:
        if (std::uint8_t v = pairEqual(); v != 0 && v != 1 && v != 3)
            frame.violate("rotation-value", "rotation " + std::to_string(v) + " is not 0, 1 or 3");
        break;
    case 0xAC:
        if (std::uint8_t v = pairEqual(); v > 1)
            frame.violate("random-switch", "switch " + std::to_string(v) + " is not 0 or 1");
        break;
    case 0xE0:
        if (std::uint8_t v = pairEqual(); v > 1)
            frame.violate("outline-value", "outline " + std::to_string(v) + " is not 0 or 1");
        break;
    case 0xE1: {
        // The byte is read as signed: 0xF6 is −10 and passes, while 0xF5 is −11 and is reported.
        const int v = static_cast<std::int8_t>(pairEqual());
        if (v < -10 || v > 10)
            frame.violate("temperature-range",
                          "correction " + std::to_string(v) + " is outside -10..10");
        break;
    }
    case 0xDC:
    case 0xDE:
        if (b.size() != 1 || b[0] < '0' || b[0] > '3')
            frame.violate("brightness-level", "level \"" + textOf(b) + "\" is not 0..3");
        break;
    case 0xDA:
        report(clockProblem(b));
        break;
    case 0xA5:
    case 0xA6:
        report(switchTimeProblem(b));
        break;
    case 0xDB:
    case 0xDD: {
        // The problem check runs even when the length or digits are already wrong, so one frame
        // can carry both violations.
        const std::size_t length = frame.command == 0xDB ? 112 : 72;
        if (b.size() != length || !allDigits(b))
            frame.violate("schedule-digits", "schedule of " + std::to_string(b.size()) +
                                                 " bytes where " + std::to_string(length) +
                                                 " ASCII digits belong");
        report(frame.command == 0xDB ? weekScheduleProblem(b) : specialPeriodProblem(b));
        break;
    }
    case 0xF8:
        // The first two bytes of the body are not animation codes. Only the first code missing
        // from the library is reported.
        for (std::size_t i = 2; i < b.size(); ++i)
            if (!library_.contains(b[i])) {
                frame.violate("random-list", "animation " + std::to_string(b[i]) +
                                                 " is not in the sign's library");
                break;
            }
        break;
    default:
        break;
    }
}

// A repeat is the same sequence, part and kind as the previous item. Consecutive frames of one
// bitmap group also share a sequence number, so the "used for two items" rule exempts them.
void RuleChecker::checkItem(ReceivedFrame& frame, const SignState* sign) {
    const ItemFrame& item = frame.item;
    Upload& u = upload_;
    // Sequence numbers: 1 (normal) or 100 (special) first, then each frame the same number
    // (a repeat, or the next frame of a text) or the next one.
    const bool repeat =
        u.started && item.sequence == u.sequence && item.part == u.part && item.kind == u.kind;
    if (!u.started) {
        if (item.sequence != 1 && item.sequence != 100)
            frame.violate("item-sequence", "upload begins with sequence " +
                                               std::to_string(item.sequence) + ", not 1 or 100");
    } else if (item.sequence != u.sequence &&
               item.sequence != static_cast<std::uint8_t>(u.sequence + 1)) {
        frame.violate("item-sequence", "sequence " + std::to_string(item.sequence) + " after " +
                                           std::to_string(u.sequence));
    } else if (item.sequence == u.sequence && !repeat &&
               !(isBitmapKind(item.kind) && item.kind == u.kind)) {
        frame.violate("item-sequence",
                      "sequence " + std::to_string(item.sequence) + " used for two items");
    }

    const std::uint8_t kind = item.kind;
    // Kinds 1..200 are animations from the library, F2..F4 are other single-byte items, and F5..F7
    // are bitmap frames. Anything else is unknown.
    const bool animation = kind >= 1 && kind <= 200;
    if (!animation && kind != 0xF2 && kind != 0xF3 && kind != 0xF4 && !isBitmapKind(kind))
        frame.violate("item-kind", "kind " + hexByte(kind) + " is unknown");
    // Without a sign, the 16-row frame size is expected.
    if (isBitmapKind(kind)) {
        const std::size_t size =
            sign && hasTwentyFourRows(sign->address()) ? kBitmapFrameBytes24 : kBitmapFrameBytes16;
        if (item.content.size() != size)
            frame.violate("bitmap-frame-size", std::to_string(item.content.size()) +
                                                   " bitmap bytes where this model takes " +
                                                   std::to_string(size));
        // Part byte: frame count × 16 + frame index; the frames of a group count up from
        // index 0 (F5, F6) or from 8 (F7, after the F6 group of the previous number).
        int index = 0;
        // A new group takes its frame count from the high nibble of the part byte and starts at
        // index 0. A repeat keeps the index, and a further frame of the same kind and sequence
        // advances it by one.
        std::uint8_t base = static_cast<std::uint8_t>(item.part & 0xF0);
        if (repeat) {
            index = u.groupIndex;
            base = u.groupBase;
        } else if (u.started && kind == u.kind && item.sequence == u.sequence) {
            index = u.groupIndex + 1;
            base = u.groupBase;
        } else if (kind == 0xF7) {
            // An F7 group continues the F6 group of the previous sequence number at index 8, using
            // that group's base. For example, after F6 parts 0x20..0x27, the first F7 part is
            // 0x28.
            if (u.started && u.kind == 0xF6 && item.sequence == u.sequence + 1) {
                index = 8;
                base = u.groupBase;
            } else {
                frame.violate("part-byte", "F7 frame without the F6 frames before it");
            }
        }
        // Example: an F5 group of 3 frames has parts 0x30, 0x31, 0x32. A fourth frame, 0x33, has
        // index 3, which is not below the count of 3, so it is reported.
        const int count = base >> 4;
        bool ok = static_cast<std::uint8_t>(base + index) == item.part;
        if (kind == 0xF5)
            ok = ok && count >= 1 && count <= 8 && index < count;
        if (kind == 0xF6)
            ok = ok && index < 8;
        if (!ok)
            frame.violate("part-byte", "part byte " + hexByte(item.part) + " for frame " +
                                           std::to_string(index) + " of kind " + hexByte(kind));
        u.groupIndex = index;
        u.groupBase = base;
    } else {
        // A non-bitmap item carries exactly one content byte, which repeats its kind.
        if (item.content.size() != 1)
            frame.violate("item-length",
                          std::to_string(item.content.size()) + " content bytes where 1 belongs");
        else if (item.content[0] != kind)
            frame.violate("item-kind", "content " + hexByte(item.content[0]) +
                                           " differs from the kind " + hexByte(kind));
        if (item.part != 0x01)
            frame.violate("part-byte", "part byte " + hexByte(item.part) + " where 01 belongs");
        if (animation && !library_.contains(kind))
            frame.violate("animation-code",
                          "animation " + std::to_string(kind) + " is not in the sign's library");
    }
    // When the upload was opened by an item rather than an upload command, its start is taken from
    // that first item. Later items leave the start unchanged.
    if (!u.open)
        u.at = frame.offset;
    u.open = true;
    u.started = true;
    u.sequence = item.sequence;
    u.kind = kind;
    u.part = item.part;
}

} // namespace halvane::sim
