#pragma once
// The main window: the multiple-document frame with the toolbar and the menus, the owner of
// the serial port, the link state, the receiver and the poll timer.

#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>

#include "AccessMode.h"
#include "CommPortDriver.h"
#include "Link.h"
#include "Receiver.h"

class QMdiArea;
class QMdiSubWindow;
namespace Ui {
class TfMain;
}

namespace vindle {

class TfMain : public QMainWindow, private LinkView, private ReplySink {
    Q_OBJECT

public:
    TfMain(const TAccessMode& access, const TSettings& settings, QWidget* parent = nullptr);
    ~TfMain() override;

    const TAccessMode& Access() const { return access_; }
    QMdiArea* MdiArea() const;
    QMdiSubWindow* AddChild(QWidget* child);

    // Start-up and shut-down.
    void FormCreate();
    void FormDestroy();

    // Bringing the child windows to the front, arranging them, quitting.
    void btnLogClick();
    void mLogClick() { btnLogClick(); }
    void btnRegClick();
    void btnMemDumpClick();
    void btnFlashClick();
    void mFlashClick() { btnFlashClick(); }
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void Quit1Click();

    // Port, rate and link reset.
    void cbComChange();
    void cbBaudRateChange();
    void mLPT1Click() { SelectPort(0); }
    void mCom1Click() { SelectPort(1); }
    void mCom2Click() { SelectPort(2); }
    void mCom3Click() { SelectPort(3); }
    void mCom4Click() { SelectPort(4); }
    void ChooseRateFromMenu(int index);
    void btnRstClick();

    void SelectPort(std::uint8_t port);
    PlayerLink& Link() { return link_; }
    // "Reset" without its failure message, as switching transparent mode off does it.
    void ResetLinkSilently();
    // A flash run has the port (see PlayerLink): polling is not brought back until it ends.
    void BeginFlashRun() { link_.BeginFlashRun(); }
    void EndFlashRun() { link_.EndFlashRun(); }
    // The tool bar panel and the four menu bar items, which a flash run locks.
    void SetRunControlsEnabled(bool enabled);
    void ApplyBaudRate() { link_.ApplyBaudRate(); }
    void ResetReceiver() { link_.ResetReceiver(); }
    void SendPair(std::uint8_t first, std::uint8_t second) { link_.SendPair(first, second); }
    void SetReplyMode() { link_.SetReplyMode(); }
    void SendRaw(const std::uint8_t* bytes, std::size_t count) { link_.SendRaw(bytes, count); }
    void SendCommand(const std::uint8_t* bytes, std::size_t count) {
        link_.SendCommand(bytes, count);
    }

    // The poll tick and the receiver.
    void tmPollTimer();
    void cComReceiveData(const std::uint8_t* bytes, std::size_t count);

    // The reply handlers and the log's line formats.
    void ShowReadValue() override;
    void ShowOwedReadValue() override;
    void ShowMonitorValue() override;
    void ShowPrintMessage() override;
    void LogTraffic(Traffic direction, const std::uint8_t* bytes, std::size_t count) override;

    TCommPortDriver cCom;
    QTimer tmPoll;
    TReceiver Rx;  // PendingRequest, SavedRequest, FrameMode, ReplyBuf and the frame state

protected:
    void showEvent(QShowEvent* event) override;
    // During a flash run the flash window decides: the run is cancelled and waited for first.
    void closeEvent(QCloseEvent* event) override;

private:
    // LinkView
    void ShowPort(int port) override;
    void ShowRateIndex(int index) override;
    void CheckRateMenu(int index) override;
    void ReportPortError() override;
    void ReportLptPort() override;
    void Connected() override;

    void StoreDumpReply();
    void PlaceInMiddleOfScreen();
    void ConnectControls();
    void ApplyAccessMode();
    void BringToFront(QMdiSubWindow* window);
    void ApplyMenuChecks();

    std::unique_ptr<Ui::TfMain> ui;
    TAccessMode access_;
    PlayerLink link_;
    std::unique_ptr<std::array<std::uint8_t, kLinkBufferSize>> RxChunk;
    int checkedPort_ = -1;
    int checkedRate_ = -1;
    bool pollStoppedByLinkState_ = false;
    bool placed_ = false;
};

}  // namespace vindle
