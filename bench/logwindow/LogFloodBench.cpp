// Drives the real log window offscreen from the simulated player's flood of print messages,
// once with "save log to file" down and once with it up, and prints the poll tick's duration
// (p50, p99, max), the CPU used, the memory and the log file's growth.
//
// usage: logwindow_bench [seconds-per-run]   (default 30)

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "LogMemo.h"
#include "Player.h"
#include "ProcessUsage.h"
#include "SimulatedSession.h"
#include "Windows.h"
#include "log.h"
#include "main.h"

namespace {

// Times each poll tick with the drawing it causes: the event filter sees the timer event before
// the tick's handler, a slot connected after the window's own runs right after it.
class TickTimer : public QObject {
public:
    explicit TickTimer(QTimer& timer) {
        timer.installEventFilter(this);
        connect(&timer, &QTimer::timeout, this, [this] {
            // What the tick changed is drawn before the user sees it: count that too.
            vindle::fLog->Memo().Flush();
            if (running_)
                durationsMs.push_back(clock_.nsecsElapsed() / 1e6);
            running_ = false;
        });
    }
    std::vector<double> durationsMs;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            clock_.start();
            running_ = true;
        }
        return false;
    }

private:
    QElapsedTimer clock_;
    bool running_ = false;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * (values.size() - 1))];
}

void Run(bool toFile, int seconds) {
    vindle::sim::PlayerOptions options;
    options.flood = true;
    vindle::tools::SimulatedSession session("", options);
    vindle::TVindle& program = session.Program();
    vindle::sim::Player& player = session.Player();
    if (!toFile) {
        vindle::fLog->findChild<QToolButton*>("btnToFile")->click();
    }
    TickTimer ticks(program.Main().tmPoll);
    const long rss0 = vindle::bench::ResidentKb();
    const double cpu0 = vindle::bench::CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    long rssPeak = rss0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { rssPeak = std::max(rssPeak, vindle::bench::ResidentKb()); });
    sampler.start(500);
    QTimer::singleShot(seconds * 1000, qApp, &QApplication::quit);
    QApplication::exec();
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const double cpu = vindle::bench::CpuSeconds() - cpu0;
    vindle::fLog->meLogStop();
    const qint64 fileBytes = QFileInfo(session.WorkPath("vindle.log")).size();
    const std::size_t received = player.SentBytes().size();

    std::printf("save log to file %s: %zu ticks, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                toFile ? "down" : "up", ticks.durationsMs.size(),
                Percentile(ticks.durationsMs, 0.5), Percentile(ticks.durationsMs, 0.99),
                Percentile(ticks.durationsMs, 1.0));
    std::printf(
        "  received %.1f KB/s, CPU %.1f %% of a core, memory %ld KB at start, %ld KB peak, "
        "%ld KB at end\n",
        received / 1024.0 / elapsed, 100 * cpu / elapsed, rss0, rssPeak,
        vindle::bench::ResidentKb());
    std::printf("  vindle.log grew %.1f MB in %.0f s = %.2f MB/s, memo %d lines\n",
                fileBytes / 1048576.0, elapsed, fileBytes / 1048576.0 / elapsed,
                vindle::fLog->Memo().Lines().Count());
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf(
        "flood of print messages at 115200 baud, %d s per run (targets: p99 < 20 ms, "
        "max < 50 ms, memory flat)\n",
        seconds);
    Run(true, seconds);
    Run(false, seconds);
    return 0;
}
