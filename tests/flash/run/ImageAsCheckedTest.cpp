// What reaches the flash is the image as it was checked: a file appended to, truncated or
// rewritten once the run has checked it changes nothing, in the ordinary upgrade, under Direct
// Control and in the two-stage upgrade with the built-in loader on the simulated core.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FlashFixture.h"
#include "TempDir.h"

namespace vindle::test {
namespace {

using vindle::testing::TempDir;

constexpr std::uint32_t K = 1024;

enum class Mode { Ordinary, Direct, TwoStage };
enum class Change { Append600K, Truncate, Rewrite };

class ImageAsChecked : public FlashFixture {
protected:
    ImageAsChecked() { RestartOnTheCore(); }

    // 100 KB, two chunks: data in the first 1 KB, in the two blocks either side of the chunk
    // boundary and in the last 1 KB; blank elsewhere, which keeps the runs short.
    static Bytes Image() {
        Bytes image(100 * K, 0xFF);
        const auto put = [&](std::uint32_t from, std::uint32_t count) {
            const Bytes data = Pattern(count, 0x55555 + from);
            std::copy(data.begin(), data.end(), image.begin() + from);
        };
        put(0, K);
        put(0xFF00, 512);
        put(99 * K, K);
        return image;
    }

    void Apply(Change change, const std::string& name) {
        switch (change) {
            case Change::Append600K: {
                std::ofstream out(name, std::ios::binary | std::ios::app);
                const Bytes more = Pattern(600 * K, 0x999);
                out.write(reinterpret_cast<const char*>(more.data()),
                          static_cast<std::streamsize>(more.size()));
                break;
            }
            case Change::Truncate:
                std::filesystem::resize_file(name, 0);
                break;
            case Change::Rewrite: {
                const Bytes other = Pattern(100 * K, 0x4242);
                testing::WriteAll(name, std::string(other.begin(), other.end()));
                break;
            }
        }
    }

    TempDir dir;
};

TEST_F(ImageAsChecked, AFileChangedAfterTheCheckChangesNothingProgrammed) {
    struct Case {
        const char* what;
        Mode mode;
        const char* moment;  // the change is made when a line beginning so is logged
        Change change;
        const char* lastLine;
    };
    const Case cases[] = {
        {"appended while erasing", Mode::Ordinary, "LOG: Erasing....", Change::Append600K,
         "Finished!(FCFB)"},
        {"appended at Updating", Mode::Ordinary, "LOG: Updating....", Change::Append600K,
         "Finished!(FCFB)"},
        {"rewritten at the begin line", Mode::Ordinary, "LOG: begin : ", Change::Rewrite,
         "Finished!(FCFB)"},
        {"truncated at the begin line", Mode::Ordinary, "LOG: begin : ", Change::Truncate,
         "Finished!(FCFB)"},
        {"Direct Control, appended while erasing", Mode::Direct, "LOG: Erasing....",
         Change::Append600K, "Finished!(FCFB)"},
        {"Direct Control, truncated at the begin line", Mode::Direct,
         "LOG: begin : ", Change::Truncate, "Finished!(FCFB)"},
        {"two-stage, appended while stage 1 erases", Mode::TwoStage, "LOG: Erasing....",
         Change::Append600K, "7264Finish"},
        {"two-stage, rewritten when the loader greets", Mode::TwoStage, "7264connect",
         Change::Rewrite, "7264Finish"},
    };
    const Bytes image = Image();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes old = Pattern(512 * K);
        UseChip(Personality("SST39SF040"), old);
        report.lines.clear();
        const std::string name = dir.File("image.bin");
        testing::WriteAll(name, std::string(image.begin(), image.end()));
        bool changed = false;
        report.onLine = [&](const std::string& line) {
            if (!changed && line.rfind(c.moment, 0) == 0) {
                changed = true;
                Apply(c.change, name);
            }
        };
        FlashParams p = Params(name, kFlashModeUpgrade);
        p.DirectControl = c.mode == Mode::Direct;
        p.SwMode = c.mode == Mode::TwoStage;
        RunFlash(p, *port, report, terminate, session, timings);

        EXPECT_TRUE(changed);
        ASSERT_FALSE(report.lines.empty());
        EXPECT_EQ(report.lines.back(), c.lastLine);
        EXPECT_TRUE(Flash(0, 100 * K) == image) << "the image as checked";
        EXPECT_TRUE(Flash(100 * K, 0x7FF00 - 100 * K) == Bytes(0x7FF00 - 100 * K, 0xFF))
            << "nothing after it";
        EXPECT_TRUE(Flash(0x7FF00, 256) == Bytes(old.end() - 256, old.end())) << "the kept page";
    }
}

}  // namespace
}  // namespace vindle::test
