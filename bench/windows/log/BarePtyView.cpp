// The floor of the flood benchmark, close to what a plain serial terminal does: a bare Qt
// program that opens the pty, switches the player's print output on as the program does
// (reply mode), and every 50 ms appends the bytes it reads, as Latin-1 text, to a QPlainTextEdit
// that keeps the newest 1024 lines, control bytes shown as dots. With --file-rate it also
// writes that many bytes a second, at each read, into "floor.log" in its directory: the floor
// of a log window that also saves to a file. With --view its text view's viewport is kept at
// that size (the window resized by what differs, once its scroll bar has come), so that it draws
// as many pixels as the log memo it is compared with; with --font it uses that font. It writes
// its viewport's size, once settled, into "floor-view.txt" in its directory ("WIDTH HEIGHT").
//
// usage: bare_pty_view PORT [--file-rate BYTES-PER-SECOND] [--view WIDTH HEIGHT]
//                           [--font POINTS FAMILY]

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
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

    double fileRate = 0;
    QSize wantedView;
    QFont font;
    bool ownFont = false;
    for (int i = 2; i < argc; ++i) {
        const auto option = [&](const char* name, int values) {
            return std::strcmp(argv[i], name) == 0 && i + values < argc;
        };
        if (option("--file-rate", 1)) {
            fileRate = std::atof(argv[++i]);
        } else if (option("--view", 2)) {
            wantedView = QSize(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
            i += 2;
        } else if (option("--font", 2)) {
            font = QFont(QString::fromUtf8(argv[i + 2]));
            font.setPointSizeF(std::atof(argv[i + 1]));
            ownFont = true;
            i += 2;
        } else {
            std::fprintf(stderr, "bare_pty_view: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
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
    if (ownFont) {
        view->setFont(font);
    }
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
        const QSize off = wantedView - view->viewport()->size();
        if (wantedView.isValid() && !off.isNull()) {
            window.resize(window.size() + off);
        }
    });
    QTimer::singleShot(2500, [view] {
        QFile size(QStringLiteral("floor-view.txt"));
        if (size.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            size.write(QStringLiteral("%1 %2\n")
                           .arg(view->viewport()->width())
                           .arg(view->viewport()->height())
                           .toUtf8());
        }
    });
    window.show();
    return QApplication::exec();
}
