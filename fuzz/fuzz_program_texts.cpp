// Texts the display-program code reads from files it did not write: animation number lists
// of the settings, date windows of project tables, captions, five-by-seven lines.

#include "core/animations/AnimationCatalogue.h"
#include "core/editing/ProgramEditor.h"
#include "core/program/Captions.h"
#include "core/program/TheDateAndTime.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)halvane::animations::parseAnimationNumberList(text);
    if (auto bytes = halvane::program::dateTimeFromHex(text)) {
        if (halvane::program::dateTimeToHex(*bytes).size() != 28)
            __builtin_trap();
    }
    const std::string renumbered = halvane::program::renumberCaption(text, 12);
    if (halvane::program::splitCaption(renumbered).number != "12" &&
        text.find(':') != std::string_view::npos)
        __builtin_trap();
    (void)halvane::program::withDatePrefix(text, "1/2 To 3/4  ");
    if (halvane::editing::filterFiveBySevenLine(text).size() > 8)
        __builtin_trap();
    return 0;
}
