#pragma once
// An icon that is made when it is first needed (drawn, measured or asked whether it is null),
// not when a widget is given it: an icon that is never shown costs nothing.

#include <QIcon>
#include <functional>

namespace vindle {

// Copies share the one icon that `make` returns, made at most once.
QIcon DeferredIcon(std::function<QIcon()> make);

}  // namespace vindle
