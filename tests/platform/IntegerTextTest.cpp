#include "IntegerText.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <optional>
#include <utility>

namespace vindle {
namespace {

struct StrToIntCase {
    const char* text;
    std::optional<std::int32_t> value;
};

// Blanks may lead but not trail. Decimal text must fit the signed range, whereas hexadecimal text
// may fill all 32 bits and is read as a signed pattern, so 0xFFFFFFFF gives -1 and 0x100000000
// gives nothing.
TEST(StrToInt, AcceptsOnlyAWholeNumber) {
    const StrToIntCase cases[] = {
        {"5000", 5000},
        {"0", 0},
        {"-1", -1},
        {"+7", 7},
        {"  12", 12},
        {"12 ", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"1e3", std::nullopt},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"-2147483648", INT32_MIN},
        {"-2147483649", std::nullopt},
        {"$10", 16},
        {"x10", 16},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0x", std::nullopt},
        {"0x00012A40", 0x12A40},
        {"0x000000001", 1},
        {"0xFFFFFFFF", -1},
        {"0x80000000", INT32_MIN},
        {"0x100000000", std::nullopt},
        {"0x0 ", std::nullopt},
        {"0x0G", std::nullopt},
        {"0x12\n", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.value) << '"' << c.text << '"';
    }
}

struct LeadingDecimalCase {
    const char* text;
    std::int32_t value;
};

// The sign must touch the first digit, so "- 3" gives 0. The value 4294967297 is 2^32 + 1, which
// leaves 1 after wrapping.
TEST(LeadingDecimal, ReadsDigitsUpToTheFirstOtherCharacter) {
    const LeadingDecimalCase cases[] = {
        {"12", 12}, {"  -7x", -7}, {"+5", 5},    {"\t3", 3}, {"abc", 0},        {"", 0},
        {"- 3", 0}, {"17,5", 17},  {"300", 300}, {"007", 7}, {"4294967297", 1},  // wraps at 32 bits
                                                                                 // instead of
                                                                                 // overflowing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeadingDecimal(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(FittingLeadingDecimal, ReadsAsLeadingDecimalButRefusesWhatDoesNotFit) {
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"12", 12},
        {"  -7x", -7},
        {"abc", 0},
        {"", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"4294967298", std::nullopt},  // would read as 2
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"00000000000000000000042x", 42},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(FittingLeadingDecimal(text), value) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace vindle
