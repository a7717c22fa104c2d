// The embedded loader image: it fits the 8032's code memory and starts as the player model
// needs a loader to start.

#include "LoaderImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace vindle {
namespace {

TEST(LoaderImageTest, FitsTheFirst64KOfTheFlash) {
    const auto image = LoaderImage();
    EXPECT_GT(image.size(), 16u);
    EXPECT_LE(image.size(), 65536u);
}

TEST(LoaderImageTest, StartsWithAResetJumpIntoItselfAndCarriesTheMark) {
    const auto image = LoaderImage();
    ASSERT_GT(image.size(), 16u);
    EXPECT_EQ(image[0], 0x02);  // LJMP
    const std::size_t target = static_cast<std::size_t>(image[1]) << 8 | image[2];
    EXPECT_GE(target, 16u);  // past the mark
    EXPECT_LT(target, image.size());
    EXPECT_NE(image[target], 0xFF);
    // The player model runs flash code as a loader only when it holds these characters.
    const std::string mark = "VINDLE LOADER";
    EXPECT_NE(std::search(image.begin(), image.end(), mark.begin(), mark.end()), image.end());
}

}  // namespace
}  // namespace vindle
