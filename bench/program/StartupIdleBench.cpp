// Start-up as a user meets it: from exec of the program to its main window mapped on the X
// server, with COM 1 connected to the simulated player in a process of its own, in interleaved
// runs beside a bare Qt program showing an empty main window and the same program showing one
// line of text (the anchor: what the first use of the fonts costs any window with text). For
// each, its resident memory when mapped and once start-up has settled (2 s later, the first
// drawing done), and of that the window's pixels shared with the X server. Then, where
// valgrind is installed, the instructions from exec to the map request counted by callgrind,
// which do not depend on what else the machine is doing. Last, the CPU that the program's
// process alone uses while it idles with the poll timer running.
//
// usage: program_bench [runs] [idle-seconds]   (defaults 11 and 30; needs DISPLAY, see run.sh)
// VINDLE_BENCH_PROGRAM=PATH measures another build of the program in its place.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Processes.h"
#include "XWatch.h"

namespace {

using namespace vindle::bench;

constexpr std::chrono::seconds kSettle{2};
constexpr double kTimeTarget = 1.3;    // exec to mapped, times the one-line window
constexpr double kMemoryTarget = 1.2;  // resident after start, times the one-line window

struct Start {
    double ms;
    double cpuMs;
    long residentKb;
    long settledKb;
    long pixelsKb;
    std::string title;
};

// Resident memory of the process's mappings shared with the X server: its windows' pixels
// (MIT-SHM segments).
long SharedImageKb(pid_t pid) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool image = false;
    long kb = 0;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first.find('-') != std::string::npos && first.find(':') == std::string::npos) {
            image =
                line.find("memfd:") != std::string::npos || line.find("SYSV") != std::string::npos;
        } else if (first == "Rss:" && image) {
            long value = 0;
            fields >> value;
            kb += value;
        }
    }
    return kb;
}

Start StartOnce(XWatch& x, const std::vector<std::string>& argv, bool withPlayer) {
    WorkDir dir;
    std::optional<PlayerProcess> player;
    if (withPlayer) {
        player.emplace(PLAYER_EXE, dir);
    }
    const auto env = ProgramEnvironment(dir, withPlayer ? player->Link() : std::string());
    const auto start = Clock::now();
    Process program(argv, env, dir.Path());
    const auto mapped = x.WaitForMap(program.Pid(), std::chrono::seconds(20));
    if (!mapped) {
        std::fprintf(stderr, "%s: no window mapped\n", argv[0].c_str());
        std::exit(1);
    }
    Start s{Milliseconds(mapped->when - start),
            ProcessCpuMs(program.Pid()),
            ProcessResidentKb(program.Pid()),
            0,
            0,
            x.Title(mapped->window)};
    std::this_thread::sleep_for(kSettle);
    s.settledKb = ProcessResidentKb(program.Pid());
    s.pixelsKb = SharedImageKb(program.Pid());
    return s;
}

