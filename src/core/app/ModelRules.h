#pragma once
// What the serial number of a sign says about it: the model string and model code (which pick
// the text bitmap variant and the upload's rules) and the family (which picks the animation
// catalogue, the random list and the project folder).

#include <string>
#include <string_view>

namespace halvane::app {

// Sign families; the numeric value is the index stored as `SignTypeId`.
enum class ModelFamily : int {
    FP = 0,          // FP signs
    GB = 1,          // GB0, GB1
    OtherListed = 2, // the other models the program knows (LD, HD, GB2/GB3, CF0 ...)
    Other = 3,       // anything else
};

using SignTypeId = int;

inline SignTypeId signTypeIdOf(ModelFamily family) {
    return static_cast<SignTypeId>(family);
}

// Letter-T rule: the first of RT, FT, GT, LT, HT found in the serial has every occurrence
// replaced (RT, GT, LT by LD; FT by FP; HT by HD).
std::string applyLetterTRule(std::string_view serial);

// Letter-pair rule: the first two characters, when they are one of the pairs of a family list,
// have every occurrence replaced by FP, GB, HD or LD.
std::string applyLetterPairRule(std::string_view serial);

// Both rules, letter-T first: e.g. "RT010-0002" gives "LD010-0002".
std::string modelString(std::string_view serial);

// The first three characters of the model string, e.g. "FP1".
std::string modelCode(std::string_view serial);

// Family from the model code after the letter-pair rule alone (so "RT0..." stays RT0: family 2).
ModelFamily modelFamily(std::string_view serial);

inline SignTypeId familyIndex(std::string_view serial) {
    return signTypeIdOf(modelFamily(serial));
}

} // namespace halvane::app