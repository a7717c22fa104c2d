// The two-stage upgrade against the simulated player. In-process without pacing, a 2 MB image:
// what each stage puts on the wire, the time that takes at 115200 baud (10 bits a byte, the run
// waiting for each answer), and the time the run itself took. On the paced pty with the real
// serial driver, a 64 KB image: each stage's time against the wire time of its bytes (stage 2
// is frame and reply, so the two should nearly agree). Stage 2 talks to a small 8051 program
// on the simulator's core that answers every frame as the loader does, programming nothing.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Chip.h"
#include "CommPortDriver.h"
#include "CommPortFlashPort.h"
#include "FlashChip.h"
#include "FlashPersonalities.h"
#include "FlashPort.h"
#include "FlashReport.h"
#include "FlashRun.h"
#include "Player.h"
#include "ReplyingProgram.h"

namespace {

using namespace vindle;
using Clock = std::chrono::steady_clock;

class ChipPort final : public FlashPort {
public:
    explicit ChipPort(sim::FlashBus& flash) : chip_(&flash) {}
    unsigned SendData(const void* data, unsigned count) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        sent += count;
        sim::ChipOutput out;
        chip_.Receive(std::span(bytes, count), out);
        Take(out);
        return count;
    }
    int CountRX() override {
        if (rx_.empty() && chip_.LoaderRunning() && chip_.Loader().Busy()) {
            sim::ChipOutput out;
            chip_.RunLoader(out);
            Take(out);
        }
        return static_cast<int>(rx_.size());
    }
    bool ReadByte(std::uint8_t& byte) override {
        if (rx_.empty()) {
            return false;
        }
        byte = rx_.front();
        rx_.pop_front();
        return true;
    }
    unsigned ReadData(void* buffer, unsigned max) override {
        auto* out = static_cast<std::uint8_t*>(buffer);
        unsigned n = 0;
        while (n < max && ReadByte(out[n])) {
            ++n;
        }
        return n;
    }
    void FlushBuffers() override { rx_.clear(); }
    bool Gone() const override { return false; }
    std::string GoneReason() const override { return {}; }
    sim::Chip& Chip() { return chip_; }

    std::uint64_t sent = 0;
    std::uint64_t received = 0;

private:
    void Take(const sim::ChipOutput& out) {
        received += out.reply.size();
        rx_.insert(rx_.end(), out.reply.begin(), out.reply.end());
    }
    sim::Chip chip_;
    std::deque<std::uint8_t> rx_;
};

// Marks the moment of the restart, restarts the simulated player and resets the link.
class BenchReport final : public FlashReport {
public:
    explicit BenchReport(ChipPort& port) : port_(port) {}
    void AddLog(const std::string& line) override { last = line; }
    void ReportProgress(std::uint16_t) override {}
    void AskRestartPlayer(std::string_view) override {
        restartAt = Clock::now();
        sentAtRestart = port_.sent;
        receivedAtRestart = port_.received;
        port_.Chip().Restart();
    }
    void ResetLinkForLoader() override {
        const std::uint8_t pairs[] = {0x00, 0x13, 0x01, 0x00};
        port_.SendData(pairs, sizeof pairs);
    }

    std::string last;
    Clock::time_point restartAt;
    std::uint64_t sentAtRestart = 0;
    std::uint64_t receivedAtRestart = 0;

private:
    ChipPort& port_;
};

double WireSeconds(std::uint64_t bytes) {
    return static_cast<double>(bytes) * 10.0 / 115200.0;
}

// Counts what crosses the real port and marks the restart, which it hands to the player.
class PacedReport final : public FlashReport {
public:
    PacedReport(sim::Player& player, FlashPort& port) : player_(player), port_(port) {}
    void AddLog(const std::string& line) override { last = line; }
    void ReportProgress(std::uint16_t) override {}
    void AskRestartPlayer(std::string_view) override {
        restartAt = Clock::now();
        player_.Restart();
    }
    void ResetLinkForLoader() override {
        const std::uint8_t pairs[] = {0x00, 0x13, 0x01, 0x00};
        port_.SendData(pairs, sizeof pairs);
    }
    std::string last;
    Clock::time_point restartAt;

private:
    sim::Player& player_;
    FlashPort& port_;
};

