// The log window under a continuous flood of print messages at the full line rate, as a user
// meets it: the program in its own process on the X server, the simulated player flooding in
// another. For "save log to file" down and up, and for a bare Qt program that shows the same
// flood read from the pty in a QPlainTextEdit (the floor), it prints
// - the CPU share of that process alone (from /proc, the player not counted),
// - how fast its event loop answers an X round trip during the flood: a window manager's ping
//   (_NET_WM_PING) sent to its main window every 20 ms, answered from the user-interface
//   thread, timed from the request to the answer (p50, p99, max),
// - the flood rate the player achieved beside the line rate, and the growth of vindle.log.
// Runs are interleaved; the figures of each mode are the medians over the rounds.
//
// usage: logwindow_bench [seconds-per-run] [rounds]   (defaults 30 and 3; needs DISPLAY)
// VINDLE_BENCH_PROGRAM and VINDLE_BENCH_LOG_UP_PROGRAM measure other builds in their place.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Processes.h"
#include "XWatch.h"

namespace {

using namespace vindle::bench;

constexpr double kLineRate = 115200 / 10.0;  // bytes per second: 8 data bits, start and stop
constexpr std::chrono::seconds kWarmUp{3};   // the log fills to its full length first
constexpr std::chrono::milliseconds kPingPeriod{20};

struct Mode {
    const char* name;
    const char* exe;
    bool floor;
};

struct Figures {
    double cpuPercent = 0;
    double p50 = 0, p99 = 0, max = 0;
    int lostPings = 0;
    double floodBytesPerSecond = 0;
    double logMegabytesPerSecond = 0;
    long residentKb = 0;
};

long long FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

Figures RunOnce(XWatch& x, const Mode& mode, int seconds) {
    WorkDir dir;
    PlayerProcess player(PLAYER_EXE, dir, true);
    std::vector<std::string> argv = {mode.exe};
    if (mode.floor) {
        argv.push_back(player.Link());
    }
    Process program(argv, ProgramEnvironment(dir, player.Link()), dir.Path());
    const auto mapped = x.WaitForMap(program.Pid(), std::chrono::seconds(20));
    if (!mapped) {
        std::fprintf(stderr, "%s: no window mapped\n", mode.exe);
        std::exit(1);
    }
    std::this_thread::sleep_for(kWarmUp);

    const std::string log = dir.File("vindle.log");
    const double cpu0 = ProcessCpuSeconds(program.Pid());
    const long long wire0 = ProcessWrittenBytes(player.Pid());
    const long long log0 = FileSize(log);
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    std::vector<double> pings;
    Figures f;
    for (auto next = start; Clock::now() < end; next += kPingPeriod) {
        std::this_thread::sleep_until(next);
        if (const auto ms = x.Ping(mapped->window, std::chrono::seconds(1))) {
            pings.push_back(*ms);
        } else {
            ++f.lostPings;
        }
        if (Clock::now() > next + kPingPeriod) {
            next = Clock::now();  // a slow answer delays the next ping, it does not bunch them
        }
    }
    const double wall = Milliseconds(Clock::now() - start) / 1000;
    f.cpuPercent = 100 * (ProcessCpuSeconds(program.Pid()) - cpu0) / wall;
    f.floodBytesPerSecond = static_cast<double>(ProcessWrittenBytes(player.Pid()) - wire0) / wall;
    f.logMegabytesPerSecond = static_cast<double>(FileSize(log) - log0) / 1e6 / wall;
    f.residentKb = ProcessResidentKb(program.Pid());
    f.p50 = Percentile(pings, 0.5);
    f.p99 = Percentile(pings, 0.99);
    f.max = Percentile(pings, 1.0);
    if (!program.Running()) {
        std::fprintf(stderr, "%s ended during the flood\n", mode.exe);
        std::exit(1);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const auto program = [](const char* variable, const char* built) {
        const char* other = std::getenv(variable);
        return other != nullptr ? other : built;
    };
    const Mode modes[] = {
        {"vindle, save log to file down", program("VINDLE_BENCH_PROGRAM", VINDLE_EXE), false},
        {"vindle, save log to file up", program("VINDLE_BENCH_LOG_UP_PROGRAM", LOG_UP_EXE), false},
        {"floor: bare Qt QPlainTextEdit", FLOOR_EXE, true},
    };
    constexpr int kModes = static_cast<int>(std::size(modes));
    XWatch x;
    std::vector<std::vector<Figures>> figures(kModes);
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < kModes; ++turn) {
            const int m = (round + turn) % kModes;
            figures[m].push_back(RunOnce(x, modes[m], seconds));
        }
    }

    std::printf(
        "print flood at 115200 baud (line rate %.0f bytes/s), %d interleaved rounds of %d s, "
        "medians:\n",
        kLineRate, rounds, seconds);
    std::printf("%-31s %7s %8s %8s %8s %6s %13s %9s %8s\n", "", "CPU %", "ping p50", "p99", "max",
                "lost", "flood B/s", "log MB/s", "RSS MB");
    for (int m = 0; m < kModes; ++m) {
        const auto median = [&](auto member) {
            std::vector<double> values;
            for (const Figures& f : figures[m]) {
                values.push_back(static_cast<double>(f.*member));
            }
            return Median(values);
        };
        const double flood = median(&Figures::floodBytesPerSecond);
        std::printf("%-31s %7.2f %8.2f %8.2f %8.2f %6.0f %6.0f (%3.0f%%) %9.2f %8.1f\n",
                    modes[m].name, median(&Figures::cpuPercent), median(&Figures::p50),
                    median(&Figures::p99), median(&Figures::max), median(&Figures::lostPings),
                    flood, 100 * flood / kLineRate, median(&Figures::logMegabytesPerSecond),
                    median(&Figures::residentKb) / 1024);
    }
    std::printf("ping in ms; target: both vindle modes' CPU at or below the floor's\n");
    return 0;
}
