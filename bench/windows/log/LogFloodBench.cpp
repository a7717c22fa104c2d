// The log window under a continuous flood of print messages at the full line rate, as a user
// meets it: the program in its own process on the X server, the simulated player flooding in
// another. The program runs
// - with the log window shown: "Log" clicked on the toolbar once the main window is up (by the
//   program's own step list, VINDLE_AUTOMATE), so that
//   the log window is the maximized child in front; the main window's title then ends in
//   "[Log]", which the benchmark reads from the X server before it measures, and the window's
//   drawing is counted through the X server's DAMAGE extension while it measures,
// - as started, with the log window hidden behind the flash window,
// each with "save log to file" down (as started) and up (clicked once the window is up). Beside
// them two floors: a bare Qt program that shows the same flood read from the pty in a
// QPlainTextEdit, and the same program also writing as many bytes a second into a file as the
// program's log file received with the log window shown and the button down. So that the
// floors draw what the log window draws, their text view gets the size of the log memo's
// viewport and the memo's font, both as the program reported them in its runs with the log
// window shown (the shown runs come first; the program prints them, its step list's "size"
// 2.5 s after the clicks); each run's viewport size is printed.
// For each it prints
// - the CPU share of that process alone (from /proc, the player not counted),
// - how fast its event loop answers an X round trip during the flood: a window manager's ping
//   (_NET_WM_PING) sent to its main window every 20 ms, answered from the user-interface
//   thread, timed from the request to the answer (p50, p99, max),
// - what it drew into its window, as the X server saw it: rectangles a second, their area, and
//   the rows they covered,
// - the flood rate the player achieved beside the line rate, the growth of its log file and
//   its resident memory at the end.
// Runs are interleaved; the figures of each mode are the medians over the rounds.
//
// usage: logwindow_bench [seconds-per-run] [rounds]   (defaults 30 and 3; needs DISPLAY)
// VINDLE_BENCH_PROGRAM measures another build of the program in its place.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Processes.h"
#include "ProgramOutput.h"
#include "XPaints.h"
#include "XWatch.h"

