// Upgrades of random images with one fault on the line at a random place, Verify on: a byte
// dropped or corrupted in either direction, or the player's bytes delayed for a while. The
// simulated player runs in this process (unpaced, over its pty) and the run body over the real
// serial driver. A run that waits for a byte that never comes is cancelled as a user would
// cancel it (after half a second without a byte). Every run must end either with "Finished"
// and the flash equal to the image with the chip's last page intact, or with an error line;
// prints the counts. A silent corruption ("Finished" with a wrong flash) must never happen.
//
// usage: flash_fault_bench [runs] [seed]   (defaults 1000 and 1)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "BenchPort.h"
#include "CommPortDriver.h"
#include "FlashRun.h"
#include "Player.h"
#include "Processes.h"

namespace {

using namespace vindle;
using namespace vindle::bench;

constexpr std::size_t kChip = 512 * 1024;  // SST39SF040
enum class Fault { DropToPlayer, CorruptToPlayer, DropToPc, CorruptToPc, Delay, Count };
const char* kFaultNames[] = {"drop to player", "corrupt to player", "drop to PC", "corrupt to PC",
                             "delay"};

struct Tally {
    int finishedGood = 0;
    int errorLine = 0;
    int cancelledWaiting = 0;  // among errorLine: ended by the cancel after a silent wait
    int silentCorruption = 0;
    int neither = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
    std::mt19937 random(seed);
    const WorkDir dir;
    Tally total;
    Tally byFault[static_cast<int>(Fault::Count)];
    const auto start = Clock::now();
    for (int run = 0; run < runs; ++run) {
        const std::size_t size = 1024 + random() % (24 * 1024);
        std::vector<std::uint8_t> image(size);
        for (auto& b : image) b = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> old(kChip);
        for (auto& b : old) b = static_cast<std::uint8_t>(random());
        const std::string imagePath = dir.File("image.bin");
        {
            std::FILE* f = std::fopen(imagePath.c_str(), "wb");
            std::fwrite(image.data(), 1, image.size(), f);
            std::fclose(f);
        }
        sim::PlayerOptions options;
        options.chip = "SST39SF040";
        options.flash = old;
        sim::Player player(options);
        TCommPortDriver driver([&](int) { return player.SlavePath(); });
        if (!driver.Connect()) {
            std::fprintf(stderr, "cannot open the pty\n");
            return 1;
        }
        CountingPort port(driver);
        KeptReport report;
        std::atomic<bool> terminate{false};
        FlashSession session;
        FlashParams params;
        params.Mode = kFlashModeUpgrade;
        params.Verify = true;
        params.FlashFileName = imagePath;
        const FlashTimings timings{std::chrono::milliseconds(0), std::chrono::milliseconds(0)};

        // The fault, at a random byte of the run (a run moves about three bytes per image byte).
        const auto fault = static_cast<Fault>(random() % static_cast<unsigned>(Fault::Count));
        const std::size_t at = random() % (3 * size + 200);
        const auto mask = static_cast<std::uint8_t>(1u << (random() % 8));
        std::atomic<bool> delayed{false};
        switch (fault) {
            case Fault::DropToPlayer:
                player.DropIncoming(at);
                break;
            case Fault::CorruptToPlayer:
                player.CorruptIncoming(at, mask);
                break;
            case Fault::DropToPc:
                player.DropOutgoing(at);
                break;
            case Fault::CorruptToPc:
                player.CorruptOutgoing(at, mask);
                break;
            case Fault::Delay:
            case Fault::Count:
                break;
        }
        std::atomic<bool> done{false};
        std::thread worker([&] {
            RunFlash(params, port, report, terminate, session, timings);
            done = true;
        });
        // The delay: from a random moment, the player's bytes come 30 ms late for 100 ms.
        const auto delayAt = std::chrono::microseconds(random() % 200000);
        const auto begun = Clock::now();
        port.lastReceiveNs = Clock::now().time_since_epoch().count();
        bool delaying = false;
        bool cancelled = false;
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = Clock::now();
            if (fault == Fault::Delay && !delaying && now - begun > delayAt) {
                delaying = true;
                player.DelayOutgoing(std::chrono::milliseconds(30));
            }
            if (delaying && now - begun > delayAt + std::chrono::milliseconds(100)) {
                player.DelayOutgoing(std::chrono::milliseconds(0));
            }
            const std::int64_t quietNs = now.time_since_epoch().count() - port.lastReceiveNs.load();
            if (!cancelled && quietNs > 500'000'000) {
                cancelled = true;
                terminate = true;
            }
        }
        worker.join();
        const auto lines = report.Lines();
        bool errorLine = false;
        bool finished = false;
        for (const auto& line : lines) {
            if (line.rfind("ERR: ", 0) == 0)
                errorLine = true;
            if (line.rfind("Finished", 0) == 0)
                finished = true;
        }
        Tally& t = byFault[static_cast<int>(fault)];
        if (finished && !errorLine) {
            const auto flash = player.FlashContent();
            const std::size_t blocks = (size + 255) / 256 * 256;
            bool good = std::equal(image.begin(), image.end(), flash.begin());
            for (std::size_t i = size; i < blocks && good; ++i) good = flash[i] == 0xFF;
            for (std::size_t i = blocks; i < kChip - 256 && good; ++i) good = flash[i] == 0xFF;
            good = good && std::equal(old.end() - 256, old.end(), flash.end() - 256);
            (good ? t.finishedGood : t.silentCorruption)++;
            (good ? total.finishedGood : total.silentCorruption)++;
            if (!good) {
                std::vector<std::uint8_t> expected(kChip, 0xFF);
                std::copy(image.begin(), image.end(), expected.begin());
                std::copy(old.end() - 256, old.end(), expected.end() - 256);
                const auto differ = std::mismatch(flash.begin(), flash.end(), expected.begin());
                const auto offset = static_cast<std::size_t>(differ.first - flash.begin());
                std::printf(
                    "run %d (%s at byte %zu, mask %02X): Finished but the flash differs "
                    "from offset 0x%zX%s\n",
                    run, kFaultNames[static_cast<int>(fault)], at, mask, offset,
                    offset >= kChip - 256 ? " (the kept last page)" : "");
            }
        } else if (errorLine) {
            t.errorLine++;
            total.errorLine++;
            if (cancelled) {
                t.cancelledWaiting++;
                total.cancelledWaiting++;
            }
        } else {
            t.neither++;
            total.neither++;
            std::printf("run %d (%s at %zu): neither Finished nor an error line: %s\n", run,
                        kFaultNames[static_cast<int>(fault)], at,
                        lines.empty() ? "(no line)" : lines.back().c_str());
        }
    }
    const double seconds = Milliseconds(Clock::now() - start) / 1000;
    std::printf("fault-injection upgrades: %d runs in %.1f s (seed %u), Verify on\n", runs, seconds,
                seed);
    std::printf("  %-18s %9s %11s %19s %17s %8s\n", "fault", "Finished", "error line",
                "(of them cancelled)", "silent corruption", "neither");
    for (int f = 0; f < static_cast<int>(Fault::Count); ++f) {
        const Tally& t = byFault[f];
        std::printf("  %-18s %9d %11d %19d %17d %8d\n", kFaultNames[f], t.finishedGood, t.errorLine,
                    t.cancelledWaiting, t.silentCorruption, t.neither);
    }
    std::printf("  %-18s %9d %11d %19d %17d %8d\n", "all", total.finishedGood, total.errorLine,
                total.cancelledWaiting, total.silentCorruption, total.neither);
    return total.silentCorruption == 0 && total.neither == 0 ? 0 : 1;
}
