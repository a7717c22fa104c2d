/*
 * Checks the conversions between hexadecimal text and numbers, mostly through tables of text and
 * expected value. HexToInt judges the whole text, while HexToByte calculates from at most two
 * characters and refuses nothing.
 */
#include "HexText.h"

#include <gtest/gtest.h>

#include <climits>

namespace vindle {
namespace {

struct HexToIntCase {
    const char* text;
    std::int32_t value;
};

// The result -1 is ambiguous: it stands for refused text and is also the value of FFFFFFFF.
TEST(HexToInt, ConvertsOrGivesMinusOne) {
    const HexToIntCase cases[] = {
        {"  1a \t", 26},
        {"", -1},
        {"   ", -1},
        {"12 34", -1},
        {"0x10", -1},
        {"$10", -1},
        {"-1", -1},
        {"1.5", -1},
        {"1,5", -1},
        {"100000000", -1},  // nine digits, above 32 bits
        {"000000001", 1},   // leading zeros may exceed eight digits
        {"FFFFFFFF", -1},
        {"ffffffff", -1},
        {"80000000", INT32_MIN},
        {"7fffffff", INT32_MAX},
        {"AbCd", 0xABCD},
        {"G", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexToInt(c.text), c.value) << '"' << c.text << '"';
    }
}

struct HexToByteCase {
    const char* text;
    int value;
};

TEST(HexToByte, ReadsFirstTwoCharactersWithoutRefusingAny) {
    // ABC gives 10 * 16 + 11 = 171, the C being ignored. A character that is no digit still counts
    // as its signed code minus 0x57, so G gives 71 - 87 = -16.
    const HexToByteCase cases[] = {
        {"7f", 127},  {"A", 10},
        {"ABC", 171}, {"", 0},
        {"G", -16},   {"0", 0},
        {"ff", 255},  {"FF", 255},
        {"2f", 47},   {"\xE1", static_cast<int>(static_cast<signed char>('\xE1')) - 0x57},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HexToByte(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ByteToHex, LowerCaseHighHalfFirst) {
    EXPECT_EQ(ByteToHex(13), "0d");
    EXPECT_EQ(ByteToHex(171), "ab");
    EXPECT_EQ(ByteToHex(0), "00");
}

// The digit count is a minimum, so a count of 0 still prints one digit, and letters are upper
// case, unlike those of ByteToHex.
TEST(IntToHex, PadsToDigits) {
    EXPECT_EQ(IntToHex(0x3412, 4), "3412");
    EXPECT_EQ(IntToHex(0x02030405, 10), "0002030405");
    EXPECT_EQ(IntToHex(0xAB, 2), "AB");
    EXPECT_EQ(IntToHex(0, 0), "0");
}

}  // namespace
}  // namespace vindle
