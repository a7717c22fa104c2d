#include "SingleInstance.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace vindle {

namespace {

QString RuntimeDirectory() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    return dir;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name)
    : key_(name + "-" + QString::number(getuid())) {}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close();
    }
}

bool SingleInstance::Acquire(std::function<void()> onRaise) {
    const QString path = RuntimeDirectory() + "/" + key_ + ".lock";
    lock_ = std::make_unique<QLockFile>(path);
    lock_->setStaleLockTime(0);  // a lock whose process has died is stale, however young
    failure_.clear();
    errno = 0;
    if (!lock_->tryLock(0)) {
        const int error = errno;
        if (lock_->error() == QLockFile::PermissionError) {
            failure_ = path + ": " + QString::fromLocal8Bit(std::strerror(EACCES));
        } else if (lock_->error() != QLockFile::LockFailedError) {
            failure_ =
                path + ": " + QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO));
        }
        return false;
    }
    onRaise_ = std::move(onRaise);
    QLocalServer::removeServer(key_);  // a socket left by an instance that crashed
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            peer->disconnectFromServer();
            if (onRaise_) {
                onRaise_();
            }
        }
    });
    server_->listen(key_);
    return true;
}

bool SingleInstance::RaiseRunning(int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(key_);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.disconnectFromServer();
    return true;
}

}  // namespace vindle
