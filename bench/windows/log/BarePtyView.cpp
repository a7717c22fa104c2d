// The floor of the flood benchmark, close to what a plain serial terminal does: a bare Qt
// program that opens the pty, switches the player's print output on as the program does
// (reply mode), and every 50 ms appends the bytes it reads, as Latin-1 text, to a QPlainTextEdit
// that keeps the newest 1024 lines, control bytes shown as dots.
//
// usage: bare_pty_view PORT

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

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
