// The embedded loader image: it fits the 8032's code memory and starts as the player model
// needs a loader to start.

#include "LoaderImage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vindle {
namespace {

TEST(LoaderImageTest, FitsTheFirst64KOfTheFlash) {
    const auto image = LoaderImage();
    EXPECT_GT(image.size(), 9u);
    EXPECT_LE(image.size(), 65536u);
}

TEST(LoaderImageTest, StartsWithAResetJumpIntoItselfAndTheMark) {
    const auto image = LoaderImage();
    ASSERT_GT(image.size(), 9u);
    EXPECT_EQ(image[0], 0x02);  // LJMP
    const std::size_t target = static_cast<std::size_t>(image[1]) << 8 | image[2];
    EXPECT_GE(target, 9u);  // past the mark
    EXPECT_LT(target, image.size());
    EXPECT_NE(image[target], 0xFF);
    EXPECT_EQ(image[3], 'V');
    EXPECT_EQ(image[4], 'I');
    EXPECT_EQ(image[5], 'N');
    EXPECT_EQ(image[6], 'D');
    EXPECT_EQ(image[7], 'L');
    EXPECT_EQ(image[8], 'E');
}

}  // namespace
}  // namespace vindle
