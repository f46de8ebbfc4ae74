/*
 * Holds the seven row kinds in one constant array, in chooser order, and answers every lookup by
 * walking that array. Each entry pairs a name, an editor kind, a chooser position and a stored
 * code with caption texts, render flags and the defaults of a new row. Each lookup returns the
 * first entry whose field matches. Stored codes need extra handling, because animation codes are
 * resolved before the array is searched.
 */
#include "core/program/RowKinds.h"

#include <stdexcept>

namespace halvane::program {

namespace {

using render::ClockFrameKind;

// clang-format off
constexpr RowKind kRowKinds[] = {
    // name, editor kind, chooser position, code, caption key, built-in caption, bitmaps,
    // clock frame, five-by-seven, picture file,
    // defaults {in, out, in speed, pause, out speed, size code, font size, 5x7, plain style}
    {"text", TLedProgram::mbtext, chooser_position::kText, kind_code::kText,
     "filetypeForm.ComboBox1Items.0", "Texte", true, std::nullopt, false, false,
     {3, 3, 3, 5, 5, 0x60, 9, 0, true}},
    {"five_by_seven", TLedProgram::mbtext2, chooser_position::kFiveBySeven,
     kind_code::kFiveBySeven, "filetypeForm.ComboBox1Items.1", "Texte 5x7", true, std::nullopt,
     true, false, {1, 1, 3, 5, 5, -1, -1, 1, true}},
    {"animation", TLedProgram::mbAnimination, chooser_position::kAnimation, 0,
     "filetypeForm.ComboBox1Items.2", "Animation", false, std::nullopt, false, false,
     {0, 0, 3, 5, 5, -1, -1, -1, false}},
    {"date", TLedProgram::mbdate, chooser_position::kDate, kind_code::kDate,
     "filetypeForm.ComboBox1Items.3", "Date", false, ClockFrameKind::Date, false, false,
     {3, 0, 3, 5, 1, 0x30, -1, -1, false}},
    {"time", TLedProgram::mbtime, chooser_position::kTime, kind_code::kTime,
     "filetypeForm.ComboBox1Items.4", "Heure", false, ClockFrameKind::Time, false, false,
     {1, 1, 3, 5, 5, 0x30, -1, -1, false}},
    {"temperature", TLedProgram::mbtemp, chooser_position::kTemperature, kind_code::kTemperature,
     "filetypeForm.ComboBox1Items.5", "Température", false, ClockFrameKind::Temperature, false,
     false, {1, 1, 3, 5, 5, 0x30, -1, -1, false}},
    {"picture", std::nullopt, chooser_position::kPicture, kind_code::kPicture,
     "filetypeForm.ComboBox1Items.6", "", false, std::nullopt, false, true,
     {1, 1, 5, 5, 5, -1, -1, -1, false}},
};
// clang-format on

} // namespace

std::span<const RowKind> rowKinds() {
    return kRowKinds;
}

// Returns nullptr for a position that no entry carries, so callers can pass any chooser index.
const RowKind* rowKindAt(int chooserPosition) {
    for (const RowKind& kind : kRowKinds)
        if (kind.chooserPosition == chooserPosition)
            return &kind;
    return nullptr;
}

// Throws std::logic_error instead of returning nullptr, because each editor kind is expected to
// have an entry. The picture kind has no editor kind, so this lookup never returns it.
const RowKind& rowKindOf(TLedProgram editorKind) {
    for (const RowKind& kind : kRowKinds)
        if (kind.editorKind == editorKind)
            return kind;
    throw std::logic_error("an editor kind without a row in the kind table");
}

// Any code that isAnimationCode accepts resolves to the animation entry, even a code another entry
// carries, and 0 gives nullptr. Because code 0 never reaches the loop, the animation entry's
// stored code 0 cannot match there.
const RowKind* rowKindOfCode(std::uint8_t code) {
    if (isAnimationCode(code))
        return code == 0 ? nullptr : &rowKindOf(TLedProgram::mbAnimination);
    for (const RowKind& kind : kRowKinds)
        if (kind.code == code)
            return &kind;
    return nullptr;
}

const RowKind* rowKindNamed(std::string_view name) {
    for (const RowKind& kind : kRowKinds)
        if (kind.name == name)
            return &kind;
    return nullptr;
}

// Skips kinds without an editor kind and joins the rest with ", ". For this table the result is
// "text, five_by_seven, animation, date, time, temperature".
std::string editorKindNames() {
    std::string names;
    for (const RowKind& kind : kRowKinds)
        if (kind.editorKind)
            names += (names.empty() ? "" : ", ") + std::string(kind.name);
    return names;
}

} // namespace halvane::program
