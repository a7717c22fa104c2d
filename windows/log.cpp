#include "log.h"

#include <QDate>
#include <QLocale>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QTimer>
#include <QValidator>

#include "Dialogs.h"
#include "Exceptions.h"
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

// The send box shows a pasted line break, tab or other control character as a blank; it
// holds a blank there too, so that what it shows is what is sent.
class BlankControlCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        for (QChar& c : input) {
            if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
                c = QLatin1Char(' ');
            }
        }
        return Acceptable;
    }
};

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
    // The send button is the window's default button: while it is shown, Enter presses it from
    // any control of the window.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        enter->setEnabled(false);
        on(enter, &QShortcut::activated, &TfLog::btnSendClick);
        sendKeys_.push_back(enter);
    }
    // Enter in the send box also when the window is not the active one (the shortcut then
    // does not fire; when it does, it takes the key and this does not run).
    on(ui->eStr, &QLineEdit::returnPressed, &TfLog::btnSendClick);
    ui->eStr->setValidator(new BlankControlCharacters(ui->eStr));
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
    try {
        ui->meLog->Start();
    } catch (...) {
        // Start-up of the log ends here, shown by the caller; the link stays in transparent
        // mode as it began, and the box says so.
        ui->cbTranMode->setChecked(fMain->Rx.FrameMode == 0);
        ShowSendBox(ui->cbTranMode->isChecked());
        throw;
    }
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
    if (!ToFile()) {
        ui->meLog->Lines().Add(line);
        return;
    }
    try {
        ui->meLog->AddLine(line);  // shown in the memo even when the file fails
    } catch (const EInOutError& e) {
        GiveUpLogFile(e);
    }
}

void TfLog::GiveUpLogFile(const EInOutError& failure) {
    // The file stops at once and "save log to file" comes up, so the failure is reported once;
    // what could not be written is dropped with the file (the memo has it). Pressing the button
    // again starts a new file.
    ui->btnToFile->setChecked(false);
    try {
        ui->meLog->Stop();
    } catch (const EInOutError&) {
        // The same failure again while closing: the file is closed all the same.
    }
    const QString text = QString::fromLocal8Bit(failure.what()) +
                         QStringLiteral(
                             "\nThe log is no longer saved to the file; press "
                             "\"save log to file\" to start it again.");
    // Shown from the event loop, not from inside the poll tick, so the link goes on meanwhile.
    QTimer::singleShot(0, this, [text] { Dialogs().ShowException(text); });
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
        ShowSendBox(true);
        return;
    }
    fMain->Link().LeaveTransparentMode();
    ShowSendBox(false);
    fMain->ResetLinkSilently();
}

void TfLog::ShowSendBox(bool shown) {
    ui->eStr->setVisible(shown);
    ui->btnSend->setVisible(shown);
    for (QShortcut* key : sendKeys_) {
        key->setEnabled(shown);
    }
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
    try {
        // The memo is filled first, so a file that fails loses nothing on the screen.
        ui->meLog->ShowLatin1Lines(printLines_->ShownLines(), printLines_->FirstShownNumber());
    } catch (const EInOutError& e) {
        GiveUpLogFile(e);
    }
}

void TfLog::meLogStop() {
    ui->meLog->Stop();
}

}  // namespace vindle
