/*
 * Parses "--fault" option values into a FaultSettings, then applies those settings to each answer
 * the simulated sign is about to send. addFault splits "name=value" and throws invalid_argument
 * when a flag is given a value, or when a number is missing or out of range. FaultInjector::shape
 * applies the faults in a fixed order: drop, then wrong first byte, then flood, then noise.
 * Several faults can therefore combine on one answer, for example a flooded answer that also has
 * noise in front of it.
 */
#include "sim/Faults.h"

#include <charconv>
#include <stdexcept>

namespace halvane::sim {

namespace {

int positiveNumber(const std::string& fault, std::string_view text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects a failed parse, trailing characters ("3x" stops parsing before the x), and values
    // outside low..high; from_chars also reports int overflow as an error.
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        throw std::invalid_argument("fault \"" + fault + "\": the value must be a number from " +
                                    std::to_string(low) + " to " + std::to_string(high));
    return value;
}

} // namespace

void addFault(FaultSettings& faults, const std::string& fault) {
    auto equals = fault.find('=');
    // Without '=', substr with npos takes the whole text as the name, and hasValue stays false.
    std::string name = fault.substr(0, equals);
    std::string_view value = equals == std::string::npos
                                 ? std::string_view{}
                                 : std::string_view(fault).substr(equals + 1);
    bool hasValue = equals != std::string::npos;
    auto number = [&](int low, int high) {
        if (!hasValue)
            throw std::invalid_argument("fault \"" + fault + "\" needs a value: " + name + "=N");
        return positiveNumber(fault, value, low, high);
    };
    auto flag = [&] {
        if (hasValue)
            throw std::invalid_argument("fault \"" + name + "\" takes no value");
        return true;
    };
    if (name == "silent")
        faults.silent = flag();
    else if (name == "flood")
        faults.flood = flag();
    else if (name == "bad-crc")
        faults.escaped.badCrc = flag();
    else if (name == "drop-ack")
        faults.dropAck = number(1, 1000000);
    else if (name == "wrong-ack")
        faults.wrongAck = number(1, 1000000);
    else if (name == "noise")
        faults.noise = number(1, 4096);
    else if (name == "hangup-after")
        faults.hangupAfter = number(1, 1000000);
    else if (name == "slow")
        faults.slowMs = number(0, 600000);
    else if (name == "status")
        faults.escaped.status = static_cast<std::uint8_t>(number(0, 255));
    else
        throw std::invalid_argument(
            "unknown fault \"" + fault +
            "\"; known: silent, drop-ack=N, wrong-ack=N, noise=N, flood, hangup-after=N, "
            "slow=MS, bad-crc, status=N");
}

std::optional<Bytes> FaultInjector::shape(Bytes answer) {
    if (settings_.silent || answer.empty())
        return std::nullopt;
    // Silent and empty answers return before they are counted, so the every-Nth faults count only
    // answers that reach this line; with drop-ack=3, the 3rd, 6th, 9th and later counted answers
    // vanish.
    ++answers_;
    if (settings_.dropAck > 0 && answers_ % settings_.dropAck == 0)
        return std::nullopt;
    if (settings_.wrongAck > 0 && answers_ % settings_.wrongAck == 0)
        answer[0] = static_cast<std::uint8_t>(answer[0] + 1);
    if (settings_.flood)
        answer.assign(kFloodLength, answer[0]);
    if (settings_.noise > 0) {
        Bytes noisy;
        for (int i = 0; i < settings_.noise; ++i) {
            // An xorshift step from a fixed seed, so the noise repeats the same byte sequence on
            // every run; each noise byte is bits 24..31 of the state.
            noiseState_ ^= noiseState_ << 13;
            noiseState_ ^= noiseState_ >> 17;
            noiseState_ ^= noiseState_ << 5;
            noisy.push_back(static_cast<std::uint8_t>(noiseState_ >> 24));
        }
        if (noisy[0] == answer[0]) // garbage must not pass for the answer
            noisy[0] ^= 0x80;
        noisy.insert(noisy.end(), answer.begin(), answer.end());
        answer = std::move(noisy);
    }
    return answer;
}

} // namespace halvane::sim
