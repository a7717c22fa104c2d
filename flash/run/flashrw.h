#pragma once
// FlashRW: the worker thread of one flash run. The flash window makes it on the user-interface
// thread from the run's parameters, starts it and hears of its end through FlashThreadDone; it
// then frees itself. The worker borrows the port with a PortLease for the whole run and
// touches nothing of the windows: every log line and progress report is a blocking call that
// the user-interface thread carries out (FlashWorkerHost) while the worker waits.

#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "FlashReport.h"
#include "FlashRun.h"
#include "FlashSession.h"
#include "Link.h"

namespace vindle {

class FlashRW;

// What the worker asks of the flash window. Every call runs on the user-interface thread.
class FlashWorkerHost {
public:
    virtual ~FlashWorkerHost() = default;
    // "64 SW mode" as the window shows it, read once when the worker is made.
    virtual bool SwModeChecked() const = 0;
    // One line at the end of the flash log.
    virtual void SyncAddLog(const std::string& line) = 0;
    // The gauge and the application's title.
    virtual void ShowProgress(std::uint16_t percent) = 0;
    // The two-stage upgrade's steps that need the user-interface thread: the restart question
    // (returns when the user has closed it) and the link reset of the main window's "Reset".
    virtual void AskRestartPlayer(std::string_view text) = 0;
    virtual void ResetLinkForLoader() = 0;
    // The worker's body has ended and the port is back with the user-interface thread.
    virtual void FlashThreadDone(FlashRW* sender) = 0;
};

class FlashRW final : public QThread, private FlashReport {
    Q_OBJECT

public:
    // On the user-interface thread, during a flash run of `link` (PlayerLink::BeginFlashRun).
    // Reads "64 SW mode" from the host now: changing it during the run changes nothing.
    FlashRW(const FlashParams& params, FlashWorkerHost& host, PlayerLink& link,
            TCommPortDriver& port, FlashSession& session, const FlashTimings& timings,
            QObject* parent = nullptr);
    // Waits for the thread; a window going away first calls Abandon.
    ~FlashRW() override;

    const FlashParams& Params() const { return params_; }

    // Sets the terminate flag: the run stops at its next test of it. Any thread.
    void Terminate() { terminate_ = true; }
    bool Terminated() const { return terminate_.load(); }

    // For a window that goes away during the run: sets the terminate flag and ends every
    // blocking call the worker waits in, now and later, without running it. User-interface
    // thread.
    void Abandon();

    // The two-stage upgrade's calls (worker thread): each returns when the user-interface
    // thread has made it. While the link is reset the port is the user-interface thread's.
    void AskRestartPlayer(std::string_view text) override;
    void ResetLinkForLoader() override;

protected:
    void run() override;  // Execute, then the lease goes back

private:
    void Execute();
    // FlashReport, on the worker's thread.
    void AddLog(const std::string& line) override;
    void ReportProgress(std::uint16_t percent) override;
    // Runs `call` on the user-interface thread and waits until it has returned (or the worker
    // has been abandoned).
    void Synchronize(const std::function<void()>& call);
    void Delivered(std::uint64_t ticket);
    void Ended();

    FlashParams params_;
    FlashWorkerHost& host_;
    PlayerLink& link_;
    TCommPortDriver& port_;
    FlashSession& session_;
    const FlashTimings timings_;
    std::atomic<bool> terminate_{false};
    // The percentage the window shows since the last report, none before the first.
    std::optional<std::uint16_t> shownPercent_;

    std::mutex syncMutex_;
    std::condition_variable syncDone_;
    std::uint64_t requested_ = 0;  // tickets of the blocking calls made and carried out
    std::uint64_t delivered_ = 0;
    bool abandoned_ = false;
    // The worker's hold on the port; given back while the link is reset on its behalf.
    std::optional<PortLease> lease_;
};

}  // namespace vindle
