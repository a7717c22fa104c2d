#include "log.h"

#include <QMdiSubWindow>

#include "Dialogs.h"
#include "HexText.h"
#include "Windows.h"
#include "main.h"
#include "ui_log.h"

namespace vindle {

TfLog::TfLog(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfLog>()) {
    ui->setupUi(this);
    connect(ui->cbTranMode, &QCheckBox::clicked, this,
            [this] { Guarded([this] { cbTranModeClick(); }); });
}

TfLog::~TfLog() = default;

void TfLog::SetFrame(QMdiSubWindow* frame) {
    frame_ = frame;
    frame_->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void TfLog::FormCreate() {
    ui->cbTranMode->setChecked(false);
    cbTranModeClick();
    ui->btnToFile->setChecked(true);
}

bool TfLog::TransparentTicked() const { return ui->cbTranMode->isChecked(); }

void TfLog::SetTransparentTicked(bool ticked) {
    if (ui->cbTranMode->isChecked() != ticked) {
        ui->cbTranMode->setChecked(ticked);
        cbTranModeClick();
    }
}

void TfLog::cbTranModeClick() {
    TReceiver& rx = fMain->Rx;
    if (ui->cbTranMode->isChecked()) {
        rx.FrameMode = 0;
        rx.PendingRequest = rkNone;
        ui->eStr->show();
        ui->btnSend->show();
        return;
    }
    rx.FrameMode = 1;
    ui->eStr->hide();
    ui->btnSend->hide();
    fMain->cCom.Tag = -2;
    fMain->btnRstClick();
    fMain->cCom.Tag = -1;
}

void TfLog::AddLog(const QString& line) { ui->meLog->Lines().Add(line); }

void TfLog::LogTraffic(bool sent, const std::uint8_t* bytes, std::size_t count) {
    QString line = sent ? QStringLiteral("<< ") : QStringLiteral(">>>> ");
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            line += QStringLiteral(", ");
        }
        line += QString::fromLatin1(ByteToHex(bytes[i]));
    }
    AddLog(line);
}

void TfLog::ShowPrintMessage(const TReceiver& rx) {
    AddLog(QString::fromLatin1(reinterpret_cast<const char*>(rx.Payload()),
                               static_cast<qsizetype>(rx.PayloadSize())));
}

void TfLog::meLogStop() {}

}  // namespace vindle
