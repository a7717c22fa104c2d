// Runs a watch list of 30 locations at the fastest interval, the program as a user runs it:
// build/default/program/vindle in the extended mode ("vindle quenby") as a process of its own
// with its windows on the X server, the entries added and the refresh started and stopped by
// the register window's own controls (the program's step list, VINDLE_AUTOMATE), against the
// simulated player in a process of its own that paces every byte at the line rate
// (vindle-player --pacing). It prints the passes per second (from the program's autoread.txt),
// the CPU of the program's process (from /proc; the player's apart), its resident memory at the
// start and the end of the refresh, and how long its event loop stood still: the longest answer
// to a window manager's ping (_NET_WM_PING) sent to its main window every 20 ms during the
// refresh, answered from the user-interface thread (a frozen window would show there).
//
// usage: register_bench [seconds] [interval-ms]   (defaults 60 and 1; needs DISPLAY)
// VINDLE_BENCH_PROGRAM=PATH measures another build of the program in its place.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Processes.h"
#include "ProgramOutput.h"
#include "XWatch.h"

namespace {

using namespace vindle::bench;

struct Watch {
    int typeIndex;
    const char* address;
};

// The three live locations first, then a spread over the other spaces.
constexpr Watch kWatches[] = {
    {0, "FFF0"}, {3, "0"},    {4, "100"}, {0, "10"}, {1, "20"},  {2, "30"},  {5, "1000"},
    {6, "2000"}, {7, "3000"}, {8, "40"},  {9, "50"}, {10, "60"}, {11, "70"}, {12, "80"},
};
constexpr int kEntries = 30;
constexpr std::chrono::milliseconds kPingPeriod{20};

// The step list: the entries, the interval, the refresh for `seconds`, its stop.
std::string Steps(int seconds, const std::string& interval) {
    // The windows are shown and the start-up's link traffic is over after half a second.
    std::string steps = "wait 500; click register.chkARfsh; set register.eShowTime " + interval;
    for (int i = 0; i < kEntries; ++i) {
        const Watch& w = kWatches[i % std::size(kWatches)];
        steps += "; pick register.rgType " + std::to_string(w.typeIndex) + "; set register.eAddr " +
                 w.address + "; click register.btnAdd";
    }
    steps += "; set register.eAddr; click register.btnRefresh; wait " +
             std::to_string(seconds * 1000) + "; click register.btnRfStop; quit";
    return steps;
}

[[noreturn]] void Fail(const char* why) {
    throw std::runtime_error(why);
}

void Run(int seconds, const std::string& interval, const std::string& exe) {
    XWatch x;
    const WorkDir dir;
    const PlayerProcess player(PLAYER_EXE, dir, {"--pacing"});
    OutputLines out(dir.File("program-out"));
    std::vector<std::string> env = ProgramEnvironment(dir, player.Link());
    env.push_back("VINDLE_AUTOMATE=" + Steps(seconds, interval));
    // autoread.txt and vindle.log land in its directory.
    Process program({exe, "quenby"}, env, dir.Path(), dir.File("program-out"));
    const auto mapped = x.WaitForMap(program.Pid(), std::chrono::seconds(20));
    if (!mapped) {
        Fail("no window of the program was mapped");
    }
    if (!out.WaitFor("click register.btnRefresh", Clock::now() + std::chrono::seconds(30))) {
        Fail("the program did not start the refresh");
    }
    const long kbStart = ProcessResidentKb(program.Pid());
    const double cpuStart = ProcessCpuSeconds(program.Pid());
    const double playerCpuStart = ProcessCpuSeconds(player.Pid());
    const auto start = Clock::now();
    std::vector<double> pings;
    int lost = 0;
    const std::string stop = kSay + "click register.btnRfStop";
    const auto limit = start + std::chrono::seconds(seconds + 30);
    for (auto next = start;; next += kPingPeriod) {
        std::this_thread::sleep_until(next);
        std::string line;
        bool stopped = false;
        while (!stopped && !(line = out.Next(0)).empty()) {
            stopped = line == stop;
        }
        if (stopped) {
            break;
        }
        if (Clock::now() > limit || !program.Running()) {
            Fail("the program did not stop the refresh");
        }
        if (const auto ms = x.Ping(mapped->window, std::chrono::seconds(1))) {
            pings.push_back(*ms);
        } else {
            ++lost;
        }
        if (Clock::now() > next + kPingPeriod) {
            next = Clock::now();  // a slow answer delays the next ping, it does not bunch them
        }
    }
    const double elapsed = Milliseconds(Clock::now() - start) / 1000;
    const double cpu = ProcessCpuSeconds(program.Pid()) - cpuStart;
    const double playerCpu = ProcessCpuSeconds(player.Pid()) - playerCpuStart;
    const long kbEnd = ProcessResidentKb(program.Pid());
    if (!out.WaitFor("end", Clock::now() + std::chrono::seconds(10))) {
        Fail("the program did not end its steps");
    }

    // One value line per completed pass, between the header and the stop line.
    std::ifstream autoread(dir.File("autoread.txt"), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(autoread)),
                              std::istreambuf_iterator<char>());
    long lines = 0;
    for (std::size_t at = written.find("\r\n"); at != std::string::npos;
         at = written.find("\r\n", at + 2)) {
        ++lines;
    }
    const long passes = std::max<long>(0, lines - 3);

    std::printf(
        "watch list: %d entries, interval %s ms, %.1f s; the program (%s quenby) and the paced "
        "player each in its own process\n",
        kEntries, interval.c_str(), elapsed, exe.c_str());
    std::printf("passes: %ld = %.2f per second (%.1f reads per second)\n", passes, passes / elapsed,
                passes * kEntries / elapsed);
    std::printf(
        "CPU of the program's process: %.2f s = %.1f %% of a core (the simulated player apart: "
        "%.1f %%)\n",
        cpu, 100.0 * cpu / elapsed, 100.0 * playerCpu / elapsed);
    std::printf("memory (resident): %ld kB at start, %ld kB at end\n", kbStart, kbEnd);
    std::printf(
        "longest pause of the event loop, as the window manager's ping every %lld ms saw it: "
        "%.2f ms (p50 %.2f, p99 %.2f; %d of %zu unanswered within 1 s)\n",
        static_cast<long long>(kPingPeriod.count()), Percentile(pings, 1.0), Percentile(pings, 0.5),
        Percentile(pings, 0.99), lost, pings.size() + lost);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const std::string interval = argc > 2 ? argv[2] : "1";
    const char* other = std::getenv("VINDLE_BENCH_PROGRAM");
    try {
        // The processes end with Run's scope, also when it fails.
        Run(seconds, interval, other != nullptr ? other : VINDLE_EXE);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "register_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
