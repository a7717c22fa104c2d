// Prints the CPU share of the program idling with the memory dump window open and a dump on
// show, and the time of a write-back against the time its writes take on the wire. The program
// runs as a user runs it: build/default/program/vindle in the extended mode ("vindle quenby")
// as a process of its own with its windows on the X server, the dump window's own controls
// worked by the program's step list (VINDLE_AUTOMATE); the simulated player runs in a process
// of its own (vindle-player --pacing, so that it takes the bytes at the line rate). Only the
// program's process is measured (/proc); what it draws while idle is counted as the X server
// sees it (DAMAGE), and the write-back is timed from outside, from the program's line just
// before the click on "Load" to its line once the click has returned (the whole write-back
// runs inside the click), beside the time the program took for the click by its own clock.
//
// usage: memdump_bench [idle-seconds] [write-back-bytes]   (defaults 30 and 10240; needs
// DISPLAY)  VINDLE_BENCH_PROGRAM=PATH measures another build of the program in its place.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Processes.h"
#include "ProgramOutput.h"
#include "XPaints.h"
#include "XWatch.h"

namespace {

using namespace vindle::bench;

constexpr int kDramByteItem = 6;
constexpr int kRiscDramItem = 5;
constexpr double kBaud = 115200;  // the program's rate as it starts
// A DRAM (BYTE) write is 5 bytes, each behind a "P": 10 bytes of 10 bits on the wire.
constexpr double kDramByteWriteBits = 100;
constexpr int kVerifiedBytes = 16;

int Pattern(int i) {
    return (i * 7 + 3) & 0xFF;
}

std::string Steps(int idleSeconds, int writeBytes, const std::string& file) {
    const auto dump = [](int item, const char* address, int length) {
        return "pick memdump.rgDumpType " + std::to_string(item) + "; set memdump.eAddr " +
               address + "; set memdump.eLength " + std::to_string(length) +
               "; click memdump.btnStart; until memdump.btnStart Start; ";
    };
    // The windows are shown and the start-up's link traffic is over after half a second. A
    // dump on show: every idle tick asks the window to draw it. The idle begins at the print.
    return "wait 500; click main.btnMemDump; " + dump(kRiscDramItem, "1000", 256) +
           "wait 500; print memdump.btnStart; wait " + std::to_string(idleSeconds * 1000) +
           // The write-back: DRAM (BYTE) writes from 0 of a file of known bytes.
           "; pick memdump.rgDumpType " + std::to_string(kDramByteItem) +
           "; set memdump.eAddr 0; set memdump.eLength " + std::to_string(writeBytes) +
           "; set memdump.eFilename " + file +
           "; click memdump.btnLoadMemData"
           // Read the first bytes back: the player must have taken every write.
           "; set memdump.eFilename; " +
           dump(kDramByteItem, "0", kVerifiedBytes) + "print memdump.sgOutputHex; quit";
}

int Run(int idleSeconds, int writeBytes, const std::string& exe) {
    XWatch x;
    const WorkDir dir;
    const std::string file = dir.File("image.bin");
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < writeBytes; ++i) out.put(static_cast<char>(Pattern(i)));
    }
    const PlayerProcess player(PLAYER_EXE, dir, {"--pacing"});
    OutputLines out(dir.File("program-out"));
    std::vector<std::string> env = ProgramEnvironment(dir, player.Link());
    env.push_back("VINDLE_AUTOMATE=" + Steps(idleSeconds, writeBytes, file));
    Process program({exe, "quenby"}, env, dir.Path(), dir.File("program-out"));
    const auto mapped = x.WaitForMap(program.Pid(), std::chrono::seconds(20));
    if (!mapped) {
        throw std::runtime_error("no window of the program was mapped");
    }
    const auto patience = [] { return Clock::now() + std::chrono::seconds(60); };
    if (!out.WaitFor("memdump.btnStart: Start", patience())) {
        throw std::runtime_error("the dump did not end");
    }

    XPaints paints(mapped->window);
    paints.Take();
    const double cpu0 = ProcessCpuMs(program.Pid());
    const double playerCpu0 = ProcessCpuMs(player.Pid());
    const auto idle = Clock::now();
    // The idle ends where the write-back's first step begins.
    const std::string idleEnd = kSay + "click memdump.rgDumpType " + std::to_string(kDramByteItem);
    for (const auto limit = idle + std::chrono::seconds(idleSeconds + 30);;) {
        const std::string line = out.Next(20);
        paints.Drain();
        if (line == idleEnd) {
            break;
        }
        if (Clock::now() > limit || !program.Running()) {
            throw std::runtime_error("the idle did not end");
        }
    }
    const double wall = Milliseconds(Clock::now() - idle) / 1000;
    const double cpu = (ProcessCpuMs(program.Pid()) - cpu0) / 1000;
    const double playerCpu = (ProcessCpuMs(player.Pid()) - playerCpu0) / 1000;
    const XPaints::Counts drawn = paints.Take();
    std::printf(
        "idle, dump window open with a 256-byte dump shown: %.3f s CPU in %.1f s = %.2f %% of "
        "a core (target < 1 %%): %s; drawn into the main window %ld times (%.0f pixels), as the "
        "X server saw it; the player used %.2f %%\n",
        cpu, wall, 100.0 * cpu / wall, 100.0 * cpu / wall < 1 ? "met" : "MISSED", drawn.rectangles,
        drawn.pixels, 100.0 * playerCpu / wall);
    std::fflush(stdout);

    if (!out.WaitFor("click memdump.btnLoadMemData", patience())) {
        throw std::runtime_error("the write-back did not start");
    }
    const double loadCpu0 = ProcessCpuMs(program.Pid());
    const auto load = Clock::now();
    std::string line;
    const std::string clicked = kSay + "clicked memdump.btnLoadMemData in ";
    for (const auto limit = load + std::chrono::seconds(30 + writeBytes / 100);
         line.rfind(clicked, 0) != 0;) {
        line = out.Next(20);
        if (Clock::now() > limit) {
            throw std::runtime_error("the write-back did not end");
        }
    }
    const double loadSeconds = Milliseconds(Clock::now() - load) / 1000;
    const double loadCpu = (ProcessCpuMs(program.Pid()) - loadCpu0) / 1000;
    const double ownSeconds = std::atof(line.c_str() + clicked.size()) / 1000;
    const double wireSeconds = writeBytes * kDramByteWriteBits / kBaud;
    std::printf(
        "write-back of %d bytes (DRAM (BYTE), %.0f baud): %.2f s, wire time %.2f s, ratio %.3f "
        "(the program's own clock: %.2f s); CPU %.2f s (%.1f %% of the time)\n",
        writeBytes, kBaud, loadSeconds, wireSeconds, loadSeconds / wireSeconds, ownSeconds, loadCpu,
        100.0 * loadCpu / loadSeconds);

    // The grid's second row: the address, then the first bytes read back.
    std::vector<std::string> rows;
    const std::string grid = kSay + "memdump.sgOutputHex: ";
    for (const auto limit = patience(); line != kSay + "end";) {
        line = out.Next(20);
        if (line.rfind(grid, 0) == 0) {
            rows.push_back(line.substr(grid.size()));
        }
        if (Clock::now() > limit) {
            throw std::runtime_error("the read-back did not end");
        }
    }
    std::istringstream cells(rows.size() > 1 ? rows[1] : "");
    std::string address, cell;
    cells >> address;
    int right = 0;
    for (int i = 0; i < kVerifiedBytes && cells >> cell; ++i) {
        right += std::stoi(cell, nullptr, 16) == Pattern(i);
    }
    std::printf("read back: %d of the first %d bytes as written\n", right, kVerifiedBytes);
    return right == kVerifiedBytes ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const int writeBytes = argc > 2 ? std::atoi(argv[2]) : 10240;
    const char* other = std::getenv("VINDLE_BENCH_PROGRAM");
    try {
        // The processes end with Run's scope, also when it fails.
        return Run(idleSeconds, writeBytes, other != nullptr ? other : VINDLE_EXE);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "memdump_bench: %s\n", e.what());
        return 1;
    }
}
