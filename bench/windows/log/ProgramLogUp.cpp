// The program started as the user starts it, with "save log to file" released by a click as
// soon as its window is shown: the flood benchmark's second mode.

#include <QApplication>
#include <QTimer>
#include <QToolButton>

#include "Program.h"
#include "Windows.h"
#include "log.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vindle"));
    vindle::TVindle program({}, vindle::TSettings::Load());
    program.Show();
    QTimer::singleShot(
        0, [] { vindle::fLog->findChild<QToolButton*>(QStringLiteral("btnToFile"))->click(); });
    return QApplication::exec();
}
