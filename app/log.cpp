#include "log.h"

#include <QDate>
#include <QLocale>
#include <QMdiSubWindow>

#include "Dialogs.h"
#include "Guarded.h"
#include "Latin1Text.h"
#include "LogMemo.h"
#include "PrintMessage.h"
#include "SendBox.h"
#include "ToolbarIcons.h"
#include "TrafficLine.h"
#include "Windows.h"
#include "main.h"
#include "ui_log.h"

namespace vindle {

namespace {

const std::uint8_t kStopOutput[] = {0xFF, 0xF0, 0xF0, 0xF0};
const std::uint8_t kResumeOutput[] = {0xFF, 0xF1, 0xF1, 0xF1};

}  // namespace

QString LocaleTimeText(const QTime& time) {
    // The locale's long time format without the time zone, which a log line does not need.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(time, format.trimmed());
}

TfLog::TfLog(QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TfLog>()),
      printLines_(std::make_unique<PrintLines>()) {
    ui->setupUi(this);
    ui->btnStopLog->setIcon(ToolbarIcon(ToolbarPicture::StopLog));
    ui->btnTimeStamp->setIcon(ToolbarIcon(ToolbarPicture::TimeStamp));
    ui->btnToFile->setIcon(ToolbarIcon(ToolbarPicture::ToFile));
    ui->meLog->SetColor(Qt::white);

    const auto on = [this](auto* sender, auto signal, void (TfLog::*handler)()) {
        ConnectGuarded(sender, signal, this, handler);
    };
    on(ui->btnStopLog, &QToolButton::clicked, &TfLog::btnStopLogClick);
    on(ui->btnTimeStamp, &QToolButton::clicked, &TfLog::btnTimeStampClick);
    on(ui->btnToFile, &QToolButton::clicked, &TfLog::btnToFileClick);
    on(ui->cbTranMode, &QCheckBox::clicked, &TfLog::cbTranModeClick);
    on(ui->btnSend, &QPushButton::clicked, &TfLog::btnSendClick);
    // The send button is the window's default button: Enter in the send box presses it.
    on(ui->eStr, &QLineEdit::returnPressed, &TfLog::btnSendClick);
    on(ui->meLog, &TLogMemo::DblClick, &TfLog::meLogDblClick);
}

TfLog::~TfLog() = default;

TLogMemo& TfLog::Memo() const {
    return *ui->meLog;
}

void TfLog::SetFrame(QMdiSubWindow* frame) {
    frame_ = frame;
    frame_->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void TfLog::FormCreate() {
    ui->meLog->Start();  // an error here ends start-up of the log, shown by the caller
    ui->meLog->AddLine(QString());
    const QDateTime now = QDateTime::currentDateTime();
    ui->meLog->AddLine(QStringLiteral("Log start : ") + LocaleTimeText(now.time()) +
                       QStringLiteral(", ") +
                       QLocale::system().toString(now.date(), QLocale::ShortFormat));
    ui->meLog->AddLine(QString(47, QLatin1Char('-')));
    ui->meLog->Clear();
    ui->cbTranMode->setChecked(false);
    cbTranModeClick();
    ui->btnToFile->setChecked(true);
}

bool TfLog::ToFile() const {
    return ui->btnToFile->isChecked();
}

void TfLog::WriteLog(const QString& line) {
    if (ToFile()) {
        ui->meLog->AddLine(line);
    } else {
        ui->meLog->Lines().Add(line);
    }
}

void TfLog::meLogDblClick() {
    ui->meLog->Clear();
    printLines_->Clear();
    if (ToFile()) {
        ui->meLog->Stop();
        ui->meLog->Start();
    }
}

void TfLog::btnToFileClick() {
    if (ToFile()) {
        ui->meLog->Start();
    } else {
        ui->meLog->Stop();
    }
}

void TfLog::btnStopLogClick() {
    // One group with the time stamp button: at most one of the two is down.
    if (ui->btnStopLog->isChecked()) {
        ui->btnTimeStamp->setChecked(false);
    }
    if (fMain->Rx.PendingRequest != rkNone) {
        return;
    }
    const auto& command = ui->btnStopLog->isChecked() ? kStopOutput : kResumeOutput;
    fMain->SendCommand(command, sizeof command);
}

void TfLog::btnTimeStampClick() {
    // Releasing the stop button this way sends nothing: the player stays silent.
    if (ui->btnTimeStamp->isChecked()) {
        ui->btnStopLog->setChecked(false);
    }
}

void TfLog::SetTransparentTicked(bool ticked) {
    if (ui->cbTranMode->isChecked() != ticked) {
        ui->cbTranMode->setChecked(ticked);
        cbTranModeClick();
    }
}

void TfLog::cbTranModeClick() {
    if (ui->cbTranMode->isChecked()) {
        fMain->Link().EnterTransparentMode();
        ui->eStr->show();
        ui->btnSend->show();
        return;
    }
    fMain->Link().LeaveTransparentMode();
    ui->eStr->hide();
    ui->btnSend->hide();
    fMain->ResetLinkSilently();
}

void TfLog::btnSendClick() {
    const QString text = ui->eStr->text();
    ui->eStr->clear();
    SendHexString(text);
}

void TfLog::SendHexString(const QString& text) {
    for (const auto& list : SendBoxLists(ToLatin1(text))) {
        LogTraffic(Traffic::Sent, list.data(), list.size());
        fMain->SendRaw(list.data(), list.size());
    }
}

void TfLog::LogTraffic(Traffic direction, const std::uint8_t* bytes, std::size_t count) {
    WriteLog(FromLatin1(TrafficLine(direction, {bytes, count})));
}

void TfLog::ShowPrintMessage(const TReceiver& rx) {
    std::optional<PrintTime> stamp;
    QByteArray timeText;
    if (ui->btnTimeStamp->isChecked()) {
        const QTime now = Clock();
        timeText = LocaleTimeText(now).toLatin1();
        stamp = PrintTime{std::string_view(timeText.constData(), timeText.size()), now.msec()};
    }
    const std::string text =
        PrintMessageText({rx.Payload(), rx.PayloadSize()}, rx.PrintIsText, stamp);
    printLines_->Merge(text);
    if (!ToFile()) {
        ui->meLog->Lines().Add(FromLatin1(text));
        return;
    }
    // The memo shows the stored print lines only, and the file receives all of them again.
    ui->meLog->ShowLatin1Lines(printLines_->ShownLines());
}

void TfLog::meLogStop() {
    ui->meLog->Stop();
}

}  // namespace vindle
