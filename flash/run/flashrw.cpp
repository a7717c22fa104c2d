#include "flashrw.h"

#include <cstdio>
#include <exception>
#include <new>

#include "CommPortFlashPort.h"
#include "FlashErrors.h"

namespace vindle {

FlashRW::FlashRW(const FlashParams& params, FlashWorkerHost& host, PlayerLink& link,
                 TCommPortDriver& port, FlashSession& session, const FlashTimings& timings,
                 QObject* parent)
    : QThread(parent),
      params_(params),
      host_(host),
      link_(link),
      port_(port),
      session_(session),
      timings_(timings) {
    params_.SwMode = host_.SwModeChecked();
    // The thread's name in the system's lists of the program's threads.
    setObjectName(QStringLiteral("FlashRW"));
    // The end is heard on the user-interface thread, where this object lives.
    connect(this, &QThread::finished, this, &FlashRW::Ended, Qt::QueuedConnection);
}

FlashRW::~FlashRW() {
    Abandon();
    wait();
}

void FlashRW::Abandon() {
    terminate_ = true;
    {
        std::lock_guard lock(syncMutex_);
        abandoned_ = true;
    }
    syncDone_.notify_all();
}

void FlashRW::run() {
    try {
        lease_.emplace(link_);
        Execute();
    } catch (const std::bad_alloc&) {
        AddLog(std::string("ERR: ") + std::string(FlashErrorText(feAllocate, Terminated())));
    } catch (const std::exception& e) {
        AddLog(std::string("ERR: ") + e.what());
    }
    lease_.reset();
}

void FlashRW::Execute() {
    CommPortFlashPort port(port_);
    // The backup for mode 1, else the upgrade (in two stages under "64 SW mode"); the link is
    // flushed at the end (FinishLink).
    RunFlash(params_, port, *this, terminate_, session_, timings_);
}

void FlashRW::AddLog(const std::string& line) {
    Synchronize([&] { host_.SyncAddLog(line); });
}

void FlashRW::ReportProgress(std::uint16_t percent) {
    // The bodies report after every block, and a 2 MB run has 8192 blocks but only 101
    // percentages: a report of what the gauge and the title show already goes nowhere, so the
    // run does not wait for the user-interface thread after each block.
    if (shownPercent_ == percent) {
        return;
    }
    Synchronize([&] { host_.ShowProgress(percent); });
    shownPercent_ = percent;
}

void FlashRW::AskRestartPlayer(std::string_view text) {
    Synchronize([&] { host_.AskRestartPlayer(text); });
}

void FlashRW::ResetLinkForLoader() {
    // The user-interface thread resets the link while the worker waits: the port is its own
    // for that time.
    lease_.reset();
    Synchronize([&] { host_.ResetLinkForLoader(); });
    lease_.emplace(link_);
}

void FlashRW::Synchronize(const std::function<void()>& call) {
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(syncMutex_);
        if (abandoned_) {
            return;
        }
        ticket = ++requested_;
    }
    // Abandon runs on the user-interface thread as this does, so `call` (the worker's, alive
    // while it waits) is only run while the worker still waits for it.
    QMetaObject::invokeMethod(
        this,
        [this, ticket, &call] {
            bool run = false;
            {
                std::lock_guard lock(syncMutex_);
                run = !abandoned_;
            }
            if (run) {
                call();
            }
            Delivered(ticket);
        },
        Qt::QueuedConnection);
    std::unique_lock lock(syncMutex_);
    syncDone_.wait(lock, [&] { return abandoned_ || delivered_ >= ticket; });
}

void FlashRW::Delivered(std::uint64_t ticket) {
    {
        std::lock_guard lock(syncMutex_);
        delivered_ = ticket;
    }
    syncDone_.notify_all();
}

void FlashRW::Ended() {
    {
        std::lock_guard lock(syncMutex_);
        if (abandoned_) {
            return;
        }
    }
    wait();
    host_.FlashThreadDone(this);
    deleteLater();
}

}  // namespace vindle
