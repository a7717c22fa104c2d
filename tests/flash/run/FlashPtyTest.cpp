// Flash runs end to end: the real serial port driver on the pty of the simulated player.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "CommPortDriver.h"
#include "CommPortFlashPort.h"
#include "FlashFixture.h"
#include "Player.h"
#include "TempDir.h"

namespace vindle::test {
namespace {

using vindle::testing::ReadAll;
using vindle::testing::TempDir;

constexpr std::uint32_t K = 1024;

// Cancels a run that has hung, so a fault shows as a failed test and not as a stuck one.
class Watchdog {
public:
    explicit Watchdog(std::atomic<bool>& terminate)
        : thread_([this, &terminate] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(60), [this] { return finished_; })) {
                  fired = true;
                  terminate = true;
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    std::atomic<bool> fired{false};

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

class FlashPty : public ::testing::Test {
protected:
    void Start(const char* chip, const Bytes& content) {
        sim::PlayerOptions options;
        options.chip = chip;
        options.flash = content;
        player = std::make_unique<sim::Player>(options);
        driver = std::make_unique<TCommPortDriver>([this](int) { return player->SlavePath(); });
        ASSERT_TRUE(driver->Connect()) << driver->LastError();
        port = std::make_unique<CommPortFlashPort>(*driver);
    }
    void Run(const std::string& name, std::uint8_t mode) {
        FlashParams params;
        params.Mode = mode;
        params.FlashFileName = name;
        Watchdog watchdog(terminate);
        RunFlash(params, *port, report, terminate, session, timings);
        EXPECT_FALSE(watchdog.fired) << "the run hung";
    }

    std::unique_ptr<sim::Player> player;
    std::unique_ptr<TCommPortDriver> driver;
    std::unique_ptr<CommPortFlashPort> port;
    RecordingReport report;
    std::atomic<bool> terminate{false};
    FlashSession session;
    FlashTimings timings{std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    TempDir dir;
};

TEST_F(FlashPty, BackupOfARange) {
    Start("SST39SF040", Pattern(512 * K));
    Run(dir.File("b.bin") + ";0:8192", kFlashModeBackup);
    EXPECT_EQ(report.lines, (std::vector<std::string>{"LOG: Start to backup", "LOG: Init OK",
                                                      "LOG: Flash Type - SST(SST39SF040)",
                                                      "LOG: Reading....", "LOG: Finished!(EE28)"}));
    const std::string file = ReadAll(dir.File("b.bin"));
    EXPECT_EQ(Bytes(file.begin(), file.end()), Pattern(8192));
}

TEST_F(FlashPty, UpgradeOfASmallImage) {
    const Bytes old = Pattern(512 * K);
    Start("SST39SF040", old);
    const Bytes image = Pattern(1000, 0x55555);
    testing::WriteAll(dir.File("i.bin"), std::string(image.begin(), image.end()));
    Run(dir.File("i.bin"), kFlashModeUpgrade);
    ASSERT_FALSE(report.lines.empty());
    EXPECT_EQ(report.lines.back(), "Finished!(0913)");
    const Bytes flash = player->FlashContent();
    EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 1000), image);
    EXPECT_EQ(Bytes(flash.begin() + 1000, flash.begin() + 1024), Bytes(24, 0xFF));
    EXPECT_EQ(Bytes(flash.end() - 256, flash.end()), Bytes(old.end() - 256, old.end()));
    EXPECT_EQ(player->FlashStats().erases, 1u);
    EXPECT_EQ(player->MalformedCount(), 0u);
}

// Paced at the line rate, the answers trickle in as over a real line, a few bytes at a time;
// the run still takes every byte, in order.
TEST_F(FlashPty, APacedBackupTakesEveryByte) {
    const Bytes flash = Pattern(512 * K);
    Start("SST39SF040", flash);
    player->SetPacing(true);
    Run(dir.File("b.bin") + ";4096:12288", kFlashModeBackup);
    ASSERT_FALSE(report.lines.empty());
    EXPECT_EQ(report.lines.back().rfind("LOG: Finished!(", 0), 0u) << report.lines.back();
    const std::string file = ReadAll(dir.File("b.bin"));
    EXPECT_EQ(Bytes(file.begin(), file.end()), Bytes(flash.begin() + 4096, flash.begin() + 12288));
}

// No time-out: a player that stops answering keeps the run waiting until the user cancels, and
// the cancel ends it at once.
TEST_F(FlashPty, ASilentPlayerKeepsTheBackupWaitingUntilTheCancel) {
    Start("SST39SF040", Pattern(512 * K));
    std::atomic<bool> silent{false};
    report.onProgress = [&](std::uint16_t) {
        if (report.progress.size() == 3) {
            player->SetSilent(true);
            silent = true;
        }
    };
    std::atomic<bool> ended{false};
    std::thread run([&] {
        Run(dir.File("b.bin"), kFlashModeBackup);
        ended = true;
    });
    ASSERT_TRUE(player->WaitUntil([&] { return silent.load(); }, std::chrono::seconds(30)));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(ended.load()) << "the run gave up by itself";
    terminate = true;
    run.join();
    EXPECT_NE(
        std::find(report.lines.begin(), report.lines.end(), "ERR: terminate upgrade/backup flash!"),
        report.lines.end());
    for (const std::string& line : report.lines) {
        EXPECT_EQ(line.find("Finished"), std::string::npos);
    }
}

TEST_F(FlashPty, AnUnpluggedAdapterEndsTheBackupWithOneLine) {
    Start("SST39SF040", Pattern(512 * K));
    report.onProgress = [&](std::uint16_t) {
        if (report.progress.size() == 10) {
            player->Unplug();
        }
    };
    Run(dir.File("b.bin"), kFlashModeBackup);
    ASSERT_GE(report.lines.size(), 2u);
    const std::string& failure = report.lines[report.lines.size() - 2];
    EXPECT_EQ(failure.rfind("ERR: serial port lost!", 0), 0u) << failure;
    EXPECT_EQ(report.lines.back(),
              "LOG: the blocks read so far (2304 bytes) are kept in " + dir.File("b.bin.part"));
    for (const std::string& line : report.lines) {
        EXPECT_EQ(line.find("Finished"), std::string::npos);
    }
    EXPECT_FALSE(terminate.load());
}

TEST_F(FlashPty, APortThatNeverOpenedEndsTheRunAtOnce) {
    Start("SST39SF040", Pattern(512 * K));
    driver->Disconnect();
    Run("identify", kFlashModeUpgrade);
    EXPECT_EQ(report.lines,
              (std::vector<std::string>{"LOG: Start to upgrade", "ERR: serial port lost!"}));
}

}  // namespace
}  // namespace vindle::test
