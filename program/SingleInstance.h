#pragma once
// Keeps the program to one running instance per user. The first instance holds a lock file
// and listens on a local socket; a later start finds the lock held, asks the first instance
// to raise its main window, and ends.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "InstanceLock.h"
#include "LocalSocket.h"

namespace vindle {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // name: "RunOnlyOneInstance" unless a test chooses another; made per user.
    explicit SingleInstance(const QString& name = QStringLiteral("RunOnlyOneInstance"));
    ~SingleInstance() override;

    // True when this is the only instance; it then answers later starts with onRaise.
    bool Acquire(std::function<void()> onRaise);
    // After Acquire gave false: why the lock could not be made, or empty when another
    // instance holds it (the one case in which a start ends quietly).
    const QString& Failure() const { return failure_; }

    // Asks the running instance to raise its window; false when none answered.
    bool RaiseRunning(int timeoutMs = 1000) const;

private:
    QString key_;
    QString failure_;
    std::unique_ptr<InstanceLock> lock_;
    std::string socketPath_;
    std::unique_ptr<LocalListener> server_;
    std::function<void()> onRaise_;
};

}  // namespace vindle
