// vindle-player: the simulated player for the demo. Prints the pty slave path the tool is to
// open, then serves until SIGINT or SIGTERM.

#include <signal.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "Player.h"

namespace {

constexpr const char* kUsage =
    "usage: vindle-player [--link PATH] [--pacing] [--banner] [--script FILE] [--flood]\n"
    "  --link PATH    make a symlink at PATH to the pty slave (removed at exit)\n"
    "  --pacing       pace both directions at the line rate\n"
    "  --banner       send a boot banner after start and after every restart\n"
    "  --script FILE  print messages from FILE, lines of \"delay_ms text\" (\\n for a line feed)\n"
    "  --flood        send print messages continuously at the line rate\n";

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

        // Block the signals before the player's thread starts so that only sigwait sees them.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);

        vindle::sim::Player player(options);
        std::cout << player.SlavePath() << std::endl;
        // Nobody reads the logs here: empty them now and then so a long demo stays small.
        const timespec logPeriod{10, 0};
        while (sigtimedwait(&signals, nullptr, &logPeriod) < 0) {
            player.ClearLogs();
        }
    } catch (const std::exception& e) {
        std::cerr << "vindle-player: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
