// Prints how long the program takes from start to its main window shown, and how much CPU it
// uses idling with the poll timer running, against the simulated player.
//
// usage: app_bench [idle-seconds]   (default 60)

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "ProcessUsage.h"
#include "SimulatedSession.h"

int main(int argc, char** argv) {
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    QElapsedTimer clock;
    clock.start();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    vindle::tools::SimulatedSession session;
    const double startMs = clock.nsecsElapsed() / 1e6;
    std::printf("start to main window shown: %.1f ms\n", startMs);

    const double cpu0 = vindle::bench::CpuSeconds();
    QElapsedTimer idle;
    idle.start();
    QTimer::singleShot(idleSeconds * 1000, &app, &QApplication::quit);
    QApplication::exec();
    const double cpu = vindle::bench::CpuSeconds() - cpu0;
    const double wall = idle.nsecsElapsed() / 1e9;
    std::printf(
        "idle with the poll timer: %.3f s CPU in %.1f s = %.2f %% of a core (target < 1 %%)\n", cpu,
        wall, 100.0 * cpu / wall);
    return 0;
}
