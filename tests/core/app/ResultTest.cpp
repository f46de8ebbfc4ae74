/*
 * Checks that Result holds either a value or an Error, and that reading the side it does not hold
 * throws std::logic_error. parsePositive returns an Error for zero or less and the plain int
 * otherwise, so both conversions into Result are exercised. Result<void> and a move-only
 * unique_ptr payload are covered too.
 */
#include "core/Result.h"

#include <gtest/gtest.h>

#include <memory>

namespace halvane {
namespace {

Result<int> parsePositive(int raw) {
    if (raw <= 0)
        return Error{ErrorKind::RefusedInput, "", "the number must be positive"};
    return raw;
}

TEST(Result, CarriesTheValueOrTheErrorAndRefusesTheWrongRead) {
    auto good = parsePositive(3);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 3);
    EXPECT_THROW((void)good.error(), std::logic_error);

    auto bad = parsePositive(-1);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, ErrorKind::RefusedInput);
    EXPECT_EQ(bad.error().message, "the number must be positive");
    // bad holds an error, so valueOr gives the fallback 7.
    EXPECT_EQ(bad.valueOr(7), 7);
    EXPECT_THROW((void)bad.value(), std::logic_error);
}

TEST(Result, VoidAndMoveOnlyValues) {
    Result<void> done;
    EXPECT_TRUE(done.ok());
    Result<void> failed = Error{ErrorKind::ReadOnly, "/x/tiaoping.ini", "cannot write"};
    EXPECT_EQ(failed.error().file, "/x/tiaoping.ini");

    Result<std::unique_ptr<int>> owned = std::make_unique<int>(5);
    // value() is called on an rvalue Result here, so the unique_ptr is moved out of it.
    std::unique_ptr<int> taken = std::move(owned).value();
    EXPECT_EQ(*taken, 5);
}

} // namespace
} // namespace halvane
