// The floor of the flood benchmark, close to what a plain serial terminal does: a bare Qt
// program that opens the pty, switches the player's print output on as the program does
// (reply mode), and every 50 ms appends the bytes it reads, as Latin-1 text, to a QPlainTextEdit
// that keeps the newest 1024 lines, control bytes shown as dots. With --file-rate it also
// writes that many bytes a second, at each read, into "floor.log" in its directory: the floor
// of a log window that also saves to a file.
//
// usage: bare_pty_view PORT [--file-rate BYTES-PER-SECOND]

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bare_pty_view PORT\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    cfsetspeed(&tio, B115200);
    tcsetattr(fd, TCSANOW, &tio);
    const unsigned char replyMode[] = {0x00, 0x13, 0x01, 0x00};
    if (write(fd, replyMode, sizeof replyMode) != sizeof replyMode) {
        std::perror("write");
        return 1;
    }

    const double fileRate =
        argc > 3 && std::strcmp(argv[2], "--file-rate") == 0 ? std::atof(argv[3]) : 0;
    int file = -1;
    if (fileRate > 0) {
        file = open("floor.log", O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
        if (file < 0) {
            std::perror("floor.log");
            return 1;
        }
    }
    std::vector<char> fileBytes(64 * 1024, 'x');
    double owed = 0;  // bytes due to the file and not yet written
    QElapsedTimer sinceWrite;
    sinceWrite.start();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare pty view"));
    auto* view = new QPlainTextEdit;
    view->setReadOnly(true);
    view->setMaximumBlockCount(1024);
    window.setCentralWidget(view);
    window.resize(800, 600);

    // Read at the program's own poll period, so that both do the same number of appends.
    QTimer poll;
    poll.start(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (file >= 0) {
            owed += fileRate * static_cast<double>(sinceWrite.restart()) / 1000;
            while (owed >= 1) {
                const auto chunk = static_cast<std::size_t>(
                    std::min<double>(owed, static_cast<double>(fileBytes.size())));
                if (write(file, fileBytes.data(), chunk) != static_cast<ssize_t>(chunk)) {
                    std::perror("floor.log");
                    std::exit(1);
                }
                owed -= static_cast<double>(chunk);
            }
        }
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return;
        }
        // Control bytes (the frame headers among them) show as dots, as a terminal shows them.
        for (ssize_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(buffer[i]);
            if ((c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0)) {
                buffer[i] = '.';
            }
        }
        view->moveCursor(QTextCursor::End);
        view->insertPlainText(QString::fromLatin1(buffer, n));
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    });
    window.show();
    return QApplication::exec();
}
