#include "main.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "Dialogs.h"
#include "Guarded.h"
#include "HexText.h"
#include "MdiArrange.h"
#include "MdiChild.h"
#include "MemDump.h"
#include "ReplyValue.h"
#include "ToolbarIcons.h"
#include "Windows.h"
#include "flash.h"
#include "log.h"
#include "register.h"
#include "ui_main.h"

namespace vindle {

namespace {

constexpr int kPollIntervalMs = 50;

}  // namespace

TfMain::TfMain(const TAccessMode& access, const TSettings& settings, QWidget* parent)
    : QMainWindow(parent),
      cCom([settings](int port) { return settings.PortPath(port); }),
      ui(std::make_unique<Ui::TfMain>()),
      access_(access),
      link_(cCom, Rx, *this) {
    ui->setupUi(this);
    const std::pair<QToolButton*, ToolbarPicture> pictures[] = {
        {ui->btnRst, ToolbarPicture::Reset},
        {ui->btnFlash, ToolbarPicture::Flash},
        {ui->btnReg, ToolbarPicture::Register},
        {ui->btnLog, ToolbarPicture::Log},
        {ui->btnMemDump, ToolbarPicture::MemDump},
        {ui->SpeedButton5, ToolbarPicture::TileHorizontal},
        {ui->SpeedButton4, ToolbarPicture::TileVertical},
        {ui->SpeedButton3, ToolbarPicture::Cascade},
        {ui->SpeedButton6, ToolbarPicture::Quit},
    };
    for (const auto& [button, picture] : pictures) {
        button->setIcon(ToolbarIcon(picture));
    }
    tmPoll.setSingleShot(false);
    ConnectControls();
    Guarded([this] { FormCreate(); });
}

TfMain::~TfMain() {
    FormDestroy();
}

void TfMain::showEvent(QShowEvent* event) {
    // Placed when first shown, at the size the children and the layout have given it.
    if (!placed_) {
        placed_ = true;
        PlaceInMiddleOfScreen();
    }
    QMainWindow::showEvent(event);
}

// Centred on the screen; a window larger than the screen keeps its title bar and menus on it.
void TfMain::PlaceInMiddleOfScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    const auto start = [](int areaStart, int areaLength, int length) {
        return areaStart + std::max(0, (areaLength - length) / 2);
    };
    move(start(area.left(), area.width(), size.width()),
         start(area.top(), area.height(), size.height()));
}

