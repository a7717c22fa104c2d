#include "TrafficLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace vindle {
namespace {

struct TrafficCase {
    bool sent;
    std::vector<std::uint8_t> bytes;
    const char* line;
};

TEST(TrafficLine, PrefixByDirectionThenLowerCaseBytesWithCommas) {
    const TrafficCase cases[] = {
        {true, {0x12, 0xAB}, "<< 12, ab"}, {true, {0x01, 0x0A, 0x2F}, "<< 01, 0a, 2f"},
        {false, {0x00}, ">>>> 00"},        {false, {0xFF, 0x10, 0x0D, 0xC9}, ">>>> ff, 10, 0d, c9"},
        {true, {0x7E}, "<< 7e"},           {false, {}, ">>>> "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrafficLine(c.sent, c.bytes), c.line);
    }
}

}  // namespace
}  // namespace vindle
