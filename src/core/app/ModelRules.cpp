/*
 * Derives a sign's model string, model code and family from its serial by text substitution. The
 * letter-T rule rewrites only the first T pair it finds, checked in table order. The letter-pair
 * rule rewrites the serial's leading two characters when they occur in one of four family lists.
 * The family comes from substring lookups of the three-character code in fixed code strings, after
 * the letter-pair rule alone.
 */
#include "core/app/ModelRules.h"

#include <array>
#include <utility>

namespace halvane::app {
namespace {

// Containment as the rules state it: the pair or code occurs anywhere in the list text. An
// empty pattern never occurs (a serial too short to have a pair has no family).
bool occursIn(std::string_view pattern, std::string_view text) {
    return !pattern.empty() && text.find(pattern) != std::string_view::npos;
}

// Scans left to right and resumes after each replacement, so inserted text is never scanned again.
// Example: "AL0-AL1" with "AL"→"LD" gives "LD0-LD1".
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

} // namespace

std::string applyLetterTRule(std::string_view serial) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kPairs = {
        {{"RT", "LD"}, {"FT", "FP"}, {"GT", "LD"}, {"LT", "LD"}, {"HT", "HD"}}};
    // Every pair in kPairs contains 'T', so a serial without one can match none of them.
    if (serial.find('T') == std::string_view::npos)
        return std::string(serial);
    // Table order decides which pair is rewritten. Example: "FT1-RT2" contains RT, which is
    // checked first, so it becomes "FT1-LD2" and FT stays.
    for (const auto& [from, to] : kPairs)
        if (serial.find(from) != std::string_view::npos)
            return replaceAll(serial, from, to);
    return std::string(serial);
}

std::string applyLetterPairRule(std::string_view serial) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kLists = {
        {{"AF BF CF DF EF FF GF HF JF KF", "FP"},
         {"AG BG CG DG EG FG GG HG JG KG SL", "GB"},
         {"AH BH CH DH EH FH GH HH JH KH", "HD"},
         {"AL BL CL DL EL FL GL HL JL KL", "LD"}}};
    // A serial shorter than two characters gives a shorter pattern; an empty one is rejected by
    // occursIn. Every occurrence of the pair in the serial is replaced, not only the leading one.
    const std::string_view pair = serial.substr(0, 2);
    for (const auto& [list, replacement] : kLists)
        if (occursIn(pair, list))
            return replaceAll(serial, pair, replacement);
    return std::string(serial);
}

std::string modelString(std::string_view serial) {
    return applyLetterPairRule(applyLetterTRule(serial));
}

std::string modelCode(std::string_view serial) {
    return modelString(serial).substr(0, 3);
}

ModelFamily modelFamily(std::string_view serial) {
    // Example: "RT010-0002" keeps "RT0" here and falls in OtherListed, while modelCode gives
    // "LD0". "FT0" is listed with the FP codes.
    const std::string code = applyLetterPairRule(serial).substr(0, 3);
    if (occursIn(code, "FP0FP1FP2FP3FT0"))
        return ModelFamily::FP;
    if (occursIn(code, "GB0GB1"))
        return ModelFamily::GB;
    if (occursIn(code, "LD0LD1LD2LD3 HD1HD2HD3HD4 GB2GB3 CF0 888 LT0LT1HT1HT2HT3HT4 "
                       "RT0RT1GT0GT1"))
        return ModelFamily::OtherListed;
    return ModelFamily::Other;
}

} // namespace halvane::app
