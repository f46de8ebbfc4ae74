#include "core/program/KindCodes.h"

namespace halvane::program {

std::uint8_t kindCodeForChooser(int position, int animationPosition) {
    switch (position) {
    case chooser_position::kText:
    case chooser_position::kFiveBySeven:
        // text p - 15, five-by-seven p - 11, both modulo 256
        return static_cast<std::uint8_t>(position == 0 ? position - 15 : position - 11);
    case chooser_position::kAnimation:
        return static_cast<std::uint8_t>(animationPosition + 1);
    case chooser_position::kDate:
        return kind_code::kDate;
    case chooser_position::kTime:
    case chooser_position::kTemperature:
        return static_cast<std::uint8_t>(position - 21);
    case chooser_position::kPicture:
        return kind_code::kPicture;
    default:
        return 0;
    }
}

int chooserPositionOf(TLedProgram kind) {
    switch (kind) {
    case TLedProgram::mbtext:
        return chooser_position::kText;
    case TLedProgram::mbtext2:
        return chooser_position::kFiveBySeven;
    case TLedProgram::mbAnimination:
        return chooser_position::kAnimation;
    case TLedProgram::mbdate:
        return chooser_position::kDate;
    case TLedProgram::mbtime:
        return chooser_position::kTime;
    case TLedProgram::mbtemp:
        return chooser_position::kTemperature;
    }
    return chooser_position::kText;
}

std::optional<TLedProgram> ledProgramOfCode(std::uint8_t code) {
    if (code >= 1 && code <= kind_code::kLastAnimation)
        return TLedProgram::mbAnimination;
    switch (code) {
    case kind_code::kDate:
        return TLedProgram::mbdate;
    case kind_code::kTime:
        return TLedProgram::mbtime;
    case kind_code::kTemperature:
        return TLedProgram::mbtemp;
    case kind_code::kText:
        return TLedProgram::mbtext;
    case kind_code::kFiveBySeven:
        return TLedProgram::mbtext2;
    default:
        return std::nullopt;
    }
}

namespace {
struct KindName {
    TLedProgram kind;
    std::string_view name;
};
constexpr KindName kKindNames[] = {
    {TLedProgram::mbtext, "text"},
    {TLedProgram::mbtext2, "five_by_seven"},
    {TLedProgram::mbAnimination, "animation"},
    {TLedProgram::mbdate, "date"},
    {TLedProgram::mbtime, "time"},
    {TLedProgram::mbtemp, "temperature"},
};
} // namespace

std::string_view kindName(TLedProgram kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return "text";
}

std::optional<TLedProgram> kindFromName(std::string_view name) {
    for (const auto& k : kKindNames)
        if (k.name == name)
            return k.kind;
    return std::nullopt;
}

} // namespace halvane::program