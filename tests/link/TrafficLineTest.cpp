#include "TrafficLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace vindle {
namespace {

struct TrafficCase {
    Traffic direction;
    std::vector<std::uint8_t> bytes;
    const char* line;
};

TEST(TrafficLine, PrefixByDirectionThenLowerCaseBytesWithCommas) {
    const TrafficCase cases[] = {
        {Traffic::Sent, {0x12, 0xAB}, "<< 12, ab"},
        {Traffic::Sent, {0x01, 0x0A, 0x2F}, "<< 01, 0a, 2f"},
        {Traffic::Received, {0x00}, ">>>> 00"},
        {Traffic::Received, {0xFF, 0x10, 0x0D, 0xC9}, ">>>> ff, 10, 0d, c9"},
        {Traffic::Sent, {0x7E}, "<< 7e"},
        {Traffic::Received, {}, ">>>> "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrafficLine(c.direction, c.bytes), c.line);
    }
}

}  // namespace
}  // namespace vindle
