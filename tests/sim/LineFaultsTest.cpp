/*
 * Sets drop and corrupt faults by byte index, passes batches through Apply, which edits the vector
 * in place, and compares what is left. An index counts from the moment the fault is set and runs
 * on across batches, and a fault is spent once it has hit its byte.
 */
#include "LineFaults.h"

#include <gtest/gtest.h>

namespace vindle::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(LineFaults, DropAndCorruptByIndexFromNow) {
    struct Case {
        const char* what;
        std::size_t before;  // bytes that pass before the faults are set
        std::vector<std::pair<std::size_t, int>> faults;  // index, xor mask (-1: drop)
        std::vector<Bytes> batches;
        std::vector<Bytes> expected;
    };
    const Case cases[] = {
        {"no fault", 0, {}, {{1, 2, 3}}, {{1, 2, 3}}},
        {"drop the first", 0, {{0, -1}}, {{1, 2, 3}}, {{2, 3}}},
        {"corrupt the third", 0, {{2, 0x0F}}, {{1, 2, 3}}, {{1, 2, 0x0C}}},
        {"index counts from the setting", 5, {{1, -1}}, {{1, 2, 3}}, {{1, 3}}},
        {"across batches", 0, {{3, 0x80}, {4, -1}}, {{1, 2}, {3, 4, 5, 6}}, {{1, 2}, {3, 0x84, 6}}},
        {"beyond the bytes seen: later", 0, {{9, -1}}, {{1, 2, 3}}, {{1, 2, 3}}},
        {"drop wins over corrupt", 0, {{1, 0x01}, {1, -1}}, {{1, 2, 3}}, {{1, 3}}},
    };
    for (const auto& c : cases) {
        LineFaults faults;
        Bytes earlier(c.before, 0x55);
        // These bytes pass with no fault set. After five of them, index 1 must still hit the 2 in
        // {1, 2, 3}, since only bytes after the setting count.
        faults.Apply(earlier);
        for (auto [index, mask] : c.faults) {
            if (mask < 0) {
                faults.Drop(index);
            } else {
                faults.Corrupt(index, static_cast<std::uint8_t>(mask));
            }
        }
        for (std::size_t i = 0; i < c.batches.size(); ++i) {
            // Apply changes its argument and the table is const, so each batch is copied first.
            Bytes batch = c.batches[i];
            faults.Apply(batch);
            EXPECT_EQ(batch, c.expected[i]) << c.what << ", batch " << i;
        }
    }
}

TEST(LineFaults, AFaultHitsOnce) {
    LineFaults faults;
    faults.Drop(0);
    Bytes first = {7};
    Bytes second = {8};
    faults.Apply(first);
    faults.Apply(second);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, Bytes{8});
}

}  // namespace
}  // namespace vindle::sim
