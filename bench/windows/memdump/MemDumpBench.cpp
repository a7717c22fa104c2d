// Prints the CPU share of the program idling with the memory dump window open and a dump on
// show, and the time of a write-back against the time its writes take on the wire. The
// simulated player runs as a process of its own (vindle-player --pacing, so that it takes the
// bytes at the line rate), and only the program's own process is measured.
//
// usage: memdump_bench [idle-seconds] [write-back-bytes]   (defaults 30 and 10240)

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "MemDump.h"
#include "Processes.h"
#include "Program.h"
#include "RadioGroup.h"
#include "Windows.h"
#include "main.h"

namespace {

constexpr int kDramByteItem = 6;
constexpr int kRiscDramItem = 5;
// A DRAM (BYTE) write is 5 bytes, each behind a "P": 10 bytes of 10 bits on the wire.
constexpr double kDramByteWriteBits = 100;
constexpr int kVerifiedBytes = 16;

template <class T>
T* Control(const char* name) {
    return vindle::fMemDump->findChild<T*>(QString::fromLatin1(name));
}

// The event loop itself for a while, as the program idles.
void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool Dump(int item, const char* address, int length) {
    Control<vindle::TRadioGroup>("rgDumpType")->Button(item)->click();
    Control<QLineEdit>("eAddr")->setText(QString::fromLatin1(address));
    Control<QLineEdit>("eLength")->setText(QString::number(length));
    Control<QToolButton>("btnStart")->click();
    return PumpUntil([] { return !vindle::fMemDump->FDumpRunning; }, 10000 + 100 * length);
}

}  // namespace

int main(int argc, char** argv) {
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const int writeBytes = argc > 2 ? std::atoi(argv[2]) : 10240;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    QProcess player;
    player.start(QStringLiteral(VINDLE_PLAYER_PATH), {QStringLiteral("--pacing")});
    if (!player.waitForStarted() || !player.waitForReadyRead(5000)) {
        std::fprintf(stderr, "memdump_bench: the simulated player did not start\n");
        return 1;
    }
    const std::string slave = player.readLine().trimmed().toStdString();
    QTemporaryDir work;
    QDir::setCurrent(work.path());

    vindle::TSettings settings;
    settings.portPaths[0] = slave;
    int status = 0;
    {
        vindle::TVindle program("quenby", settings);
        program.Show();
        PumpUntil([&] { return program.Main().isVisible(); }, 5000);
        program.Main().btnMemDumpClick();

        // A dump on show: every idle tick asks the window to draw it.
        if (!Dump(kRiscDramItem, "1000", 256)) {
            std::fprintf(stderr, "memdump_bench: the dump did not end\n");
            status = 1;
        }
        RunFor(500);
        const auto drawings = vindle::fMemDump->GridDrawings();
        const double cpu0 = vindle::bench::ProcessCpuSeconds(getpid());
        const double playerCpu0 =
            vindle::bench::ProcessCpuSeconds(static_cast<pid_t>(player.processId()));
        QElapsedTimer idle;
        idle.start();
        RunFor(idleSeconds * 1000);
        const double wall = idle.nsecsElapsed() / 1e9;
        const double cpu = vindle::bench::ProcessCpuSeconds(getpid()) - cpu0;
        const double playerCpu =
            vindle::bench::ProcessCpuSeconds(static_cast<pid_t>(player.processId())) - playerCpu0;
        std::printf(
            "idle, dump window open with a 256-byte dump shown: %.3f s CPU in %.1f s = %.2f %% of "
            "a core (target < 1 %%); grids drawn again %llu times; the player used %.2f %%\n",
            cpu, wall, 100.0 * cpu / wall,
            static_cast<unsigned long long>(vindle::fMemDump->GridDrawings() - drawings),
            100.0 * playerCpu / wall);

        // The write-back: DRAM (BYTE) writes from 0 of a file of known bytes.
        const std::string file = work.filePath(QStringLiteral("image.bin")).toStdString();
        {
            std::ofstream out(file, std::ios::binary);
            for (int i = 0; i < writeBytes; ++i) out.put(static_cast<char>((i * 7 + 3) & 0xFF));
        }
        Control<vindle::TRadioGroup>("rgDumpType")->Button(kDramByteItem)->click();
        Control<QLineEdit>("eAddr")->setText(QStringLiteral("0"));
        Control<QLineEdit>("eLength")->setText(QString::number(writeBytes));
        Control<QLineEdit>("eFilename")->setText(QString::fromStdString(file));
        const double loadCpu0 = vindle::bench::ProcessCpuSeconds(getpid());
        QElapsedTimer load;
        load.start();
        Control<QPushButton>("btnLoadMemData")->click();
        const double loadSeconds = load.nsecsElapsed() / 1e9;
        const double loadCpu = vindle::bench::ProcessCpuSeconds(getpid()) - loadCpu0;
        const double wireSeconds =
            writeBytes * kDramByteWriteBits / static_cast<int>(program.Main().cCom.BaudRate());
        std::printf(
            "write-back of %d bytes (DRAM (BYTE), %d baud): %.2f s, wire time %.2f s, ratio %.3f; "
            "CPU %.2f s (%.1f %% of the time)\n",
            writeBytes, static_cast<int>(program.Main().cCom.BaudRate()), loadSeconds, wireSeconds,
            loadSeconds / wireSeconds, loadCpu, 100.0 * loadCpu / loadSeconds);

        // Read the first bytes back: the player must have taken every write.
        Control<QLineEdit>("eFilename")->clear();
        if (Dump(kDramByteItem, "0", kVerifiedBytes)) {
            auto* grid = Control<QTableWidget>("sgOutputHex");
            int wrong = 0;
            for (int i = 0; i < kVerifiedBytes; ++i) {
                const QString shown = grid->item(1, i + 1)->text();
                wrong += shown.toInt(nullptr, 16) != ((i * 7 + 3) & 0xFF);
            }
            std::printf("read back: %d of the first %d bytes as written\n", kVerifiedBytes - wrong,
                        kVerifiedBytes);
            status = wrong == 0 ? status : 1;
        } else {
            std::fprintf(stderr, "memdump_bench: the read-back did not end\n");
            status = 1;
        }
    }
    player.terminate();
    player.waitForFinished(3000);
    return status;
}
