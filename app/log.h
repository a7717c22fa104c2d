#pragma once
// The log window: the link's traffic and the player's print messages, transparent mode,
// the send box and the log file.

#include <QWidget>
#include <memory>

#include "Receiver.h"

class QMdiSubWindow;
namespace Ui {
class TfLog;
}

namespace vindle {

class TfLog : public QWidget {
    Q_OBJECT

public:
    explicit TfLog(QWidget* parent = nullptr);
    ~TfLog() override;

    QMdiSubWindow* Frame() const { return frame_; }
    void SetFrame(QMdiSubWindow* frame);

    void FormCreate();
    void cbTranModeClick();
    bool TransparentTicked() const;
    void SetTransparentTicked(bool ticked);

    // What the receiver hands on.
    void LogTraffic(bool sent, const std::uint8_t* bytes, std::size_t count);
    void ShowPrintMessage(const TReceiver& rx);

    // The log memo's Stop, as the toolbar's "Quit" calls it.
    void meLogStop();

private:
    void AddLog(const QString& line);

    std::unique_ptr<Ui::TfLog> ui;
    QMdiSubWindow* frame_ = nullptr;
};

}  // namespace vindle