void TfMain::closeEvent(QCloseEvent* event) {
    if (fFlash != nullptr && fFlash->MainWindowClosing() == CloseAnswer::Wait) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfMain::SetRunControlsEnabled(bool enabled) {
    ui->Panel1->setEnabled(enabled);
    for (QMenu* menu : {ui->COM1, ui->mBaudRate, ui->Window1}) {
        menu->setEnabled(enabled);
        menu->menuAction()->setEnabled(enabled);
    }
    ui->Quit1->setEnabled(enabled);
}

QMdiArea* TfMain::MdiArea() const {
    return ui->mdiArea;
}

QMdiSubWindow* TfMain::AddChild(QWidget* child) {
    return AddMdiChild(*ui->mdiArea, child);
}

void TfMain::ConnectControls() {
    const auto on = [this](auto* sender, auto signal, void (TfMain::*handler)()) {
        ConnectGuarded(sender, signal, this, handler);
    };
    on(ui->cbCom, &QComboBox::activated, &TfMain::cbComChange);
    on(ui->cbBaudRate, &QComboBox::activated, &TfMain::cbBaudRateChange);
    on(ui->btnRst, &QToolButton::clicked, &TfMain::btnRstClick);
    on(ui->btnFlash, &QToolButton::clicked, &TfMain::btnFlashClick);
    on(ui->btnReg, &QToolButton::clicked, &TfMain::btnRegClick);
    on(ui->btnLog, &QToolButton::clicked, &TfMain::btnLogClick);
    on(ui->btnMemDump, &QToolButton::clicked, &TfMain::btnMemDumpClick);
    on(ui->SpeedButton5, &QToolButton::clicked, &TfMain::SpeedButton5Click);
    on(ui->SpeedButton4, &QToolButton::clicked, &TfMain::SpeedButton4Click);
    on(ui->SpeedButton3, &QToolButton::clicked, &TfMain::SpeedButton3Click);
    on(ui->SpeedButton6, &QToolButton::clicked, &TfMain::SpeedButton6Click);
    on(ui->mLPT1, &QAction::triggered, &TfMain::mLPT1Click);
    on(ui->mCom1, &QAction::triggered, &TfMain::mCom1Click);
    on(ui->mCom2, &QAction::triggered, &TfMain::mCom2Click);
    on(ui->mCom3, &QAction::triggered, &TfMain::mCom3Click);
    on(ui->mCom4, &QAction::triggered, &TfMain::mCom4Click);
    QAction* rates[] = {ui->m57600, ui->m115200, ui->m230400, ui->m460800, ui->m921600, ui->m675M};
    for (int i = 0; i < kRateCount; ++i) {
        connect(rates[i], &QAction::triggered, this,
                [this, i] { Guarded([&] { ChooseRateFromMenu(i); }); });
    }
    // The Window menu's arrangement items do what the toolbar buttons with the same names do.
    on(ui->TileHorizontal1, &QAction::triggered, &TfMain::SpeedButton5Click);
    on(ui->TileVertical1, &QAction::triggered, &TfMain::SpeedButton4Click);
    on(ui->Cascade1, &QAction::triggered, &TfMain::SpeedButton3Click);
    on(ui->mFlash, &QAction::triggered, &TfMain::mFlashClick);
    on(ui->mLog, &QAction::triggered, &TfMain::mLogClick);
    on(ui->Quit1, &QAction::triggered, &TfMain::Quit1Click);
    on(&tmPoll, &QTimer::timeout, &TfMain::tmPollTimer);
}

void TfMain::FormCreate() {
    cCom.SetBaudRate(br115200);
    link_.SetRateIndex(1);
    link_.SetLastBaudIndex(1);
    SelectPort(1);
    SetReplyMode();
    cCom.PausePolling();
    cCom.SetInputTimeout(0);
    RxChunk = std::make_unique<std::array<std::uint8_t, kLinkBufferSize>>();
    Rx.Clear();
    tmPoll.setInterval(kPollIntervalMs);
    tmPoll.start();
    ApplyAccessMode();
}

void TfMain::ApplyAccessMode() {
    const bool extended = access_.Extended();
    ui->btnMemDump->setVisible(extended);
    ui->SpeedButton3->setVisible(extended);
    ui->SpeedButton4->setVisible(extended);
    ui->SpeedButton5->setVisible(extended);
    ui->Window1->menuAction()->setVisible(extended);
    // Without the extended mode "Quit" follows "Log" directly.
    ui->Bevel4->setVisible(extended);
    ui->Bevel5->setVisible(extended);
    ui->QuitGap->setVisible(extended);
}

void TfMain::FormDestroy() {
    RxChunk.reset();
}

void TfMain::BringToFront(QMdiSubWindow* window) {
    // A closed child was hidden with its contents; both come back.
    if (window->widget() != nullptr) {
        window->widget()->show();
    }
    window->show();
    ui->mdiArea->setActiveSubWindow(window);
    window->raise();
    if (window->widget() != nullptr) {
        window->widget()->setFocus();
    }
}

namespace {

// A closed child is hidden but may still count as the active one: it is not in front then.
bool IsActiveAndNotMinimized(QMdiArea* area, QMdiSubWindow* window) {
    return area->activeSubWindow() == window && !window->isMinimized() && window->isVisible();
}

void EnableAndBring(QMdiArea* area, QMdiSubWindow* window, const std::function<void()>& front) {
    window->setEnabled(true);
    if (IsActiveAndNotMinimized(area, window)) {
        return;
    }
    if (window->isMinimized()) {
        window->showMaximized();
    }
    front();
}

}  // namespace

void TfMain::btnLogClick() {
    QMdiSubWindow* w = fLog->Frame();
    EnableAndBring(ui->mdiArea, w, [&] { BringToFront(w); });
}

void TfMain::btnRegClick() {
    QMdiSubWindow* w = fReg->Frame();
    EnableAndBring(ui->mdiArea, w, [&] { BringToFront(w); });
}

void TfMain::btnMemDumpClick() {
    QMdiSubWindow* w = fMemDump->Frame();
    EnableAndBring(ui->mdiArea, w, [&] { BringToFront(w); });
}

void TfMain::btnFlashClick() {
    QMdiSubWindow* w = fFlash->Frame();
    if (IsActiveAndNotMinimized(ui->mdiArea, w)) {
        return;
    }
    if (access_.ExtendedExact()) {
        if (w->isMinimized()) {
            w->showNormal();
        }
    } else {
        w->showMaximized();
    }
    BringToFront(w);
}

void TfMain::SpeedButton5Click() {
    TileSubWindows(*ui->mdiArea, Qt::Horizontal);
}

void TfMain::SpeedButton4Click() {
    TileSubWindows(*ui->mdiArea, Qt::Vertical);
}

void TfMain::SpeedButton3Click() {
    ui->mdiArea->cascadeSubWindows();
}

void TfMain::SpeedButton6Click() {
    // The log file is closed even when closing it reports an error.
    Guarded([] { fLog->meLogStop(); });
    close();
}

void TfMain::Quit1Click() {
    close();
}

void TfMain::SelectPort(std::uint8_t port) {
    link_.SelectPort(port);
    ApplyMenuChecks();
}

void TfMain::cbComChange() {
    SelectPort(static_cast<std::uint8_t>(ui->cbCom->currentIndex()));
}

void TfMain::cbBaudRateChange() {
    link_.ChooseRate(ui->cbBaudRate->currentIndex());
    ApplyMenuChecks();
}

void TfMain::ChooseRateFromMenu(int index) {
    ui->cbBaudRate->setCurrentIndex(index);
    cbBaudRateChange();
}

void TfMain::btnRstClick() {
    link_.Reset();
    ApplyMenuChecks();
}

void TfMain::ResetLinkSilently() {
    link_.ResetSilently();
    ApplyMenuChecks();
}

void TfMain::ShowPort(int port) {
    checkedPort_ = port;
    ui->cbCom->setCurrentIndex(port);
    ApplyMenuChecks();
}

void TfMain::ShowRateIndex(int index) {
    ui->cbBaudRate->setCurrentIndex(index);
}

void TfMain::CheckRateMenu(int index) {
    checkedRate_ = index;
    ApplyMenuChecks();
}

// A checkable menu item toggles itself when clicked; the marks always show the port and the
// rate in force instead.
void TfMain::ApplyMenuChecks() {
    QAction* ports[] = {ui->mLPT1, ui->mCom1, ui->mCom2, ui->mCom3, ui->mCom4};
    for (int i = 0; i < 5; ++i) {
        ports[i]->setChecked(i == checkedPort_);
    }
    QAction* rates[] = {ui->m57600, ui->m115200, ui->m230400, ui->m460800, ui->m921600, ui->m675M};
    for (int i = 0; i < kRateCount; ++i) {
        rates[i]->setChecked(i == checkedRate_);
    }
}

void TfMain::ReportPortError() {
    Dialogs().ShowMessage(QStringLiteral("COM port error, please check COM port setting!"));
}

void TfMain::ReportLptPort() {
    Dialogs().MessageDlg(
        QStringLiteral("Could not open the PORTIO driver. (Could not use LPT port)"),
        TMsgDlgType::mtError, mbOK);
}

void TfMain::Connected() {
    // A failed open during a user's rate change or reset left the poll timer off; the next
    // successful open brings reading back. Not during a flash run: the port is then the
    // worker's alone, and the run switches polling on when it ends.
    if (pollStoppedByLinkState_ && !link_.FlashRunActive()) {
        pollStoppedByLinkState_ = false;
        tmPoll.start();
    }
}

void TfMain::tmPollTimer() {
    tmPoll.stop();
    if (link_.State() == LinkState::Applying) {
        pollStoppedByLinkState_ = true;
        return;
    }
    pollStoppedByLinkState_ = false;
    if (RxChunk) {
        const unsigned n = link_.Read(RxChunk->data(), kLinkBufferSize);
        if (n > 0) {
            // A failing reply handler (a log file that cannot be written) is shown, and the
            // poll timer keeps running so that nothing further is lost.
            Guarded([&] { cComReceiveData(RxChunk->data(), n); });
        }
    }
    tmPoll.start();
    if (fMemDump == nullptr) {
        return;
    }
    // The memory dump is paced by the tick: one read at a time, each after the last reply.
    switch (fMemDump->Tick(Rx.PendingRequest != rkNone)) {
        case DumpTickAction::ReadNextUnit:
            fMemDump->ReadNextUnit();
            break;
        case DumpTickAction::ShowDump:
            fMemDump->ShowDump();
            break;
        case DumpTickAction::Nothing:
            break;
    }
}

void TfMain::cComReceiveData(const std::uint8_t* bytes, std::size_t count) {
    Rx.Feed(bytes, count, *this);
}

void TfMain::ShowReadValue() {
    if (fMemDump != nullptr && fMemDump->FDumpActive) {
        StoreDumpReply();
    } else if (fReg != nullptr) {
        fReg->ShowReadValue(QString::fromLatin1(
            ReplyValueText(Rx.Payload(), Rx.PayloadSize(), fReg->LittleEndian())));
    }
}

// Only the memory dump's reads are taken over with their reply still owed: it is the dump's.
void TfMain::ShowOwedReadValue() {
    StoreDumpReply();
}

// The dump takes the last received byte as the most significant, whatever the register
// window's "Little endian" says.
void TfMain::StoreDumpReply() {
    if (fMemDump != nullptr) {
        fMemDump->StoreReply(ReplyValueText(Rx.Payload(), Rx.PayloadSize(), false));
    }
}

void TfMain::ShowMonitorValue() {
    if (fReg == nullptr) {
        return;
    }
    const std::string text = ReplyValueText(Rx.Payload(), Rx.PayloadSize(), fReg->LittleEndian());
    fReg->ShowMonitorValue(QString::fromLatin1(text));
}

void TfMain::ShowPrintMessage() {
    if (fLog != nullptr) {
        fLog->ShowPrintMessage(Rx);
    }
}

void TfMain::LogTraffic(Traffic direction, const std::uint8_t* bytes, std::size_t count) {
    if (fLog != nullptr) {
        fLog->LogTraffic(direction, bytes, count);
    }
}

}  // namespace vindle
