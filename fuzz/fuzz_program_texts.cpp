// Texts the display-program code reads from files it did not write: animation number lists
// of the settings, date windows of project tables, captions, five-by-seven lines.

#include "core/animations/AnimationCatalogue.h"
#include "core/program/Captions.h"
#include "core/animations/ProgramEditor.h"
#include "core/program/TheDateAndTime.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    (void)halvane::parseAnimationNumberList(text);
    if (auto bytes = halvane::dateTimeFromHex(text)) {
        if (halvane::dateTimeToHex(*bytes).size() != 28)
            __builtin_trap();
    }
    const std::string renumbered = halvane::renumberCaption(text, 12);
    if (halvane::splitCaption(renumbered).number != "12" &&
        text.find(':') != std::string_view::npos)
        __builtin_trap();
    (void)halvane::withDatePrefix(text, "1/2 To 3/4  ");
    if (halvane::filterFiveBySevenLine(text).size() > 8)
        __builtin_trap();
    return 0;
}