namespace {

// A run that cannot be measured; its processes end as the exception leaves their scope.
struct RunFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using namespace vindle::bench;

constexpr double kLineRate = 115200 / 10.0;  // bytes per second: 8 data bits, start and stop
constexpr std::chrono::seconds kWarmUp{3};   // the log fills to its full length first
constexpr std::chrono::milliseconds kPingPeriod{20};

enum class Kind { Program, Floor, FloorWithFile };
enum class LogWindow { Shown, Hidden, NotThere };

struct Mode {
    const char* name;
    std::vector<std::string> argv;
    const char* steps;  // the program's step list, or none: the program as started
    Kind kind;
    LogWindow log;
    const char* file;  // what grows in the run's directory
};

struct Figures {
    double cpuPercent = 0;
    double p50 = 0, p99 = 0, max = 0;
    int lostPings = 0;
    double rectanglesPerSecond = 0;
    double megapixelsPerSecond = 0;
    int top = 0, bottom = 0;
    double floodBytesPerSecond = 0;
    double fileBytesPerSecond = 0;
    long residentKb = 0;
    std::string view;  // the text view's viewport, as the process reported it: "WIDTH HEIGHT"
};

// What the log memo's viewport was in a shown run: its size and the memo's font.
struct MemoView {
    std::string width, height, points, family;
    bool Known() const { return !width.empty(); }
};

// The first line of a small file the process wrote in its directory, or "".
std::string FirstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

long long FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

Figures RunOnce(XWatch& x, const Mode& mode, int seconds, double fileRate, MemoView& memo) {
    WorkDir dir;
    PlayerProcess player(PLAYER_EXE, dir, {"--flood"});
    std::vector<std::string> argv = mode.argv;
    if (mode.kind != Kind::Program) {
        argv.push_back(player.Link());
    }
    if (mode.kind == Kind::FloorWithFile) {
        argv.push_back("--file-rate");
        argv.push_back(std::to_string(fileRate));
    }
    if (mode.kind != Kind::Program && memo.Known()) {
        argv.insert(argv.end(),
                    {"--view", memo.width, memo.height, "--font", memo.points, memo.family});
    }
    std::vector<std::string> env = ProgramEnvironment(dir, player.Link());
    std::optional<OutputLines> out;
    if (mode.steps != nullptr) {
        env.push_back(std::string("VINDLE_AUTOMATE=") + mode.steps);
        out.emplace(dir.File("program-out"));
    }
    Process program(argv, env, dir.Path(), out ? dir.File("program-out") : std::string());
    const auto mapped = x.WaitForMap(program.Pid(), std::chrono::seconds(20));
    if (!mapped) {
        throw RunFailed(std::string(mode.name) + ": no window mapped");
    }
    std::this_thread::sleep_for(kWarmUp);
    // The maximized child in front names itself in the main window's title.
    const std::string title = x.Title(mapped->window);
    const bool logInFront = EndsWith(title, "[Log]");
    if ((mode.log == LogWindow::Shown && !logInFront) ||
        (mode.log == LogWindow::Hidden && logInFront)) {
        throw RunFailed(std::string(mode.name) + ": the main window's title is \"" + title + "\"");
    }
    XPaints paints(mapped->window);
    Figures f;
    if (mode.kind == Kind::Program) {
        // "log.meLog size WIDTH HEIGHT font POINTS FAMILY"
        const std::string said = kSay + "log.meLog size ";
        std::string line;
        for (const auto limit = Clock::now() + std::chrono::seconds(10);
             out && line.rfind(said, 0) != 0 && Clock::now() < limit;) {
            line = out->Next(20);
        }
        std::istringstream reported(line.rfind(said, 0) == 0 ? line.substr(said.size()) : "");
        MemoView seen;
        std::string font;
        reported >> seen.width >> seen.height >> font >> seen.points;
        std::getline(reported >> std::ws, seen.family);
        f.view = seen.width.empty() ? "-" : seen.width + "x" + seen.height;
        if (mode.log == LogWindow::Shown && !seen.family.empty()) {
            memo = seen;
        }
    } else {
        std::istringstream reported(FirstLine(dir.File("floor-view.txt")));
        std::string width, height;
        reported >> width >> height;
        f.view = width.empty() ? "-" : width + "x" + height;
    }

    const std::string file = dir.File(mode.file);
    const double cpu0 = ProcessCpuSeconds(program.Pid());
    const long long wire0 = ProcessWrittenBytes(player.Pid());
    const long long file0 = FileSize(file);
    paints.Take();
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    std::vector<double> pings;
    for (auto next = start; Clock::now() < end; next += kPingPeriod) {
        std::this_thread::sleep_until(next);
        paints.Drain();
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
    const XPaints::Counts drawn = paints.Take();
    f.rectanglesPerSecond = static_cast<double>(drawn.rectangles) / wall;
    f.megapixelsPerSecond = drawn.pixels / 1e6 / wall;
    f.top = drawn.rectangles > 0 ? drawn.top : 0;
    f.bottom = drawn.rectangles > 0 ? drawn.bottom : 0;
    f.floodBytesPerSecond = static_cast<double>(ProcessWrittenBytes(player.Pid()) - wire0) / wall;
    f.fileBytesPerSecond = static_cast<double>(FileSize(file) - file0) / wall;
    f.residentKb = ProcessResidentKb(program.Pid());
    f.p50 = Percentile(pings, 0.5);
    f.p99 = Percentile(pings, 0.99);
    f.max = Percentile(pings, 1.0);
    if (!program.Running()) {
        throw RunFailed(std::string(mode.name) + " ended during the flood");
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const auto program = [](const char* variable, const char* built) {
        const char* other = std::getenv(variable);
        return std::string(other != nullptr ? other : built);
    };
    const std::string vindle = program("VINDLE_BENCH_PROGRAM", VINDLE_EXE);
    // The first mode runs first in the first round: the floor with the file takes its rate.
    const std::vector<Mode> modes = {
        {"log shown, to file down",
         {vindle},
         "click main.btnLog; wait 2500; size log.meLog",
         Kind::Program,
         LogWindow::Shown,
         "vindle.log"},
        {"log shown, to file up",
         {vindle},
         "click main.btnLog; click log.btnToFile; wait 2500; size log.meLog",
         Kind::Program,
         LogWindow::Shown,
         "vindle.log"},
        {"log hidden, to file down",
         {vindle},
         nullptr,
         Kind::Program,
         LogWindow::Hidden,
         "vindle.log"},
        {"log hidden, to file up",
         {vindle},
         "click log.btnToFile; wait 2500; size log.meLog",
         Kind::Program,
         LogWindow::Hidden,
         "vindle.log"},
        {"floor: bare QPlainTextEdit",
         {FLOOR_EXE},
         nullptr,
         Kind::Floor,
         LogWindow::NotThere,
         "floor.log"},
        {"floor with the file's bytes",
         {FLOOR_EXE},
         nullptr,
         Kind::FloorWithFile,
         LogWindow::NotThere,
         "floor.log"},
    };
    const int count = static_cast<int>(modes.size());
    XWatch x;
    MemoView memo;
    std::vector<std::vector<Figures>> figures(modes.size());
    const auto median = [&](int m, auto member) {
        std::vector<double> values;
        for (const Figures& f : figures[m]) {
            values.push_back(static_cast<double>(f.*member));
        }
        return Median(values);
    };
    try {
        for (int round = 0; round < rounds; ++round) {
            for (int turn = 0; turn < count; ++turn) {
                const int m = (round + turn) % count;
                const double fileRate = median(0, &Figures::fileBytesPerSecond);
                figures[m].push_back(RunOnce(x, modes[m], seconds, fileRate, memo));
            }
        }
    } catch (const RunFailed& failure) {
        // Thrown rather than exited, so that the program and the player of the run are ended.
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }

    std::printf(
        "print flood at 115200 baud (line rate %.0f bytes/s), %d interleaved rounds of %d s, "
        "medians:\n",
        kLineRate, rounds, seconds);
    std::printf("%-28s %6s %8s %6s %6s %4s %8s %7s %9s %13s %8s %6s %9s\n", "", "CPU %", "ping p50",
                "p99", "max", "lost", "drawn/s", "Mpx/s", "rows", "flood B/s", "file MB/s",
                "RSS MB", "view");
    for (int m = 0; m < count; ++m) {
        const double flood = median(m, &Figures::floodBytesPerSecond);
        const std::string rows = std::to_string(static_cast<int>(median(m, &Figures::top))) + "-" +
                                 std::to_string(static_cast<int>(median(m, &Figures::bottom)));
        std::printf(
            "%-28s %6.2f %8.2f %6.2f %6.2f %4.0f %8.1f %7.2f %9s %6.0f (%3.0f%%) %8.2f %6.1f "
            "%9s\n",
            modes[m].name, median(m, &Figures::cpuPercent), median(m, &Figures::p50),
            median(m, &Figures::p99), median(m, &Figures::max), median(m, &Figures::lostPings),
            median(m, &Figures::rectanglesPerSecond), median(m, &Figures::megapixelsPerSecond),
            rows.c_str(), flood, 100 * flood / kLineRate,
            median(m, &Figures::fileBytesPerSecond) / 1e6, median(m, &Figures::residentKb) / 1024,
            figures[m].empty() ? "" : figures[m].back().view.c_str());
    }
    std::printf(
        "ping in ms; drawn: what the X server saw drawn into the main window (DAMAGE "
        "rectangles);\nthe log window shown: its title in the main window's, checked before "
        "each run;\nview: the text view's viewport (the log memo's in the program) in pixels, - "
        "where "
        "not reported.\n");
    if (memo.Known()) {
        std::printf(
            "The floors' text view was given the log memo's viewport, %sx%s, and its font, %s "
            "%s pt,\nso that both draw the same area (a fair anchor, the targets unchanged; "
            "the floor's own default\nwould be its 800x600 window).\n",
            memo.width.c_str(), memo.height.c_str(), memo.family.c_str(), memo.points.c_str());
    } else {
        std::printf("The log memo's viewport was not reported: the floors kept their own size.\n");
    }
    const auto target = [&](int m, int floor) {
        const double cpu = median(m, &Figures::cpuPercent);
        const double anchor = median(floor, &Figures::cpuPercent);
        std::printf("target: %s: %.2f %% of a core, at or below \"%s\" %.2f %%: %s\n",
                    modes[m].name, cpu, modes[floor].name, anchor,
                    cpu <= anchor ? "met" : "MISSED");
    };
    target(0, 5);
    target(1, 4);
    return 0;
}
