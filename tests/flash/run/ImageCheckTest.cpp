// The image check itself, at the largest image the link can address: a run must not be made
// to program 16 MB through the simulator to show where the limit lies.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "ImageCheck.h"
#include "TempDir.h"

namespace vindle::test {
namespace {

using vindle::testing::TempDir;

TEST(ImageCheck, SixteenMegabytesIsTheLargestImage) {
    struct Case {
        std::uint64_t size;
        ImageVerdict verdict;
        std::uint64_t held;
    };
    const Case cases[] = {
        {0x1000000, ImageVerdict::Ok, 0x1000000},
        {0x1000001, ImageVerdict::TooLarge, 0},
    };
    TempDir dir;
    const std::atomic<bool> terminate{false};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Blank but for its last byte, so the check must read to the end to hold it.
        const std::string name = dir.File("image.bin");
        const int fd = ::open(name.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.size)), 0);
        const std::uint8_t last = 0x5A;
        ASSERT_EQ(::pwrite(fd, &last, 1, static_cast<off_t>(c.size - 1)), 1);
        ::close(fd);

        ImageFile file;
        ASSERT_TRUE(file.Open(name));
        HeldImage held;
        // A chip that is not listed: no size to hold the image to.
        EXPECT_EQ(CheckImage(file, std::nullopt, terminate, held).verdict, c.verdict);
        ASSERT_EQ(held.Size(), c.held);
        if (c.held != 0) {
            EXPECT_EQ(held.Image()[c.held - 1], 0x5A);
            EXPECT_EQ(held.Image()[0], 0x00);
        }
    }
}

}  // namespace
}  // namespace vindle::test
