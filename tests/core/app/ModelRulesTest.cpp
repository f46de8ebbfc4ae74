#include "core/app/ModelRules.h"

#include <gtest/gtest.h>

namespace halvane::app {
namespace {

TEST(ModelRules, SerialsGiveModelStringCodeAndFamily) {
    const struct {
        const char* serial;
        const char* model;
        const char* code;
        int family;
    } cases[] = {
        {"AF123-4567", "FP123-4567", "FP1", 0},
        {"SL020-0001", "GB020-0001", "GB0", 1},
        {"AG210-0001", "GB210-0001", "GB2", 2}, // GB2 is not family 1
        {"RT010-0002", "LD010-0002", "LD0", 2}, // letter-T for the model, RT0 for the family
        {"FT010-0002", "FP010-0002", "FP0", 0}, // FT0 is listed with the FP family
        {"HT310-0001", "HD310-0001", "HD3", 2},
        {"GT110-0001", "LD110-0001", "LD1", 2},
        {"LT010-0001", "LD010-0001", "LD0", 2},
        {"BH410-0001", "HD410-0001", "HD4", 2},
        {"CL110-0001", "LD110-0001", "LD1", 2},
        {"LD010-0001", "LD010-0001", "LD0", 2},
        {"CF010-0001", "FP010-0001", "FP0", 0}, // CF is one of the FP pairs
        {"SL2SL-0001", "GB2GB-0001", "GB2", 2},
        {"88810-0001", "88810-0001", "888", 2},
        {"KF2KF-0001", "FP2FP-0001", "FP2", 0}, // every occurrence of the pair is replaced
        {"RTLT0-0001", "LDLT0-0001", "LDL", 3}, // only the first pair of the letter-T list
        {"ZZ010-0001", "ZZ010-0001", "ZZ0", 3},
        {"LD910-0001", "LD910-0001", "LD9", 3},
        {"HD510-0001", "HD510-0001", "HD5", 3},
        {"", "", "", 3},
        {"F", "FP", "FP", 0}, // a lone "F" occurs in the FP pair list, as the rule reads
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modelString(c.serial), c.model) << c.serial;
        EXPECT_EQ(modelCode(c.serial), c.code) << c.serial;
        EXPECT_EQ(familyIndex(c.serial), c.family) << c.serial;
    }
}

} // namespace
} // namespace halvane::app