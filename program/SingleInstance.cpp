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
    // A lock whose process has died is let go by the system.
    const QString path = RuntimeDirectory() + "/" + key_ + ".lock";
    lock_ = std::make_unique<InstanceLock>(QFile::encodeName(path).toStdString());
    failure_.clear();
    if (!lock_->TryLock()) {
        if (lock_->Error() != 0) {
            failure_ = path + ": " + QString::fromLocal8Bit(std::strerror(lock_->Error()));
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
