#pragma once
// Every handler runs inside Guarded: an exception it throws is shown in the application's
// exception display and goes no further, so none reaches Qt's event loop. The display is a
// dialog, which only the user-interface thread may show: off that thread (a flash run's
// worker) Guarded runs nothing, says so on stderr and returns false.

#include <QObject>
#include <functional>

namespace vindle {

// Runs `handler` on the user-interface thread; returns false when it threw and the exception
// was shown, or when called off that thread (the handler did not run).
bool Guarded(const std::function<void()>& handler);

// Connects `signal` to the handler `method` of `receiver`, run inside Guarded.
template <class Sender, class Signal, class Receiver>
void ConnectGuarded(Sender* sender, Signal signal, Receiver* receiver, void (Receiver::*method)()) {
    QObject::connect(sender, signal, receiver,
                     [receiver, method] { Guarded([&] { (receiver->*method)(); }); });
}

}  // namespace vindle
