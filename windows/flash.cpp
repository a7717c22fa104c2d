#include "flash.h"

#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPalette>
#include <QWindow>

#include "AccessMode.h"
#include "AccessTypes.h"
#include "Dialogs.h"
#include "Guarded.h"
#include "SpecialNames.h"
#include "Windows.h"
#include "log.h"
#include "main.h"
#include "register.h"
#include "ui_flash.h"

namespace vindle {

namespace {

const QString kNoBackupName = QStringLiteral("Please assign the backup file name!");
const QString kNoImageName = QStringLiteral("Please assign the BIN file name!");
const QString kBackupQuestion = QStringLiteral("Backup in Progress, Terminate?");
const QString kUpgradeQuestion = QStringLiteral("Upgrade in Progress, Terminate?");
const QString kNameTooLong =
    QStringLiteral("The file name is longer than 255 characters; please choose a shorter one!");
const QString kCppmKeyTooLarge = QStringLiteral(
    "The CPPM key record number does not fit: please enter a record number from 1 to "
    "2147483647, or 0 for automatic numbering!");
// Asked before "64 SW mode" erases a chip behind a port that is not the simulated player.
const QString kRealPortQuestion = QStringLiteral(
    "\"64 SW mode\" will erase the whole flash of the player on %1, its firmware included, and "
    "install in its place a loader that runs only on the simulated player's hardware model.\n\n"
    "%1 is a serial port, not the simulated player: a real player would be left without "
    "firmware and would not start again.\n\n"
    "Erase the player's flash and install the loader?");

// A file name as the run opens it: the bytes the file system sees.
std::string FileNameBytes(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

QString FromFileNameBytes(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

}  // namespace

TfFlash::TfFlash(const TAccessMode& access, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfFlash>()), access_(access) {
    ui->setupUi(this);
    for (int i = 0; i < kRecentImageSlots; ++i) {
        ui->cbBinName->addItem(QString());
    }
    ui->cbBinName->setCurrentIndex(-1);
    ui->cbBinName->setEditText(QString());
    // Typed names stay as typed: no completion from the recent names.
    ui->cbBinName->setCompleter(nullptr);
    for (QWidget* w : {static_cast<QWidget*>(ui->cbCppmKey), static_cast<QWidget*>(ui->edCppmKey),
                       static_cast<QWidget*>(ui->udCppmKey)}) {
        w->setVisible(false);
        w->setEnabled(false);
    }
    ui->udCppmKey->SetMin(0);
    ui->udCppmKey->SetPosition(0);
    ui->udCppmKey->SetWrap(false);
    ui->meFLog->viewport()->installEventFilter(this);

    const auto on = [this](auto* sender, auto signal, void (TfFlash::*handler)()) {
        ConnectGuarded(sender, signal, this, handler);
    };
    on(ui->btnBrowse, &QPushButton::clicked, &TfFlash::btnBrowseClick);
    on(ui->Button1, &QPushButton::clicked, &TfFlash::Button1Click);
    on(ui->btnBackup, &QPushButton::clicked, &TfFlash::btnBackupClick);
    on(ui->btnUpgrade, &QPushButton::clicked, &TfFlash::btnUpgradeClick);
    connect(ui->cbBinName, &QComboBox::activated, this,
            [this](int index) { Guarded([&] { cbBinNameChange(index); }); });
    connect(ui->udCppmKey, &TUpDown::OnClick, this,
            [this](TUDBtnType button) { Guarded([&] { udCppmKeyClick(button); }); });
}

TfFlash::~TfFlash() {
    AbandonRun();
}

void TfFlash::AbandonRun() {
    // The worker stops without reaching this window again and is waited for, so no file is
    // left open behind it.
    if (FlashThread != nullptr) {
        FlashThread->Abandon();
        FlashThread->wait();
        delete FlashThread.data();
        FlashThread = nullptr;
    }
}

void TfFlash::SetFrame(QMdiSubWindow* frame) {
    frame_ = frame;
    SetBorderIcons(false);
}

void TfFlash::SetBorderIcons(bool extended) {
    if (frame_ == nullptr) {
        return;
    }
    // Without the extended mode the window has no border icons at all.
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (extended) {
        flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint;
    }
    frame_->setWindowFlags(flags);
}

void TfFlash::FormCreate() {
    FlashThread = nullptr;
    BackupRunning = false;
    UpgradeRunning = false;
    cppm_ = CppmNumbering();
    const bool extended = access_.Extended();
    if (extended) {
        SetBorderIcons(true);
    }
    if (extended || access_.Keys() || access_.OwlTanker()) {
        for (QWidget* w :
             {static_cast<QWidget*>(ui->cbCppmKey), static_cast<QWidget*>(ui->edCppmKey),
              static_cast<QWidget*>(ui->udCppmKey)}) {
            w->setEnabled(true);
            w->setVisible(true);
        }
    }
}

bool TfFlash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->meFLog->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { meFLogDblClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfFlash::meFLogDblClick() {
    ui->meFLog->clear();
}

// ---- the file names and the recent list ----------------------------------------------------

RecentImages TfFlash::RecentSlots() const {
    RecentImages recent;
    for (int i = 0; i < kRecentImageSlots; ++i) {
        recent[static_cast<std::size_t>(i)] = FileNameBytes(ui->cbBinName->itemText(i));
    }
    return recent;
}

void TfFlash::ShowRecentSlots(const RecentImages& recent) {
    // Changing the item that is current would change the edit text too.
    const QString text = ui->cbBinName->currentText();
    for (int i = 0; i < kRecentImageSlots; ++i) {
        ui->cbBinName->setItemText(i, FromFileNameBytes(recent[static_cast<std::size_t>(i)]));
    }
    ui->cbBinName->setEditText(text);
}

void TfFlash::btnBrowseClick() {
    FileDialogRequest request;
    request.filter = QStringLiteral("Bin files (*bin)|*.bin|All files (*.*)|*.*");
    request.mustExist = true;
    const QString name = Dialogs().OpenFileName(this, request);
    if (name.isEmpty()) {
        return;
    }
    RecentImages recent = RecentSlots();
    PushRecentImage(recent, FileNameBytes(name));
    ShowRecentSlots(recent);
    ui->cbBinName->setEditText(name);
}

void TfFlash::Button1Click() {
    FileDialogRequest request;
    const QString name = Dialogs().SaveFileName(this, request);
    if (!name.isEmpty()) {
        ui->eBakName->setText(name);
    }
}

void TfFlash::cbBinNameChange(int index) {
    if (index <= 0) {
        return;
    }
    const QString picked = ui->cbBinName->itemText(index);
    RecentImages recent = RecentSlots();
    PickRecentImage(recent, index);
    ShowRecentSlots(recent);
    ui->cbBinName->setEditText(picked);
}

// ---- the CPPM key record number ------------------------------------------------------------

std::optional<std::int32_t> TfFlash::TypedCppmKey() const {
    return CppmKeyFromText(ui->edCppmKey->text().toStdString());
}

bool TfFlash::CppmKeyFits() {
    if (TypedCppmKey()) {
        return true;
    }
    Dialogs().MessageDlg(kCppmKeyTooLarge, TMsgDlgType::mtError, mbOK);
    return false;
}

void TfFlash::ShowCppmKeyInRed(std::int32_t number) {
    QPalette palette = ui->edCppmKey->palette();
    palette.setColor(QPalette::Text, Qt::red);
    ui->edCppmKey->setPalette(palette);
    ui->edCppmKey->setText(QString::number(number));
}

void TfFlash::udCppmKeyClick(TUDBtnType button) {
    if (!ui->cbCppmKey->isChecked() || !CppmKeyFits()) {
        return;
    }
    ShowCppmKeyInRed(StepCppmKey(
        *TypedCppmKey(), button == TUDBtnType::btNext ? StepDirection::Up : StepDirection::Down));
}

// ---- a run ---------------------------------------------------------------------------------

void TfFlash::FillParams(std::uint8_t mode) {
    Params.MultiSegment = true;
    Params.Verify = ui->cbVerify->isChecked();
    Params.Mode = mode;
    Params.DirectControl = ui->cbDirect->isChecked();
    Params.CppmKey = cppm_.Take(ui->cbCppmKey->isChecked(), mode == kFlashModeUpgrade,
                                TypedCppmKey().value_or(0));
    Params.FlashFileName = FileNameBytes(mode == kFlashModeBackup ? ui->eBakName->text()
                                                                  : ui->cbBinName->currentText());
}

bool TfFlash::NameFits(const QString& name) {
    if (FlashFileNameFits(FileNameBytes(name))) {
        return true;
    }
    Dialogs().MessageDlg(kNameTooLong, TMsgDlgType::mtError, mbOK);
    return false;
}

void TfFlash::LockMainWindow() {
    fLog->Frame()->setEnabled(false);
    fMain->SetRunControlsEnabled(false);
}

void TfFlash::UnlockMainWindow() {
    fLog->Frame()->setEnabled(true);
    fMain->SetRunControlsEnabled(true);
}

void TfFlash::StartWorker() {
    ui->cgProgress->SetProgress(0);
    FlashThread = new FlashRW(Params, *this, fMain->Link(), fMain->cCom, session_, Timings, this);
}

void TfFlash::btnBackupClick() {
    if (BackupRunning) {
        if (AskTerminate(kBackupQuestion) && FlashThread != nullptr) {
            FlashThread->Terminate();
        }
        return;
    }
    if (ui->eBakName->text().isEmpty()) {
        Dialogs().ShowMessage(kNoBackupName);
        return;
    }
    if (!NameFits(ui->eBakName->text())) {
        return;
    }
    ui->btnBackup->setText(QStringLiteral("Cancel"));
    ui->btnUpgrade->setEnabled(false);
    fMain->tmPoll.stop();
    fMain->BeginFlashRun();
    fMain->ApplyBaudRate();
    fMain->ResetReceiver();
    LockMainWindow();
    FillParams(kFlashModeBackup);
    StartWorker();
    BackupRunning = true;
    FlashThread->start();
}

void TfFlash::btnUpgradeClick() {
    if (UpgradeRunning) {
        if (!AskTerminate(kUpgradeQuestion)) {
            return;
        }
        if (FlashThread != nullptr) {
            FlashThread->Terminate();
        }
    } else if (ui->cbBinName->currentText().isEmpty()) {
        Dialogs().ShowMessage(kNoImageName);
    } else if (!NameFits(ui->cbBinName->currentText())) {
        return;
    } else if (ui->cbCppmKey->isChecked() && !cppm_.AutoNumber() && !CppmKeyFits()) {
        return;
    } else if (!TwoStageMayStart()) {
        return;
    } else {
        ui->btnUpgrade->setText(QStringLiteral("Cancel"));
        ui->btnBackup->setEnabled(false);
        fMain->tmPoll.stop();
        fMain->BeginFlashRun();
        LockMainWindow();
        fMain->ApplyBaudRate();
        fMain->ResetReceiver();
        // Whatever the player answers is flushed by the worker before its first command.
        fReg->SendRegisterCommand(RegisterAccess::Read, atPreUpgrade, 0, 0);
        cppm_.UpgradeStarts(ui->cbCppmKey->isChecked(), TypedCppmKey().value_or(0));
        FillParams(kFlashModeUpgrade);
        StartWorker();
        UpgradeRunning = true;
        if (cppm_.AutoNumber()) {
            ShowCppmKeyInRed(cppm_.LastTaken());
        }
        FlashThread->start();
    }
    RecentImages recent = RecentSlots();
    UseRecentImage(recent, FileNameBytes(ui->cbBinName->currentText()));
    ShowRecentSlots(recent);
}

bool TfFlash::TwoStageMayStart() {
    // Only a run that erases the chip and installs the loader is asked about; identifying,
    // erasing by name and writing a key page do what they do without "64 SW mode" too.
    const std::string name = FileNameBytes(ui->cbBinName->currentText());
    if (!ui->CheckBox1->isChecked() || ui->cbCppmKey->isChecked() ||
        IsSpecialName(name, kIdentifyName) || IsSpecialName(name, kEraseName) ||
        fMain->cCom.IsPseudoTerminal()) {
        return true;
    }
    const QString port = FromFileNameBytes(fMain->cCom.DevicePath());
    return Dialogs().AskDefaultNo(kRealPortQuestion.arg(port)) == mrYes;
}

bool TfFlash::AskTerminate(const QString& question) {
    return Dialogs().MessageDlg(question, TMsgDlgType::mtConfirmation, mbOK | mbCancel) == mrOk;
}

CloseAnswer TfFlash::MainWindowClosing() {
    if (!BackupRunning && !UpgradeRunning) {
        return CloseAnswer::Close;
    }
    if (AskTerminate(BackupRunning ? kBackupQuestion : kUpgradeQuestion)) {
        // The question may have been open while the run ended by itself.
        if (FlashThread == nullptr) {
            return CloseAnswer::Close;
        }
        FlashThread->Terminate();
        closeWhenDone_ = true;
    }
    return CloseAnswer::Wait;
}

// ---- what the worker asks for (user-interface thread) --------------------------------------

bool TfFlash::SwModeChecked() const {
    return ui->CheckBox1->isChecked();
}

void TfFlash::SyncAddLog(const std::string& line) {
    // The run's lines are Latin-1 text but for a file name, which keeps its own bytes.
    ui->meFLog->appendPlainText(QString::fromUtf8(line));
}

void TfFlash::ShowProgress(std::uint16_t percent) {
    ui->cgProgress->SetProgress(percent);
    // The percentage goes where the task bar shows it: the main window's title as the window
    // system has it. The window's own title, which a maximized child's frame adds its name to,
    // stays as it is and is shown again at the run's end.
    QWindow* window = fMain->windowHandle();
    if (window == nullptr) {
        return;
    }
    const QString title = QStringLiteral("  %1 %").arg(percent);
    if (window->title() != title) {
        window->setTitle(title);
    }
    percentInTitle_ = true;
}

void TfFlash::AskRestartPlayer(std::string_view text) {
    // The restart question has no caption, unlike the program's other messages.
    Dialogs().MessageBox(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
                         QString());
}

void TfFlash::ResetLinkForLoader() {
    fMain->btnRstClick();
}

void TfFlash::FlashThreadDone(FlashRW*) {
    FlashThread = nullptr;
    BackupRunning = false;
    ui->btnBackup->setText(QStringLiteral("Backup"));
    ui->btnBackup->setEnabled(true);
    UpgradeRunning = false;
    ui->btnUpgrade->setText(QStringLiteral("Upgrade"));
    ui->btnUpgrade->setEnabled(true);
    if (percentInTitle_) {
        percentInTitle_ = false;
        if (QWindow* window = fMain->windowHandle()) {
            window->setTitle(fMain->windowTitle());
        }
    }
    // The worker has given the port back: the link reset and the poll timer are the user
    // interface's again.
    fMain->EndFlashRun();
    fMain->btnRstClick();
    fMain->tmPoll.start();
    UnlockMainWindow();
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        fMain->close();
    }
}

}  // namespace vindle
