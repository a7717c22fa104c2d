#pragma once
// The flash window: backup and upgrade of the player's flash. It holds the two file names, the
// four most recent image names, the run options and the CPPM key record number; for each run
// it fills FlashParams, starts one FlashRW worker, shows its lines and progress, lets the user
// cancel, and locks the main window's tool bar, menus and the log window while the run lasts.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "CppmNumbering.h"
#include "FlashRun.h"
#include "FlashSession.h"
#include "RecentImages.h"
#include "UpDown.h"
#include "flashrw.h"

class QMdiSubWindow;
namespace Ui {
class TfFlash;
}

namespace vindle {

class TAccessMode;

// What the main window's close asks of a running flash run.
enum class CloseAnswer { Close, Wait };

class TfFlash : public QWidget, private FlashWorkerHost {
    Q_OBJECT

public:
    TfFlash(const TAccessMode& access, QWidget* parent = nullptr);
    // A worker still running is cancelled and waited for.
    ~TfFlash() override;

    QMdiSubWindow* Frame() const { return frame_; }
    void SetFrame(QMdiSubWindow* frame);

    // Handlers.
    void FormCreate();
    void meFLogDblClick();
    void btnBrowseClick();
    void Button1Click();
    void btnBackupClick();
    void btnUpgradeClick();
    void cbBinNameChange(int index);
    void udCppmKeyClick(TUDBtnType button);

    void FillParams(std::uint8_t mode);
    void LockMainWindow();
    void UnlockMainWindow();

    // The main window is closing: with no run it may close at once. During a run the user is
    // asked; on OK the run is cancelled and the main window closes when the worker has ended.
    CloseAnswer MainWindowClosing();
    // The program is ending: a running worker is cancelled without reaching the window again
    // and waited for (its files closed), then freed.
    void AbandonRun();

    bool BackupRunning = false;
    bool UpgradeRunning = false;
    QPointer<FlashRW> FlashThread;  // the worker of the run in progress
    FlashParams Params;             // FlashParams, refilled before every run
    // The pauses of every run; tests shorten them.
    FlashTimings Timings;

    const CppmNumbering& CppmKeys() const { return cppm_; }
    const FlashSession& Session() const { return session_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FlashWorkerHost
    bool SwModeChecked() const override;
    void SyncAddLog(const std::string& line) override;
    void ShowProgress(std::uint16_t percent) override;
    void AskRestartPlayer(std::string_view text) override;
    void ResetLinkForLoader() override;
    void FlashThreadDone(FlashRW* sender) override;

    bool NameFits(const QString& name);
    void StartWorker();
    bool AskTerminate(const QString& question);
    RecentImages RecentSlots() const;
    void ShowRecentSlots(const RecentImages& recent);
    std::optional<std::int32_t> TypedCppmKey() const;
    // The typed record number fits; else the message says so.
    bool CppmKeyFits();
    // True unless "64 SW mode" is to erase the chip and install the loader behind a port that
    // is not the simulated player and the user, asked, did not say Yes.
    bool TwoStageMayStart();
    void ShowCppmKeyInRed(std::int32_t number);
    void SetBorderIcons(bool extended);

    std::unique_ptr<Ui::TfFlash> ui;
    const TAccessMode& access_;
    QMdiSubWindow* frame_ = nullptr;
    CppmNumbering cppm_;
    FlashSession session_;
    bool closeWhenDone_ = false;
    // The run's percentage stands in the main window's title.
    bool percentInTitle_ = false;
};

}  // namespace vindle
