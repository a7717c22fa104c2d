// Start-up as a user meets it: from exec of the program to its main window mapped on the X
// server, with COM 1 connected to the simulated player in a process of its own, in interleaved
// runs beside a bare Qt program showing an empty main window (the anchor) and the same program
// showing one line of text (what the first use of the fonts costs any window with text); the
// resident memory of each at that moment. Then the CPU that the program's process alone uses while
// it idles with the poll timer running.
//
// usage: app_bench [runs] [idle-seconds]   (defaults 11 and 30; needs DISPLAY, see run.sh)
// VINDLE_BENCH_PROGRAM=PATH measures another build of the program in its place.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Processes.h"
#include "XWatch.h"

namespace {

using namespace vindle::bench;

struct Start {
    double ms;
    double cpuMs;
    long residentKb;
    std::string title;
};

Start StartOnce(vindle::bench::XWatch& x, const std::vector<std::string>& argv, bool withPlayer) {
    WorkDir dir;
    std::optional<PlayerProcess> player;
    if (withPlayer) {
        player.emplace(PLAYER_EXE, dir, false);
    }
    const auto env = ProgramEnvironment(dir, withPlayer ? player->Link() : std::string());
    const auto start = Clock::now();
    Process program(argv, env, dir.Path());
    const auto mapped = x.WaitForMap(program.Pid(), std::chrono::seconds(20));
    if (!mapped) {
        std::fprintf(stderr, "%s: no window mapped\n", argv[0].c_str());
        std::exit(1);
    }
    return {Milliseconds(mapped->when - start), ProcessCpuMs(program.Pid()),
            ProcessResidentKb(program.Pid()), x.Title(mapped->window)};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 11;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 30;
    const char* vindleExe = std::getenv("VINDLE_BENCH_PROGRAM");
    if (vindleExe == nullptr) {
        vindleExe = VINDLE_EXE;
    }
    XWatch x;

    struct Contender {
        std::vector<std::string> argv;
        bool withPlayer;
        std::vector<double> ms, cpu, kb;
        std::string title;
    };
    Contender contenders[] = {{{BARE_EXE}, false, {}, {}, {}, {}},
                              {{BARE_EXE, "--text"}, false, {}, {}, {}, {}},
                              {{vindleExe}, true, {}, {}, {}, {}}};
    constexpr int kCount = 3;
    // One unmeasured start of each first, so that all find their files in the page cache.
    for (const auto& c : contenders) {
        StartOnce(x, c.argv, c.withPlayer);
    }
    for (int run = 0; run < runs; ++run) {
        for (int turn = 0; turn < kCount; ++turn) {
            Contender& c = contenders[(run + turn) % kCount];  // each run begins with the next
            const Start s = StartOnce(x, c.argv, c.withPlayer);
            c.ms.push_back(s.ms);
            c.cpu.push_back(s.cpuMs);
            c.kb.push_back(static_cast<double>(s.residentKb));
            c.title = s.title;
        }
    }
    const Contender& bare = contenders[0];
    const Contender& text = contenders[1];
    const Contender& vindle = contenders[2];
    std::printf("start-up, exec to the main window mapped on the X server, %d interleaved runs:\n",
                runs);
    std::printf(
        "  bare Qt window (empty QMainWindow): median %6.1f ms (%5.1f ms CPU), resident %6.1f MB\n",
        Median(bare.ms), Median(bare.cpu), Median(bare.kb) / 1024);
    std::printf(
        "  bare Qt window with one line of text: median %6.1f ms (%5.1f ms CPU), resident %6.1f "
        "MB\n",
        Median(text.ms), Median(text.cpu), Median(text.kb) / 1024);
    std::printf("  vindle (\"%s\"): median %6.1f ms (%5.1f ms CPU), resident %6.1f MB\n",
                vindle.title.c_str(), Median(vindle.ms), Median(vindle.cpu),
                Median(vindle.kb) / 1024);
    std::printf("  ratio %.2f (target <= 1.5), CPU ratio %.2f, memory ratio %.2f\n",
                Median(vindle.ms) / Median(bare.ms), Median(vindle.cpu) / Median(bare.cpu),
                Median(vindle.kb) / Median(bare.kb));
    std::printf("  against the window with text: ratio %.2f, CPU ratio %.2f\n",
                Median(vindle.ms) / Median(text.ms), Median(vindle.cpu) / Median(text.cpu));
    std::fflush(stdout);

    if (idleSeconds <= 0) {
        return 0;
    }
    WorkDir dir;
    PlayerProcess player(PLAYER_EXE, dir, false);
    Process program({vindleExe}, ProgramEnvironment(dir, player.Link()), dir.Path());
    if (!x.WaitForMap(program.Pid(), std::chrono::seconds(20))) {
        std::fprintf(stderr, "vindle: no window mapped\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up's own work settles
    const double cpu0 = ProcessCpuSeconds(program.Pid());
    const double playerCpu0 = ProcessCpuSeconds(player.Pid());
    const auto wall0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const double wall = Milliseconds(Clock::now() - wall0) / 1000;
    const double cpu = ProcessCpuSeconds(program.Pid()) - cpu0;
    const double playerCpu = ProcessCpuSeconds(player.Pid()) - playerCpu0;
    std::printf(
        "idle with the poll timer, the program's process alone: %.2f s CPU in %.1f s = %.2f %% "
        "of a core (target < 1 %%); the simulated player used %.2f %% apart\n",
        cpu, wall, 100 * cpu / wall, 100 * playerCpu / wall);
    return 0;
}
