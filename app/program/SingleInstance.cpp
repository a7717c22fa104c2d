#include "SingleInstance.h"

#include <unistd.h>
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
    lock_ = std::make_unique<InstanceLock>(
        QFile::encodeName(RuntimeDirectory() + "/" + key_ + ".lock").toStdString());
    if (!lock_->TryLock()) {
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
