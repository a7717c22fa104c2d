// The start-up anchor: a bare Qt 6 program that shows an empty main window. With --text it
// shows one line of text in it, which costs the first use of the system's fonts (their
// configuration read and the font list built) that any window with text pays.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
    }
    window.show();
    return QApplication::exec();
}
