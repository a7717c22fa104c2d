// The two-stage upgrade over the real serial driver on the simulated player's pty, with the
// line paced: the loader's replies arrive a byte at a time, as on a real cable, and the run
// must still read each as one reply. The player runs the tests' own answering program after
// the restart.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "CommPortDriver.h"
#include "CommPortFlashPort.h"
#include "FlashFixture.h"
#include "Player.h"
#include "ReplyingProgram.h"
#include "TempDir.h"

namespace vindle::test {
namespace {

constexpr std::uint32_t K = 1024;

TEST(TwoStagePty, PacedRepliesAreReadWhole) {
    sim::PlayerOptions options;
    options.chip = "SST39SF040";
    options.flash = Pattern(512 * K);
    options.pacing = true;
    sim::Player player(options);
    TCommPortDriver driver([&](int) { return player.SlavePath(); });
    ASSERT_TRUE(driver.Connect()) << driver.LastError();
    CommPortFlashPort port(driver);

    RecordingReport report;
    report.onAskRestart = [&] { player.Restart(); };
    report.onResetLink = [&] {
        const std::uint8_t pairs[] = {0x00, 0x13, 0x01, 0x00};
        port.SendData(pairs, sizeof pairs);
    };
    std::atomic<bool> terminate{false};
    // Cancels a run that has hung, so a fault shows as a failed test and not a stuck one.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!done.wait_for(lock, std::chrono::seconds(60), [&] { return finished; })) {
            terminate = true;
        }
    });

    vindle::testing::TempDir dir;
    const Bytes image = Pattern(300, 0x4242);
    vindle::testing::WriteAll(dir.File("i.bin"), std::string(image.begin(), image.end()));
    FlashParams params;
    params.FlashFileName = dir.File("i.bin");
    params.SwMode = true;
    FlashSession session;
    FlashTimings timings{std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    RunFlash(params, port, report, terminate, session, timings, ReplyingProgram());
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_all();
    watchdog.join();
    EXPECT_FALSE(terminate.load()) << "the run hung";

    ASSERT_GE(report.lines.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(report.lines.end() - 7, report.lines.end()),
              (std::vector<std::string>{"7264connect", "LOG: send head...", "7264backup...",
                                        "7264chip erase...", "7264restore...", "7264Send data...",
                                        "7264Finish"}));
    EXPECT_EQ(player.MalformedCount(), 0u);
}

}  // namespace
}  // namespace vindle::test
