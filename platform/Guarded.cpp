#include "Guarded.h"

#include <exception>

#include "Dialogs.h"

namespace vindle {

bool Guarded(const std::function<void()>& handler) {
    try {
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
