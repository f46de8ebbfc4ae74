#include "core/render/Utf8Text.h"

namespace halvane::render {

std::string dropLastCharacter(std::string_view text) {
    // Step back over continuation bytes so the rest of the text stays byte for byte.
    std::size_t end = text.size();
    if (end == 0)
        return {};
    --end;
    std::size_t steps = 0;
    while (end > 0 && steps < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
        ++steps;
    }
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0xC0 && steps > 0)
        end = text.size() - 1; // stray continuation bytes: drop just one byte
    return std::string(text.substr(0, end));
}

} // namespace halvane::render
