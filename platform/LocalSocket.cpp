/*
 * Lets one process listen on a socket file and another signal it merely by connecting; no bytes
 * are exchanged. Listen binds the path and gives the descriptor to a notifier, whose handler
 * accepts, closes and reports each waiting connection. Knock is the other end and takes a
 * completed connect as the answer. Close undoes Listen, both before a new Listen and on
 * destruction, so a listener holds at most one descriptor, notifier and file.
 */
#include "LocalSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

namespace vindle {

namespace {

// The path must fit with its closing null: where sun_path holds 108 bytes, 107 characters pass and
// 108 give false.
bool Address(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

LocalListener::~LocalListener() {
    Close();
}

// The notifier goes before the descriptor it watches. The file is unlinked only while fd_ is held,
// so a listener that never listened removes nothing.
void LocalListener::Close() {
    delete notifier_;
    notifier_ = nullptr;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(path_.c_str());
    }
}

bool LocalListener::Listen(const std::string& path, std::function<void()> onConnect) {
    Close();
    sockaddr_un address{};
    if (!Address(path, address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    ::unlink(path.c_str());  // the caller holds the instance lock: a file here is stale
    // Made without access for others from the start, then opened to this user.
    const mode_t mask = ::umask(0077);
    // The mask belongs to the whole process, so it is put back straight after bind, bound or not.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    onConnect_ = std::move(onConnect);
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        int peer;
        // One activation may stand for several connections. The socket is non-blocking, so an
        // empty queue ends the loop instead of stalling the event loop.
        while ((peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
            ::close(peer);
            if (onConnect_) {
                onConnect_();
            }
        }
    });
    return true;
}

bool LocalListener::Knock(const std::string& path, int timeoutMs) {
    sockaddr_un address{};
    if (!Address(path, address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!answered && errno == EAGAIN) {
        // The listener's queue is full: wait for room, as long as the caller allows.
        pollfd wait{fd, POLLOUT, 0};
        answered = ::poll(&wait, 1, timeoutMs) == 1 &&
                   ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ::close(fd);
    return answered;
}

}  // namespace vindle
