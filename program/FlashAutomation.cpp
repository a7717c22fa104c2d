#include "FlashAutomation.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "Windows.h"
#include "flash.h"

namespace vindle {

namespace {

// The windows are shown and the start-up's link traffic is over by then.
constexpr int kSettleMs = 500;

template <class T>
T* FlashControl(const char* name) {
    return fFlash->findChild<T*>(QString::fromLatin1(name));
}

void Say(const QString& text) {
    std::printf("vindle-automation: %s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

}  // namespace

std::unique_ptr<FlashAutomation> FlashAutomation::FromEnvironment() {
    const QString request = qEnvironmentVariable("VINDLE_AUTOMATE_FLASH");
    const qsizetype colon = request.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return nullptr;
    }
    const QString mode = request.left(colon);
    if (mode != QLatin1String("backup") && mode != QLatin1String("upgrade")) {
        return nullptr;
    }
    return std::make_unique<FlashAutomation>(mode == QLatin1String("backup"),
                                             request.mid(colon + 1));
}

FlashAutomation::FlashAutomation(bool backup, QString fileName)
    : backup_(backup), fileName_(std::move(fileName)) {}

void FlashAutomation::Start() {
    QTimer::singleShot(kSettleMs, this, &FlashAutomation::Press);
}

void FlashAutomation::Press() {
    if (backup_) {
        FlashControl<QLineEdit>("eBakName")->setText(fileName_);
    } else {
        FlashControl<QComboBox>("cbBinName")->setEditText(fileName_);
    }
    Say(QStringLiteral("start"));
    // The button's own click: the path a user's press takes.
    FlashControl<QPushButton>(backup_ ? "btnBackup" : "btnUpgrade")->click();
    if (fFlash->FlashThread == nullptr) {
        Ended();
        return;
    }
    // The worker is deleted once the window has taken the run's end (FlashThreadDone).
    connect(fFlash->FlashThread.data(), &QObject::destroyed, this, &FlashAutomation::Ended,
            Qt::QueuedConnection);
}

void FlashAutomation::Ended() {
    const QString log = FlashControl<QPlainTextEdit>("meFLog")->toPlainText();
    for (const QString& line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        Say(QStringLiteral("log ") + line);
    }
    Say(QStringLiteral("end"));
    QApplication::quit();
}

}  // namespace vindle
