// Renders the main window and each child window against the simulated player into PNG files,
// for the documentation. Run under a real display (scripts/screenshots.sh uses Xvfb).
//
// usage: vindle-screenshots OUTPUT-FOLDER

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <cstdio>

#include "MemDump.h"
#include "Player.h"
#include "SimulatedSession.h"
#include "Windows.h"
#include "flash.h"
#include "log.h"
#include "main.h"
#include "register.h"

namespace {

// Runs the event loop for the whole wait instead of sleeping, so that timers, incoming data and
// repaints go on meanwhile.
void Pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool Save(QWidget* widget, const QString& path) {
    // The image format follows from the suffix of path.
    const bool ok = widget->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    vindle::sim::PlayerOptions options;
    options.banner = true;
    vindle::tools::SimulatedSession session("quenby", options);
    vindle::sim::Player& player = session.Player();
    vindle::TfMain& main = session.Main();
    main.resize(1100, 720);
    Pump(300);
    player.PrintText("Vindle demo: the player prints its messages here.\n");
    player.PrintText("SERVO: focus ok, tracking ok\n");
    player.PrintText("LOADER: tray closed\n");
    Pump(400);

    bool ok = true;
    main.btnLogClick();
    Pump(200);
    ok &= Save(&main, out + "/main-with-log.png");

    const std::pair<QWidget*, const char*> children[] = {
        {reinterpret_cast<QWidget*>(vindle::fLog), "log.png"},
        {reinterpret_cast<QWidget*>(vindle::fReg), "register.png"},
        {reinterpret_cast<QWidget*>(vindle::fMemDump), "memdump.png"},
        {reinterpret_cast<QWidget*>(vindle::fFlash), "flash.png"},
    };
    for (const auto& [widget, name] : children) {
        auto* frame = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
        if (frame == nullptr)
            continue;
        frame->setEnabled(true);
        frame->showNormal();
        // No smaller than a window needs to show all of itself (the memory dump's grids).
        frame->resize(QSize(760, 480).expandedTo(frame->minimumSizeHint()));
        main.MdiArea()->setActiveSubWindow(frame);
        Pump(150);
        ok &= Save(frame, out + "/" + name);
    }
    return ok ? 0 : 1;
}
