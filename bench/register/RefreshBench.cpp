// Runs a watch list of 30 locations at the fastest interval against the simulated player and
// prints the passes per second, the CPU used, the memory at start and end and the longest
// pause of the event loop (a frozen window would show there).
//
// usage: register_bench [seconds] [interval-ms]   (defaults 60 and 1)


#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AccessTypes.h"
#include "Player.h"
#include "ProcessUsage.h"
#include "SimulatedSession.h"
#include "RadioGroup.h"
#include "Windows.h"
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
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    vindle::tools::SimulatedSession session("quenby");
    vindle::sim::Player& player = session.Player();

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

    const long kbStart = vindle::bench::ResidentKb();
    const double cpuStart = vindle::bench::CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    sinceBeat.start();
    beat.start(10);
    Control<QPushButton>("btnRefresh")->click();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    QApplication::exec();
    Control<QPushButton>("btnRfStop")->click();
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = vindle::bench::CpuSeconds() - cpuStart;
    const long kbEnd = vindle::bench::ResidentKb();

    // One value line per completed pass, between the header and the stop line.
    QFile log(QStringLiteral("autoread.txt"));
    log.open(QIODevice::ReadOnly);
    const qsizetype lines = log.readAll().count("\r\n");
    const long passes = std::max<long>(0, static_cast<long>(lines) - 3);

    std::printf("watch list: %d entries, interval %s ms, %.1f s\n", kEntries, interval, elapsed);
    std::printf("passes: %ld = %.2f per second (%.1f reads per second)\n", passes, passes / elapsed,
                passes * kEntries / elapsed);
    std::printf("CPU: %.2f s = %.1f %% of a core\n", cpu, 100.0 * cpu / elapsed);
    std::printf("memory (resident): %ld kB at start, %ld kB at end\n", kbStart, kbEnd);
    std::printf("longest pause of the event loop: %lld ms\n",
                static_cast<long long>(longestPauseMs));
    std::printf("live XDATA FFF0 now %u\n", player.Peek(vindle::atXData, 0xFFF0));
    return 0;
}
