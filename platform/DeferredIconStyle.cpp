#include "DeferredIconStyle.h"

#include <QPointer>

#include "DeferredIcon.h"

namespace vindle {

DeferredIconStyle::DeferredIconStyle() = default;

DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
    // An icon asked for with an option may depend on it (its direction): read at once.
    if (option != nullptr) {
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
    auto [icon, made] = icons_.try_emplace(standardIcon);
    if (made) {
        icon->second = DeferredIcon([base = QPointer<QStyle>(baseStyle()), standardIcon] {
            return base != nullptr ? base->standardIcon(standardIcon) : QIcon();
        });
    }
    return icon->second;
}

}  // namespace vindle
