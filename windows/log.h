#pragma once
// The log window: the link's traffic and the player's print messages, with an optional time
// stamp, copied into "vindle.log"; transparent mode with its send box; stop and resume of the
// player's output; clearing by a double click.

#include <QTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "PrintLines.h"
#include "Receiver.h"

class QMdiSubWindow;
class QShortcut;
namespace Ui {
class TfLog;
}

namespace vindle {

class EInOutError;
class TLogMemo;

class TfLog : public QWidget {
    Q_OBJECT

public:
    explicit TfLog(QWidget* parent = nullptr);
    ~TfLog() override;

    QMdiSubWindow* Frame() const { return frame_; }
    void SetFrame(QMdiSubWindow* frame);

    // Handlers.
    void FormCreate();
    void meLogDblClick();
    void btnToFileClick();
    void btnStopLogClick();
    void btnTimeStampClick();
    void cbTranModeClick();
    void btnSendClick();

    // The register window leaves transparent mode through this: setting the box runs its
    // handler when the state changes, as a click would.
    void SetTransparentTicked(bool ticked);

    // The main window's log operations.
    void LogTraffic(Traffic direction, const std::uint8_t* bytes, std::size_t count);
    void SendHexString(const QString& text);
    void ShowPrintMessage(const TReceiver& rx);

    // The log memo's Stop, as the toolbar's "Quit" calls it.
    void meLogStop();

    TLogMemo& Memo() const;
    const PrintLines& StoredPrintLines() const { return *printLines_; }

    // The clock of the time stamps; tests set their own.
    std::function<QTime()> Clock = [] { return QTime::currentTime(); };

private:
    void WriteLog(const QString& line);
    void GiveUpLogFile(const EInOutError& failure);
    void ShowSendBox(bool shown);
    bool ToFile() const;

    std::unique_ptr<Ui::TfLog> ui;
    std::unique_ptr<PrintLines> printLines_;
    QMdiSubWindow* frame_ = nullptr;
    std::vector<QShortcut*> sendKeys_;  // Enter and the keypad's Enter, while "Send" is shown
};

// The locale's time text, as the log's start line and time stamps show it.
QString LocaleTimeText(const QTime& time);

}  // namespace vindle
