// The program started as the user starts it, then the toolbar buttons named on the command
// line clicked in that order as soon as its window is shown: "btnLog" brings the log window to
// the front, "btnToFile" releases "save log to file". The flood benchmark's modes other than
// the program as started.
//
// usage: vindle_clicked BUTTON...

#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "DeferredIconStyle.h"
#include "Program.h"
#include "Windows.h"
#include "main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vindle"));
    QApplication::setStyle(new vindle::DeferredIconStyle);  // as the program's own main has it
    vindle::TVindle program({}, vindle::TSettings::Load());
    program.Show();
    QStringList buttons = QApplication::arguments().mid(1);
    QTimer::singleShot(0, [buttons] {
        for (const QString& name : buttons) {
            auto* button = vindle::fMain->findChild<QToolButton*>(name);
            if (button == nullptr) {
                std::fprintf(stderr, "vindle_clicked: no button %s\n", qPrintable(name));
                QApplication::exit(2);
                return;
            }
            button->click();
        }
    });
    return QApplication::exec();
}
