/*
 * Checks how an address text steps up or down in its dotted major.minor form and its hex form, and
 * how StepAddress picks between them. Dotted steps are held against fixed examples and against
 * ExpectedUp and ExpectedDown, which restate the rules for a grid of majors and minors.
 */
#include "AddressStepping.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vindle {
namespace {

constexpr auto kUp = StepDirection::Up;
constexpr auto kDown = StepDirection::Down;

struct StepCase {
    const char* text;
    StepDirection direction;
    const char* result;
};

TEST(StepDottedAddress, WorkedSteps) {
    const StepCase cases[] = {
        {"12.31", kUp, "13.01"},        {"2.31", kUp, "2.32"},     {"5.32", kUp, "6.01"},
        {"2.01", kDown, "1.32"},        {"12.01", kDown, "12.00"}, {"12.00", kDown, "11.31"},
        {"0.00", kDown, "0.00"},        {"0.01", kDown, "0.00"},   {"3.50", kUp, "4.01"},
        {"3.50", kDown, "3.49"},        {"3.5", kUp, "4.01"},      {"1.5e2", kUp, "150.01"},
        {"99999.99", kUp, "100000.01"},  // longer than the box lets a user type
        {"12.", kUp, "12.01"},          {".5", kUp, "1.01"},       {".", kUp, "0.01"},
        {".", kDown, "0.00"},           {"-5.10", kUp, "0.00"},    {"3.17xyz", kUp, "3.18"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepDottedAddress(c.text, c.direction), c.result)
            << '"' << c.text << (c.direction == kUp ? "\" up" : "\" down");
    }
}

// The minor is padded because digits after the point count as hundredths: "3.05" is minor 5, but
// "3.5" is minor 50 and steps up to 4.01.
std::string Dotted(int major, int minor) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", major, minor);
    return text;
}

bool In(int x, int from, int to) {
    return x >= from && x <= to;
}

// What the register window's description of the arrows lists for the majors 0 to 255,
// written out rule by rule.
std::string ExpectedUp(int x, int m) {
    // Majors 8 to 15 and 32 to 63 skip .32 on the way up: 12.31 goes to 13.01, but 2.31 to 2.32.
    if (m == 31) {
        return In(x, 8, 15) || In(x, 32, 63) ? Dotted(x + 1, 1) : Dotted(x, 32);
    }
    if (m >= 32) {
        return Dotted(x + 1, 1);
    }
    return Dotted(x, m + 1);
}

std::string ExpectedDown(int x, int m) {
    // Must precede the m == 0 rule, which would turn 0.00 into -1.31.
    if (x == 0 && m <= 1) {
        return "0.00";
    }
    if (m == 0) {
        return Dotted(x - 1, 31);
    }
    // Not the reverse of the way up: 12.31 steps up to 13.01, yet 13.01 steps down to 13.00.
    if (m == 1) {
        return In(x, 1, 3) || In(x, 32, 63) || In(x, 128, 255) ? Dotted(x - 1, 32) : Dotted(x, 0);
    }
    return Dotted(x, m - 1);
}

TEST(StepDottedAddress, TurningPointsOfEveryMajorUpTo255) {
    for (int x = 0; x <= 255; ++x) {
        for (int m = 0; m <= 99; ++m) {
            const std::string text = Dotted(x, m);
            EXPECT_EQ(StepDottedAddress(text, kUp), ExpectedUp(x, m)) << text << " up";
            EXPECT_EQ(StepDottedAddress(text, kDown), ExpectedDown(x, m)) << text << " down";
        }
    }
}

struct HexStepCase {
    const char* text;
    StepDirection direction;
    // Sets the step size. The sum is not aligned, so 0000FFFF plus four is 00010003.
    int typeIndex;
    const char* result;
};

TEST(StepHexAddress, StepsByFourForTheWideTypesModulo32Bits) {
    const HexStepCase cases[] = {
        {"0000FFFF", kUp, 5, "00010003"},  // RISC DRAM
        {"00000000", kDown, 0, "FFFFFFFF"}, {"FFFFFFFF", kUp, 0, "00000000"},
        {"00000000", kDown, 4, "FFFFFFFC"}, {"10", kUp, 7, "00000014"},
        {"10", kUp, 6, "00000011"},         {"1F", kUp, -1, "00000020"},  // no type selected
        {"abc", kUp, 2, "00000ABD"},  // five-item list: DRAM (DWORD) at index 2 steps by 1
        {"abc", kUp, 4, "00000AC0"},  // and TEST DATA at index 4 by 4
        {"zz", kUp, 0, "00000000"},   // not hex: -1, then one up
        {"1,2,3,4", kDown, 5, "FFFFFFFB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepHexAddress(c.text, c.direction, c.typeIndex), c.result)
            << '"' << c.text << "\" index " << c.typeIndex;
    }
}

// The point decides before the type does: at index 5 "3.17" drops one minor, while "12" is hex and
// gains four.
TEST(StepAddress, EmptyBoxDoesNothingAndAPointStepsDottedForEveryType) {
    EXPECT_EQ(StepAddress("", kUp, 0), std::nullopt);
    EXPECT_EQ(StepAddress("3.17", kUp, 0), "3.18");
    EXPECT_EQ(StepAddress("3.17", kDown, 5), "3.16");
    EXPECT_EQ(StepAddress("12", kUp, 5), "00000016");
}

TEST(StepDottedAddress, OutOfRangeNumbersDoNotFault) {
    // These overflow a float, a double or a 64-bit integer, or underflow a double. The large ones
    // need only give some text; 1e-400 must count as zero.
    for (const char* text : {"1e39.", "1e400.", "-1e400.", "1e-400.", "9999999999999999999999."}) {
        EXPECT_FALSE(StepDottedAddress(text, kUp).empty()) << text;
        EXPECT_FALSE(StepDottedAddress(text, kDown).empty()) << text;
    }
    EXPECT_EQ(StepDottedAddress("1e-400.", kUp), "0.01");
}

}  // namespace
}  // namespace vindle
