// The program started as the user starts it, then the toolbar buttons named on the command
// line clicked in that order as soon as its window is shown: "btnLog" brings the log window to
// the front, "btnToFile" releases "save log to file". The flood benchmark's modes other than
// the program as started. Once its layout has settled it writes the size of the log memo's
// viewport and the memo's font into "log-view.txt" in its directory ("WIDTH HEIGHT POINTS
// FAMILY"), so that the benchmark's floor can draw the same area in the same font.
//
// usage: vindle_clicked BUTTON...

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "DeferredIconStyle.h"
#include "LogMemo.h"
#include "Program.h"
#include "Windows.h"
#include "log.h"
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
    QTimer::singleShot(2500, [] {
        const vindle::TLogMemo& memo = vindle::fLog->Memo();
        QFile view(QStringLiteral("log-view.txt"));
        if (view.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            view.write(QStringLiteral("%1 %2 %3 %4\n")
                           .arg(memo.viewport()->width())
                           .arg(memo.viewport()->height())
                           .arg(memo.font().pointSizeF())
                           .arg(memo.font().family())
                           .toUtf8());
        }
    });
    return QApplication::exec();
}