#ifdef MAPSTOP_LIB
// Instructions from exec to the first map request, or -1 when valgrind is not there.
double InstructionsToMap(const std::vector<std::string>& argv, bool withPlayer) {
    if (std::system("valgrind --version >/dev/null 2>&1") != 0) {
        return -1;
    }
    WorkDir dir;
    std::optional<PlayerProcess> player;
    if (withPlayer) {
        player.emplace(PLAYER_EXE, dir);
    }
    // valgrind's own messages, of every process it follows, go nowhere.
    std::vector<std::string> args = {
        "/bin/sh", "-c",
        "exec valgrind --tool=callgrind --callgrind-out-file=\"$0\" \"$@\" 2>/dev/null",
        dir.File("cg.%p")};
    args.insert(args.end(), argv.begin(), argv.end());
    auto env = ProgramEnvironment(dir, withPlayer ? player->Link() : std::string());
    env.push_back(std::string("LD_PRELOAD=") + MAPSTOP_LIB);
    env.push_back("MAPSTOP_EXIT=1");
    Process program(args, env, dir.Path(), dir.File("program-out.txt"));
    for (int i = 0; i < 1200 && program.Running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The part written at the map request: "cg.PID.1".
    FILE* list = popen(("ls " + dir.File("cg.*.1") + " 2>/dev/null").c_str(), "r");
    char name[512] = {};
    const bool found = list != nullptr && std::fgets(name, sizeof name, list) != nullptr;
    if (list != nullptr) {
        pclose(list);
    }
    if (!found) {
        return -1;
    }
    std::string path(name);
    path.erase(path.find_last_not_of('\n') + 1);
    std::ifstream counts(path);
    std::string line;
    while (std::getline(counts, line)) {
        if (line.rfind("summary:", 0) == 0) {
            return std::atof(line.c_str() + 8);
        }
    }
    return -1;
}
#endif

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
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
        const char* name;
        std::vector<std::string> argv;
        bool withPlayer;
        std::vector<double> ms, cpu, kb, settled, pixels;
        std::string title;
    };
    Contender contenders[] = {
        {"bare Qt window, empty", {BARE_EXE}, false, {}, {}, {}, {}, {}, {}},
        {"bare Qt window, one line of text", {BARE_EXE, "--text"}, false, {}, {}, {}, {}, {}, {}},
        {"vindle", {vindleExe}, true, {}, {}, {}, {}, {}, {}},
    };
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
            c.settled.push_back(static_cast<double>(s.settledKb));
            c.pixels.push_back(static_cast<double>(s.pixelsKb));
            c.title = s.title;
        }
    }
    std::printf(
        "start-up, exec to the main window mapped on the X server, %d interleaved runs, "
        "medians:\n",
        runs);
    std::printf("  %-34s %9s %9s %11s %13s %15s\n", "", "mapped ms", "CPU ms", "RSS mapped",
                "RSS settled", "of it: pixels");
    for (const Contender& c : contenders) {
        std::printf("  %-34s %9.1f %9.1f %8.1f MB %10.1f MB %12.1f MB\n", c.name, Median(c.ms),
                    Median(c.cpu), Median(c.kb) / 1024, Median(c.settled) / 1024,
                    Median(c.pixels) / 1024);
    }
    const Contender& bare = contenders[0];
    const Contender& text = contenders[1];
    const Contender& vindle = contenders[2];
    std::printf("  vindle's main window: \"%s\"\n", vindle.title.c_str());
    std::printf("  vindle against the empty window: time %.2f, CPU %.2f, memory settled %.2f\n",
                Median(vindle.ms) / Median(bare.ms), Median(vindle.cpu) / Median(bare.cpu),
                Median(vindle.settled) / Median(bare.settled));
    const double time = Median(vindle.ms) / Median(text.ms);
    const double memory = Median(vindle.settled) / Median(text.settled);
    std::printf(
        "  vindle against the one-line window: time %.2f, CPU %.2f, memory mapped %.2f, "
        "settled %.2f (without the window pixels %.2f)\n",
        time, Median(vindle.cpu) / Median(text.cpu), Median(vindle.kb) / Median(text.kb), memory,
        (Median(vindle.settled) - Median(vindle.pixels)) /
            (Median(text.settled) - Median(text.pixels)));
    std::printf("target: exec to mapped <= %.1f x the one-line window: %.2f: %s\n", kTimeTarget,
                time, Verdict(time <= kTimeTarget));
    std::printf("target: resident memory after start <= %.1f x the one-line window: %.2f: %s\n",
                kMemoryTarget, memory, Verdict(memory <= kMemoryTarget));
    std::fflush(stdout);

#ifdef MAPSTOP_LIB
    const double textInstructions = InstructionsToMap(text.argv, false);
    const double vindleInstructions = InstructionsToMap(vindle.argv, true);
    if (textInstructions > 0 && vindleInstructions > 0) {
        std::printf(
            "instructions from exec to the map request (callgrind): one-line window %.1f M, "
            "vindle %.1f M, ratio %.2f\n",
            textInstructions / 1e6, vindleInstructions / 1e6,
            vindleInstructions / textInstructions);
    } else {
        std::printf("instructions from exec to the map request: not counted (no valgrind)\n");
    }
    std::fflush(stdout);
#endif

    if (idleSeconds <= 0) {
        return 0;
    }
    WorkDir dir;
    PlayerProcess player(PLAYER_EXE, dir);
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
        "of a core (target < 1 %%: %s); the simulated player used %.2f %% apart\n",
        cpu, wall, 100 * cpu / wall, Verdict(100 * cpu / wall < 1), 100 * playerCpu / wall);
    return 0;
}
