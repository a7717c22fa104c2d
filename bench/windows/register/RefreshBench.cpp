// Runs a watch list of 30 locations at the fastest interval against the simulated player in a
// process of its own, and prints the passes per second, the CPU used by the program's windows
// (this process; the player's is printed apart), the memory at start and end and the longest
// pause of the event loop (a frozen window would show there).
//
// usage: register_bench [seconds] [interval-ms]   (defaults 60 and 1; on the X server when
// DISPLAY is set, offscreen otherwise)

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Processes.h"
#include "Program.h"
#include "RadioGroup.h"
#include "Windows.h"
#include "main.h"
#include "register.h"

namespace {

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

template <class T>
T* Control(const char* name) {
    return vindle::fReg->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const char* interval = argc > 2 ? argv[2] : "1";
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const vindle::bench::WorkDir dir;
    const vindle::bench::PlayerProcess player(PLAYER_EXE, dir, false);
    QDir::setCurrent(QString::fromStdString(dir.Path()));  // autoread.txt and vindle.log land here
    vindle::TSettings settings;
    settings.portPaths[0] = player.Link();
    vindle::TVindle program("quenby", settings);  // the extended mode has the watch list
    program.Show();
    while (!program.Main().isVisible()) {
        QApplication::processEvents();
    }
    QApplication::processEvents();

    Control<QCheckBox>("chkARfsh")->click();
    Control<QLineEdit>("eShowTime")->setText(QString::fromLatin1(interval));
    auto* types = Control<vindle::TRadioGroup>("rgType");
    for (int i = 0; i < kEntries; ++i) {
        const Watch& w = kWatches[i % std::size(kWatches)];
        types->Button(w.typeIndex)->click();
        Control<QLineEdit>("eAddr")->setText(QString::fromLatin1(w.address));
        Control<QPushButton>("btnAdd")->click();
    }
    Control<QLineEdit>("eAddr")->clear();

    // The longest gap between the turns of a 10 ms timer: how long the window stood still.
    QElapsedTimer sinceBeat;
    qint64 longestPauseMs = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout,
                     [&] { longestPauseMs = std::max(longestPauseMs, sinceBeat.restart()); });

    const pid_t self = getpid();
    const long kbStart = vindle::bench::ProcessResidentKb(self);
    const double cpuStart = vindle::bench::ProcessCpuSeconds(self);
    const double playerCpuStart = vindle::bench::ProcessCpuSeconds(player.Pid());
    QElapsedTimer wall;
    wall.start();
    sinceBeat.start();
    beat.start(10);
    Control<QPushButton>("btnRefresh")->click();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    QApplication::exec();
    Control<QPushButton>("btnRfStop")->click();
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = vindle::bench::ProcessCpuSeconds(self) - cpuStart;
    const double playerCpu = vindle::bench::ProcessCpuSeconds(player.Pid()) - playerCpuStart;
    const long kbEnd = vindle::bench::ProcessResidentKb(self);

    // One value line per completed pass, between the header and the stop line.
    QFile log(QStringLiteral("autoread.txt"));
    log.open(QIODevice::ReadOnly);
    const qsizetype lines = log.readAll().count("\r\n");
    const long passes = std::max<long>(0, static_cast<long>(lines) - 3);

    std::printf("watch list: %d entries, interval %s ms, %.1f s\n", kEntries, interval, elapsed);
    std::printf("passes: %ld = %.2f per second (%.1f reads per second)\n", passes, passes / elapsed,
                passes * kEntries / elapsed);
    std::printf(
        "CPU of the program: %.2f s = %.1f %% of a core (the simulated player apart: %.1f %%)\n",
        cpu, 100.0 * cpu / elapsed, 100.0 * playerCpu / elapsed);
    std::printf("memory (resident): %ld kB at start, %ld kB at end\n", kbStart, kbEnd);
    std::printf("longest pause of the event loop: %lld ms\n",
                static_cast<long long>(longestPauseMs));
    return 0;
}
