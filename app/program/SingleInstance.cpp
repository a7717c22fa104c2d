#include "SingleInstance.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace vindle {

namespace {

QString RuntimeDirectory() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The temporary directory may be shared between users; the user id in key_ keeps their files
    // apart.
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    return dir;
}

}  // namespace

// For user id 1000 the default name gives RunOnlyOneInstance-1000.socket. key_ must stay declared
// before socketPath_, which is built from it.
SingleInstance::SingleInstance(const QString& name)
    : key_(name + "-" + QString::number(getuid())),
      socketPath_(QFile::encodeName(RuntimeDirectory() + "/" + key_ + ".socket").toStdString()) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Acquire(std::function<void()> onRaise) {
    lock_ = std::make_unique<QLockFile>(RuntimeDirectory() + "/" + key_ + ".lock");
    lock_->setStaleLockTime(0);  // a lock whose process has died is stale, however young
    if (!lock_->tryLock(0)) {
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
