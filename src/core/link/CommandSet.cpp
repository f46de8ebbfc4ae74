/*
 * Builds the body bytes of each command frame and checks or adjusts the four service settings;
 * each function is stateless and returns a fresh buffer. Simple setting commands repeat one value
 * twice through twice, while the address, list, settings and digit bodies end in a sum appended by
 * withSum. s1ExpectedAck then predicts the acknowledgement from a command byte and a body built
 * here.
 */
#include "core/link/CommandSet.h"

#include "core/link/Checksum.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace halvane::link {

ServiceSettings ServiceSettings::fromBytes(ByteView four) {
    if (four.size() < 4)
        throw std::invalid_argument("service settings need 4 bytes");
    return ServiceSettings{four[0], four[1], four[2], four[3]};
}

namespace {
// Only the low eight bits are kept, so 256 is sent as 0x00 0x00.
Bytes twice(int value) {
    const auto b = static_cast<std::uint8_t>(value & 0xFF);
    return {b, b};
}

// Writes tens then units as ASCII; 7 gives "07" and 123 gives "23".
void appendTwoDigits(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>('0' + (value / 10) % 10));
    out.push_back(static_cast<std::uint8_t>('0' + value % 10));
}
} // namespace

Bytes setMasterBody(std::string_view masterAddress) {
    return withSum(bytesOf(masterAddress));
}

Bytes styleBody(int index) {
    return twice(index + 1);
}

Bytes rotateBody(int index) {
    // Index 0 sends 0x00 0x00, index 1 sends 0x01 0x01 and index 2 sends 0x03 0x03.
    return twice(index == 2 ? 3 : index);
}

Bytes outlineBody(int value) {
    return twice(value);
}

Bytes temperatureBody(int value) {
    return twice(value); // -3 & 0xFF = 0xFD
}

Bytes randomSwitchBody(bool enabled) {
    return twice(enabled ? 1 : 0);
}

Bytes randomListBody(ByteView list) {
    if (list.size() > 255)
        throw std::invalid_argument("the random list holds at most 255 entries");
    Bytes data = {0x00, static_cast<std::uint8_t>(list.size())};
    append(data, list);
    return withSum(data);
}

Bytes clockBody(const app::LocalTime& t) {
    Bytes out;
    out.reserve(13);
    // Seconds are packed as BCD, so 45 seconds becomes the byte 0x45.
    out.push_back(static_cast<std::uint8_t>(((t.second / 10) % 10) << 4 | (t.second % 10)));
    // For 2024 the string is "12024" and characters 2..4 give "024"; adding 10000 keeps the string
    // five characters long for years 0..9999.
    const std::string year = std::to_string(t.year % 10000 + 10000); // "1" + four digits
    append(out, bytesOf(std::string_view(year).substr(2, 3)));
    appendTwoDigits(out, t.month);
    appendTwoDigits(out, t.day);
    out.push_back(static_cast<std::uint8_t>('0' + t.dayOfWeek));
    appendTwoDigits(out, t.hour);
    appendTwoDigits(out, t.minute);
    return out;
}

Bytes brightnessBody(int level) {
    // Levels outside 0..3 are clamped, so 5 sends "3" and -1 sends "0".
    return {static_cast<std::uint8_t>('0' + std::clamp(level, 0, 3))};
}

Bytes serviceSettingsBody(const ServiceSettings& s) {
    const auto four = s.bytes();
    return withSum(four);
}

Bytes digitsWithSumBody(std::string_view digits) {
    return withSum(bytesOf(digits));
}

std::uint8_t s1ExpectedAck(std::uint8_t command, ByteView body) {
    // The rule reads the run "command, value, value": the third-to-last byte of that run is
    // the command for the two-value commands.
    Bytes run{command};
    append(run, body);
    // For styleBody(0) the run is 0xA3 0x01 0x01, whose third-to-last byte is 0xA3, so the
    // expected ack is 0x01.
    if (run.size() >= 3) {
        const std::uint8_t third = run[run.size() - 3];
        if (third == kSetStyle || third == kRotate)
            return run.back();
    }
    return kAckOk;
}

bool plausibleServiceSettings(const ServiceSettings& s) {
    // Only MONTH mode allows a month count below 3, because the counter rule can take it down to 0
    // there.
    const std::uint8_t fewestMonths = s.mode == kServiceModeMonth ? 0 : 3;
    return s.summerTime <= 1 && s.maxBrightness <= 100 && s.mode <= 3 &&
           s.monthCount >= fewestMonths && s.monthCount <= 84;
}

void applyCounterToMonthCount(ServiceSettings& s, unsigned counter) {
    if (s.mode != kServiceModeMonth)
        return;
    // Counter 3000 gives (912 / 30) + 1 = 31 months and 3912 gives 1, while a small counter such
    // as 0 gives 131, which is capped to 84.
    if (counter >= 3913)
        s.monthCount = 0;
    else
        s.monthCount = static_cast<std::uint8_t>(std::min((3912u - counter) / 30u + 1u, 84u));
}

} // namespace halvane::link
