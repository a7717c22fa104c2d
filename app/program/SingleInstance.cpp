#include "SingleInstance.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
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
    : key_(name + "-" + QString::number(getuid())),
      socketPath_(QFile::encodeName(RuntimeDirectory() + "/" + key_ + ".socket").toStdString()) {}

SingleInstance::~SingleInstance() = default;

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
    server_ = std::make_unique<LocalListener>();
    server_->Listen(socketPath_, [this] {
        if (onRaise_) {
            onRaise_();
        }
    });
    return true;
}

bool SingleInstance::RaiseRunning(int timeoutMs) const {
    return LocalListener::Knock(socketPath_, timeoutMs);
}

}  // namespace vindle
