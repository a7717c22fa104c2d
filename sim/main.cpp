// vindle-player: the simulated player for the demo. Prints the pty slave path the tool is to
// open and how to restart the player, then serves until SIGINT or SIGTERM; SIGUSR1 restarts it
// as a power cycle would.

#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "FlashPersonalities.h"
#include "Player.h"

namespace {

constexpr const char* kUsage =
    "usage: vindle-player [--link PATH] [--pacing] [--banner] [--script FILE] [--flood]\n"
    "                     [--chip NAME [--flash FILE]] [--list-chips]\n"
    "  --link PATH    make a symlink at PATH to the pty slave (removed at exit)\n"
    "  --pacing       pace both directions at the line rate\n"
    "  --banner       send a boot banner after start and after every restart\n"
    "  --script FILE  print messages from FILE, lines of \"delay_ms text\" (\\n for a line feed)\n"
    "  --flood        send print messages continuously at the line rate\n"
    "  --chip NAME    carry the flash chip NAME (see --list-chips); default: an erased stand-in\n"
    "  --flash FILE   the chip's initial content, from offset 0 (the rest stays erased)\n"
    "  --list-chips   list the flash chips and exit\n"
    "SIGUSR1 restarts the player as a power cycle does (kill -USR1 PID).\n";

// The largest chip the player can carry: anything bigger cannot be its content.
constexpr off_t kMaxFlashFile = 16 * 1024 * 1024;

// A regular file only, so a FIFO or a device never blocks the start.
bool ReadFlashFile(const char* path, std::vector<std::uint8_t>& bytes) {
    // The word "struct" is needed because the function stat hides the type of the same name.
    struct stat info {};
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::cerr << "vindle-player: " << path << " is not a readable file\n";
        return false;
    }
    // Checked before reading, so an oversized file is never loaded into memory; a file of exactly
    // 16 MiB passes.
    if (info.st_size > kMaxFlashFile) {
        std::cerr << "vindle-player: " << path << " is larger than any flash chip\n";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    // Stream buffer iterators take every byte as it is, without skipping white space. assign
    // replaces the old content, so a second --flash wins over the first.
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // The iterators bypass the stream's state flags, so a file that failed to open still shows its
    // failure here, with no end-of-file flag to excuse it.
    if (!file && !file.eof()) {
        std::cerr << "vindle-player: cannot read " << path << "\n";
        return false;
    }
    return true;
}

// Either leaves the switch for the shared return at the end. The results are string literals, so
// ListChips can hand them straight to printf.
const char* SetupText(vindle::sim::BusSetupNeed need) {
    switch (need) {
        case vindle::sim::BusSetupNeed::Narrow:
            return "2";
        case vindle::sim::BusSetupNeed::Wide:
            return "6";
        case vindle::sim::BusSetupNeed::Either:
            break;
    }
    return "2 or 6";
}

void ListChips() {
    for (const vindle::sim::FlashPersonality& p : vindle::sim::FlashPersonalities()) {
        // The std::string copies give printf terminated strings and live until the call ends. The
        // size is shown in units of 1024 bytes, so 524288 prints as 512.
        std::printf("%-26s %5u KB  ids %02X %02X %02X  0x20 = %-6s  %s\n",
                    std::string(p.name).c_str(), static_cast<unsigned>(p.size / 1024),
                    p.autoselect[0], p.autoselect[1], p.autoselect[2], SetupText(p.busSetup),
                    std::string(p.note).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    vindle::sim::PlayerOptions options;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            const bool hasValue = i + 1 < argc;
            if (arg == "--help" || arg == "-h") {
                std::cout << kUsage;
                return 0;
            } else if (arg == "--link" && hasValue) {
                options.linkPath = argv[++i];
            } else if (arg == "--pacing") {
                options.pacing = true;
            } else if (arg == "--banner") {
                options.banner = true;
            } else if (arg == "--flood") {
                options.flood = true;
            } else if (arg == "--list-chips") {
                ListChips();
                return 0;
            } else if (arg == "--chip" && hasValue) {
                options.chip = argv[++i];
                if (vindle::sim::FindFlashPersonality(options.chip) == nullptr) {
                    std::cerr << "vindle-player: unknown chip " << options.chip
                              << " (see --list-chips)\n";
                    return 2;
                }
            } else if (arg == "--flash" && hasValue) {
                if (!ReadFlashFile(argv[++i], options.flash)) {
                    return 2;
                }
            } else if (arg == "--script" && hasValue) {
                std::ifstream file(argv[++i]);
                if (!file) {
                    std::cerr << "vindle-player: cannot open " << argv[i] << "\n";
                    return 2;
                }
                options.script = vindle::sim::ParsePrintScript(file);
            } else {
                std::cerr << "vindle-player: bad argument " << arg << "\n" << kUsage;
                return 2;
            }
        }

        if (!options.flash.empty() && options.chip.empty()) {
            std::cerr << "vindle-player: --flash needs --chip\n";
            return 2;
        }
        if (const auto* chip = vindle::sim::FindFlashPersonality(options.chip);
            chip != nullptr && options.flash.size() > chip->size) {
            std::cerr << "vindle-player: the flash file is larger than the " << chip->name << "\n";
            return 2;
        }

        // Block the signals before the player's thread starts so that only sigwait sees them.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);

        vindle::sim::Player player(options);
        // The path stays the first line: scripts read it.
        std::cout << player.SlavePath() << "\n"
                  << "vindle-player: restart the player (a power cycle) with: kill -USR1 "
                  << getpid() << "\n"
                  << "vindle-player: in the two-stage upgrade restart it first, then press OK"
                  << std::endl;
        // Nobody reads the logs here: empty them now and then so a long demo stays small.
        const timespec logPeriod{10, 0};
        for (;;) {
            const int caught = sigtimedwait(&signals, nullptr, &logPeriod);
            if (caught == SIGUSR1) {
                player.Restart();
                std::cout << "vindle-player: restarted" << std::endl;
            } else if (caught < 0) {
                player.ClearLogs();
            } else {
                break;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "vindle-player: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