// The same on the paced pty with the real serial driver, for a 64 KB image: the time of each
// stage against the wire time of the bytes the player received and sent in it.
bool PacedRun() {
    sim::PlayerOptions options;
    options.chip = "SST39SF040";
    options.pacing = true;
    sim::Player player(options);
    TCommPortDriver driver([&](int) { return player.SlavePath(); });
    if (!driver.Connect()) {
        std::printf("paced: cannot open the pty: %s\n", driver.LastError().c_str());
        return false;
    }
    CommPortFlashPort port(driver);
    PacedReport report(player, port);

    const std::filesystem::path image =
        std::filesystem::temp_directory_path() / "vindle-two-stage-bench-paced.bin";
    {
        std::ofstream out(image, std::ios::binary);
        std::vector<char> bytes(64 * 1024);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    FlashParams params;
    params.SwMode = true;
    params.FlashFileName = image.string();
    std::atomic<bool> terminate{false};
    FlashSession session;
    const auto start = Clock::now();
    RunFlash(params, port, report, terminate, session, FlashTimings{}, test::ReplyingProgram());
    const auto end = Clock::now();
    std::filesystem::remove(image);

    const std::uint64_t tx = player.WireBytes().size(), rx = player.SentBytes().size();
    const double stage1 = std::chrono::duration<double>(report.restartAt - start).count();
    const double stage2 = std::chrono::duration<double>(end - report.restartAt).count();
    // Stage 2's bytes: the link reset's pairs, the head and 256 frames as monitor commands;
    // the greeting, four step replies and 256 frame replies.
    const std::uint64_t tx2 = 4 + 12 + 256 * 512, rx2 = 6 * (1 + 4 + 256);
    std::printf("\npaced pty at 115200, 64 KB image, the answering program as loader\n");
    std::printf("last line: %s\n", report.last.c_str());
    std::printf("stage 1: took %.2f s, wire time of its %llu + %llu bytes %.2f s\n", stage1,
                static_cast<unsigned long long>(tx - tx2),
                static_cast<unsigned long long>(rx - rx2), WireSeconds(tx - tx2 + rx - rx2));
    std::printf("stage 2: took %.2f s, wire time of its %llu + %llu bytes %.2f s, ratio %.3f\n",
                stage2, static_cast<unsigned long long>(tx2), static_cast<unsigned long long>(rx2),
                WireSeconds(tx2 + rx2), stage2 / WireSeconds(tx2 + rx2));
    return report.last == "7264Finish";
}

}  // namespace

int main() {
    const sim::FlashPersonality* part = sim::FindFlashPersonality("Am29LV160DB");
    sim::FlashChip chip(*part, {});
    ChipPort port(chip);
    BenchReport report(port);

    const std::filesystem::path image =
        std::filesystem::temp_directory_path() / "vindle-two-stage-bench.bin";
    {
        std::ofstream out(image, std::ios::binary);
        std::vector<char> bytes(2 * 1024 * 1024);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // A loader of 62,599 bytes: the answering program, then filler that is programmed too.
    std::vector<std::uint8_t> loader = test::ReplyingProgram();
    loader.resize(62599, 0x5A);

    FlashParams params;
    params.SwMode = true;
    params.FlashFileName = image.string();
    std::atomic<bool> terminate{false};
    FlashSession session;
    FlashTimings timings;
    timings.loaderReplyGap = std::chrono::milliseconds(0);

    const auto start = Clock::now();
    RunFlash(params, port, report, terminate, session, timings, loader);
    const auto end = Clock::now();
    std::filesystem::remove(image);

    const double stage1 = std::chrono::duration<double>(report.restartAt - start).count();
    const double stage2 = std::chrono::duration<double>(end - report.restartAt).count();
    const std::uint64_t tx1 = report.sentAtRestart, rx1 = report.receivedAtRestart;
    const std::uint64_t tx2 = port.sent - tx1, rx2 = port.received - rx1;
    std::printf("two-stage upgrade, 2 MB image on Am29LV160DB, 62,599-byte loader, in-process\n");
    std::printf("last line: %s\n", report.last.c_str());
    std::printf(
        "stage 1: %llu bytes sent, %llu received, wire time %.1f s at 115200; took %.2f s\n",
        static_cast<unsigned long long>(tx1), static_cast<unsigned long long>(rx1),
        WireSeconds(tx1 + rx1), stage1);
    std::printf(
        "stage 2: %llu bytes sent, %llu received, wire time %.1f s at 115200; took %.2f s\n",
        static_cast<unsigned long long>(tx2), static_cast<unsigned long long>(rx2),
        WireSeconds(tx2 + rx2), stage2);
    std::printf(
        "stage 2 bytes on the wire per image byte: %.3f (2 of them the \"P\" and the byte)\n",
        static_cast<double>(tx2 + rx2) / (2.0 * 1024 * 1024));
    const bool inProcessDone = report.last == "7264Finish";
    return PacedRun() && inProcessDone ? 0 : 1;
}
