#pragma once
// An icon that is made when it is first needed (drawn, measured or, unless it is never null,
// asked whether it is null), not when a widget is given it: an icon that is never shown costs
// nothing.

#include <QIcon>
#include <functional>

namespace vindle {

// Whether the icon may turn out null; one that never does answers "null?" without being made
// (a tool button asks when it measures itself, long before it draws).
enum class NullIcon { Possible, Never };

// Copies share the one icon that `make` returns, made at most once.
QIcon DeferredIcon(std::function<QIcon()> make, NullIcon null = NullIcon::Possible);

}  // namespace vindle
