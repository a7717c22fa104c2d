/*
 * Checks the two sources of an interval, 5000 divided by a track bar position and a typed text,
 * where an empty optional means no interval.
 */
#include "RefreshInterval.h"

#include <gtest/gtest.h>

namespace vindle {
namespace {

TEST(TrackBarInterval, FiveThousandByThePositionRoundedDown) {
    // The index is the position: 0 cannot divide and gives no interval, and 3 gives 5000 / 3 =
    // 1666.
    const std::optional<int> expected[] = {std::nullopt, 5000, 2500, 1666, 1250, 1000,
                                           833,          714,  625,  555,  500};
    for (int position = 0; position <= 10; ++position) {
        EXPECT_EQ(TrackBarInterval(position), expected[position]) << "position " << position;
    }
}

struct IntervalTextCase {
    const char* text;
    std::optional<int> interval;
};

TEST(IntervalFromText, ConvertedTextsOtherThanMinusOne) {
    // 0 is accepted as an interval, while -5 gives none just as -1 does.
    const IntervalTextCase cases[] = {
        {"5000", 5000},
        {"1666", 1666},
        {"0", 0},
        {" 7", 7},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"-5", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntervalFromText(c.text), c.interval) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace vindle
