// A 2 MB backup and a 2 MB upgrade of a random image, Verify on, against the simulated player
// in a process of its own (Am29LV160DB), once paced at the line rate of 115200 baud and once
// unpaced. The run body is the worker's (RunFlash over the real serial driver) on a thread of
// its own, with the program's own pauses. Prints the run time against the wire time of the
// bytes exchanged, and the CPU the run's thread and this whole process used.
//
// usage: flash_bench [paced|unpaced|both] [size-KB]   (defaults: both, 2048)

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "BenchPort.h"
#include "CommPortDriver.h"
#include "FlashRun.h"
#include "Processes.h"

namespace {

using namespace vindle;
using namespace vindle::bench;

constexpr double kBaud = 115200;
constexpr double kBitsPerByte = 10;  // start, 8 data, stop

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double SelfCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto s = [](const timeval& v) {
        return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) / 1e6;
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Outcome {
    double seconds = 0;
    double threadCpu = 0;
    double processCpu = 0;
    double playerCpu = 0;
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    int eraseCalls = 0;
    std::string lastLine;
    std::vector<std::string> failures;
};

Outcome Run(const std::string& link, pid_t player, std::uint8_t mode, const std::string& name) {
    TCommPortDriver driver([&](int) { return link; });
    driver.SetBaudRate(br115200);
    if (!driver.Connect()) {
        throw std::runtime_error("cannot open " + link + ": " + driver.LastError());
    }
    CountingPort port(driver);
    KeptReport report;
    std::atomic<bool> terminate{false};
    FlashSession session;
    FlashParams params;
    params.Mode = mode;
    params.FlashFileName = name;
    Outcome out;
    const double playerBefore = ProcessCpuSeconds(player);
    const double processBefore = SelfCpuSeconds();
    const auto start = Clock::now();
    std::thread worker([&] {
        const double before = ThreadCpuSeconds();
        RunFlash(params, port, report, terminate, session);
        out.threadCpu = ThreadCpuSeconds() - before;
    });
    worker.join();
    out.seconds = Milliseconds(Clock::now() - start) / 1000;
    out.processCpu = SelfCpuSeconds() - processBefore;
    out.playerCpu = ProcessCpuSeconds(player) - playerBefore;
    out.sent = port.sent;
    out.received = port.received;
    const auto lines = report.Lines();
    out.lastLine = lines.empty() ? "" : lines.back();
    for (const auto& line : lines) {
        if (line.rfind("LOG", 0) != 0 && line.rfind("Finished", 0) != 0)
            out.failures.push_back(line);
    }
    out.eraseCalls = static_cast<int>(std::count(lines.begin(), lines.end(), "LOG: Erasing...."));
    return out;
}

void Print(const char* what, const Outcome& o) {
    const double wireMax = static_cast<double>(std::max(o.sent, o.received)) * kBitsPerByte / kBaud;
    const double wireSum = static_cast<double>(o.sent + o.received) * kBitsPerByte / kBaud;
    // The program's fixed pauses: 5000 ms after each erase command, 100 ms after each erase
    // call of an upgrade.
    const double pauses = o.eraseCalls * 5.1;
    std::printf("%s\n", what);
    std::printf("  last line                 %s\n", o.lastLine.c_str());
    for (const auto& line : o.failures)
        std::printf("  line                      %s\n", line.c_str());
    std::printf("  run time                  %.2f s (%.2f s without %d erase pause(s))\n",
                o.seconds, o.seconds - pauses, o.eraseCalls);
    std::printf("  bytes sent / received     %llu / %llu\n",
                static_cast<unsigned long long>(o.sent),
                static_cast<unsigned long long>(o.received));
    std::printf("  wire time, busier line    %.2f s   run/wire %.3f (without pauses %.3f)\n",
                wireMax, o.seconds / wireMax, (o.seconds - pauses) / wireMax);
    std::printf("  wire time, both in turn   %.2f s   run/wire %.3f (without pauses %.3f)\n",
                wireSum, o.seconds / wireSum, (o.seconds - pauses) / wireSum);
    std::printf("  run's thread CPU          %.2f s = %.2f %% of a core\n", o.threadCpu,
                100 * o.threadCpu / o.seconds);
    std::printf("  this process CPU          %.2f s = %.2f %% of a core\n", o.processCpu,
                100 * o.processCpu / o.seconds);
    std::printf("  player process CPU        %.2f s\n", o.playerCpu);
    const double blocks = static_cast<double>(std::max(o.sent, o.received)) / 256;
    std::printf("  time per 256-byte block   %.3f ms\n", 1000 * (o.seconds - pauses) / blocks);
    std::fflush(stdout);
}

void Scenario(bool paced, std::size_t size) {
    const WorkDir dir;
    const auto flash = RandomBytes(size, 1);
    // The upgrade keeps the chip's last page, so the image leaves it blank: a random last
    // block would be programmed over the kept page and fail its verify.
    auto image = RandomBytes(size, 2);
    std::fill(image.end() - 256, image.end(), 0xFF);
    WriteFile(dir.File("flash.bin"), flash);
    WriteFile(dir.File("image.bin"), image);
    const std::string link = dir.File("player-link");
    std::vector<std::string> argv = {
        PLAYER_EXE, "--link", link, "--chip", "Am29LV160DB", "--flash", dir.File("flash.bin")};
    if (paced)
        argv.emplace_back("--pacing");
    Process player(argv, {}, dir.Path(), dir.File("player-out.txt"));
    if (!WaitForPath(link, std::chrono::seconds(5))) {
        throw std::runtime_error("the simulated player did not start");
    }
    const char* how = paced ? "paced at 115200 baud" : "unpaced";
    const std::string kb = std::to_string(size / 1024) + " KB";

    const Outcome backup = Run(link, player.Pid(), kFlashModeBackup, dir.File("backup.bin"));
    Print(("backup of " + kb + ", " + how).c_str(), backup);
    const auto saved = ReadFile(dir.File("backup.bin"));
    std::printf("  file equal to the flash   %s\n",
                saved.size() >= size && std::equal(flash.begin(), flash.end(), saved.begin())
                    ? "yes"
                    : "NO");

    const Outcome upgrade = Run(link, player.Pid(), kFlashModeUpgrade, dir.File("image.bin"));
    Print(("upgrade of " + kb + " (random image, Verify on), " + how).c_str(), upgrade);
    if (!paced) {
        // Read back to check: everything but the chip's last page, which the upgrade keeps.
        Run(link, player.Pid(), kFlashModeBackup, dir.File("after.bin"));
        const auto after = ReadFile(dir.File("after.bin"));
        const std::size_t checked = std::min(size, after.size() >= 256 ? after.size() - 256 : 0);
        std::printf("  flash equal to the image  %s (first %zu bytes)\n",
                    std::equal(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(checked),
                               after.begin())
                        ? "yes"
                        : "NO",
                    checked);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string which = argc > 1 ? argv[1] : "both";
    const std::size_t size = (argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 2048) * 1024;
    try {
        if (which == "unpaced" || which == "both")
            Scenario(false, size);
        if (which == "paced" || which == "both")
            Scenario(true, size);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "flash_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
