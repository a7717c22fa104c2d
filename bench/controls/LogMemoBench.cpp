// Prints what the log memo's busiest uses cost, drawing included: many single lines, the log
// window's clear and re-add of its print lines at every message, and a trim.
// Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

#include "LogMemo.h"

namespace {

QString Line(int i) {
    return QStringLiteral("(12:34:56.%1)print line %2 of the player, some text to fill it")
        .arg(i % 1000)
        .arg(i);
}

void Report(const char* what, const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();  // the repaint
    std::printf("%-58s %8.2f ms\n", what, static_cast<double>(timer.nsecsElapsed()) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    vindle::TLogMemo memo;
    memo.resize(900, 600);
    memo.SetMaxLines(500);
    memo.SetCheckTimeout(100000);  // trims below are called directly
    memo.show();
    QApplication::processEvents();

    Report("(a) 1000 AddLine calls, then drawn", [&] {
        for (int i = 0; i < 1000; ++i) {
            memo.AddLine(Line(i));
        }
        memo.Flush();
    });

    Report("(b) 20 times clear + re-add 1000 lines, then drawn once", [&] {
        for (int round = 0; round < 20; ++round) {
            memo.Clear();
            for (int i = 0; i < 1000; ++i) {
                memo.AddLine(Line(round * 1000 + i));
            }
        }
        memo.Flush();
    });

    memo.Clear();
    for (int i = 0; i < 520; ++i) {
        memo.AddLine(Line(i));
    }
    memo.Flush();
    memo.Start();
    Report("(c) trim of 520 lines to 500, then drawn", [&] {
        memo.LogMemoOnTimer();
        memo.Flush();
    });
    memo.Stop();

    Report("    one rebuild of 1000 lines, drawn (for comparison)", [&] {
        memo.Clear();
        for (int i = 0; i < 1000; ++i) {
            memo.AddLine(Line(i));
        }
        memo.Flush();
    });
    return 0;
}
