#pragma once
// A Unix-domain socket at a path in the file system, for one program instance to hear from a
// later one: plain POSIX on the user-interface thread's event loop, so the program needs no
// network library (which would cost start-up the loading of a dozen more libraries).

#include <QObject>
#include <functional>
#include <string>

class QSocketNotifier;

namespace vindle {

class LocalListener : public QObject {
    Q_OBJECT

public:
    LocalListener() = default;
    // Stops listening and removes the socket file.
    ~LocalListener() override;

    // Listens at `path` (a socket file left there by a program that died is replaced), the
    // file readable by this user only; every connection is closed at once and onConnect is
    // called from the event loop. False when the socket cannot be made.
    bool Listen(const std::string& path, std::function<void()> onConnect);

    // Connects to a listener at `path` and hangs up; false when none took the connection within
    // `timeoutMs`.
    static bool Knock(const std::string& path, int timeoutMs);

private:
    void Close();

    int fd_ = -1;
    std::string path_;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> onConnect_;
};

}  // namespace vindle
