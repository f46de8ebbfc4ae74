/*
 * Parses a --sign option into a SignConfig: the text is cut at commas, the first part is the
 * serial number and each further part a key=value setting converted on the spot. Any bad part
 * throws std::invalid_argument naming the whole option.
 */
#include "sim/SimOptions.h"

#include <charconv>
#include <sstream>
#include <stdexcept>

namespace halvane::sim {

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    // getline yields no part after a trailing separator, so it is added here: a,b, gives a, b and
    // an empty part; empty text gives none.
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

long number(const std::string& option, const std::string& text, long low, long high,
            int base = 10) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be consumed and lie within low..high: with base 16, 1F gives 31, while
    // 1G, an empty text or a leading space is rejected.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low ||
        value > high)
        throw std::invalid_argument("--sign " + option + ": \"" + text +
                                    "\" is not a number from " + std::to_string(low) + " to " +
                                    std::to_string(high));
    return value;
}

} // namespace

SignConfig parseSignOption(const std::string& option) {
    auto parts = split(option, ',');
    SignConfig config;
    config.address = parts.empty() ? std::string{} : parts[0];
    // The 10 characters are counted as bytes; their content is not checked.
    if (config.address.size() != 10)
        throw std::invalid_argument("--sign " + option +
                                    ": the serial number must have 10 characters, such as "
                                    "12345-6789");
    for (std::size_t i = 1; i < parts.size(); ++i) {
        auto equals = parts[i].find('=');
        std::string key = parts[i].substr(0, equals);
        // A part without = gets an empty value, which each known key then rejects.
        std::string value =
            equals == std::string::npos ? std::string{} : parts[i].substr(equals + 1);
        // A repeated key overwrites what an earlier one set.
        if (key == "version") {
            if (value.size() != 8)
                throw std::invalid_argument("--sign " + option +
                                            ": version= needs 8 hexadecimal digits, such as "
                                            "19061000");
            // Two digits per byte, in order: 19061000 gives 19 06 10 00.
            for (int b = 0; b < 4; ++b)
                config.version[b] = static_cast<std::uint8_t>(
                    number(option, value.substr(static_cast<std::size_t>(2 * b), 2), 0, 255, 16));
        } else if (key == "counter") {
            config.counter = static_cast<std::uint16_t>(number(option, value, 0, 65535));
        } else if (key == "service") {
            auto values = split(value, ':');
            if (values.size() != 4)
                throw std::invalid_argument("--sign " + option +
                                            ": service= needs four numbers, such as 0:100:3:3");
            for (int b = 0; b < 4; ++b)
                config.service[b] = static_cast<std::uint8_t>(number(option, values[b], 0, 255));
        } else {
            throw std::invalid_argument("--sign " + option + ": unknown setting \"" + key +
                                        "\"; known: version, counter, service");
        }
    }
    return config;
}

} // namespace halvane::sim
