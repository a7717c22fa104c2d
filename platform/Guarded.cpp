/*
 * Runs a handler and turns what it throws into a message on the exception display. The thread test
 * comes first, outside the try, because the display itself needs the user-interface thread.
 */
#include "Guarded.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <exception>

#include "Dialogs.h"

namespace vindle {

bool Guarded(const std::function<void()>& handler) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        std::fputs(
            "vindle: a guarded handler was called off the user-interface thread; "
            "it did not run\n",
            stderr);
        return false;
    }
    try {
        // An empty handler ends up in the display too, since calling it throws
        // std::bad_function_call.
        handler();
        return true;
    } catch (const std::exception& e) {
        Dialogs().ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Dialogs().ShowException(QStringLiteral("Unknown error"));
    }
    return false;
}

}  // namespace vindle
