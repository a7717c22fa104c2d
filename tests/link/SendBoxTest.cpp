#include "SendBox.h"

#include <gtest/gtest.h>

namespace vindle {
namespace {

using Lists = std::vector<std::vector<std::uint8_t>>;

struct SendCase {
    const char* text;
    Lists lists;
};

TEST(SendBox, TokensBecomeBytes) {
    const SendCase cases[] = {
        {"1 a 2f", {{0x01, 0x0A, 0x2F}}},
        {"12   34 ", {{0x12, 0x34}}},
        {" 12 34", {}},  // a leading blank makes the first token empty
        {"", {}},
        {"   ", {}},
        {"7f", {{0x7F}}},
        {"12 ", {{0x12}}},
        {"abc DEF0", {{0xAB, 0xDE}}},      // only the first two characters count
        {"12 \t 34\r\n", {{0x12, 0x34}}},  // the rest is trimmed of control characters too
        {"12\t", {{0x12}}},                // a tab does not end a token
        {"1\t2", {{0xC2}}},                // 1 * 16 + (0x09 - 0x57) = -62, kept as 0xC2
        {"G", {{0xF0}}},                   // -16 as a byte
        {"zz", {{0x53}}},                  // 35 * 16 + 35 = 595 = 0x253
        {"FF 00", {{0xFF, 0x00}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SendBoxLists(c.text), c.lists) << '"' << c.text << '"';
    }
}

TEST(SendBox, MoreThanTwentyTokensAreSentInListsOfTwenty) {
    const SendCase cases[] = {
        {"0 1 2 3 4 5 6 7 8 9 a b c d e f 10 11 12 13",
         {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
           0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13}}},
        {"0 1 2 3 4 5 6 7 8 9 a b c d e f 10 11 12 13 ff",
         {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
           0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13},
          {0xFF}}},
        // The box's 100 characters: 50 one-digit tokens.
        {"0 1 2 3 4 5 6 7 8 9 a b c d e f 0 1 2 3 4 5 6 7 8 9 a b c d e f "
         "0 1 2 3 4 5 6 7 8 9 a b c d e f 0 1 ",
         {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
           0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x00, 0x01, 0x02, 0x03},
          {0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
           0x0E, 0x0F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07},
          {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x00, 0x01}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SendBoxLists(c.text), c.lists) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace vindle
