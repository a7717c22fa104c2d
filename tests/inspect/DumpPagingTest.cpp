/*
 * Pins the arithmetic behind the dump's address box: paging by 256 from the box's text, whether an
 * arrow press moves a position that runs from 0 to 100, and the eight-digit form of an address.
 */
#include "DumpPaging.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vindle {
namespace {

struct PageCase {
    const char* text;
    PageDirection direction;
    std::uint32_t address;
};

// Down stops at 0 but up wraps in 32 bits: 0x80 less 0x100 gives 0, while 0xFFFFFF80 plus 0x100
// gives 0x80.
TEST(PageAddress, PagesBy256NeverBelowZero) {
    using D = PageDirection;
    const PageCase cases[] = {
        {"80", D::Down, 0x0},
        {"100", D::Down, 0x0},
        {"101", D::Down, 0x1},
        {"180", D::Down, 0x80},
        {"0", D::Down, 0x0},
        {"", D::Down, 0x0},  // an empty box gives 0 without a step
        {"", D::Up, 0x0},
        {"0", D::Up, 0x100},
        {"80", D::Up, 0x180},
        {"00001000", D::Up, 0x1100},
        {" 1a00 ", D::Down, 0x1900},
        {"FFFFFF80", D::Up, 0x80},          // wraps through 0
        {"80000000", D::Down, 0x7FFFFF00},  // large values are unsigned
        {"zz", D::Up, 0xFF},                // not hex: all bits set, then one page up
        {"zz", D::Down, 0xFFFFFEFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageAddress(c.text, c.direction), c.address)
            << '"' << c.text << '"' << (c.direction == D::Up ? " up" : " down");
    }
}

TEST(PageArrowReports, OnlyWhenThePositionMoves) {
    // Down at 0 and up at 100 cannot move the position, so they report nothing; 1 and 99 still
    // have room for a step.
    EXPECT_FALSE(PageArrowReports(0, PageDirection::Down));
    EXPECT_TRUE(PageArrowReports(1, PageDirection::Down));
    EXPECT_TRUE(PageArrowReports(0, PageDirection::Up));
    EXPECT_TRUE(PageArrowReports(99, PageDirection::Up));
    EXPECT_FALSE(PageArrowReports(100, PageDirection::Up));
    EXPECT_TRUE(PageArrowReports(100, PageDirection::Down));
}

TEST(DumpAddressText, EightUpperCaseDigits) {
    EXPECT_EQ(DumpAddressText(0), "00000000");
    EXPECT_EQ(DumpAddressText(0x80), "00000080");
    EXPECT_EQ(DumpAddressText(0xABCDEF12), "ABCDEF12");
}

}  // namespace
}  // namespace vindle
