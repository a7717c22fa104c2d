#pragma once
// The PC side of the link as far as sending goes: the port and the rate in force, the rate
// pair told to the player before the PC changes its own, the reply-mode pairs, the link
// reset, and the three ways of sending. The link state (LinkState) lives in the port's Tag.
// Free of widgets: what the user sees goes through LinkView.
//
// One thread at a time uses the port. The user-interface thread owns it, except while a
// flash run's worker holds a PortLease: the lease can only be taken during a flash run
// (BeginFlashRun .. EndFlashRun), one at a time, and while it is out every send and read of
// any other thread is refused (returns false / 0, and says so on stderr), so the worker never
// shares the port with the user-interface thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "CommPortDriver.h"
#include "Receiver.h"

namespace vindle {

class LinkView {
public:
    virtual ~LinkView() = default;
    virtual void ShowPort(int port) = 0;        // menu check mark and list item of the port
    virtual void ShowRateIndex(int index) = 0;  // list item of the rate
    virtual void CheckRateMenu(int index) = 0;  // check mark of the rate menu
    virtual void ReportPortError() = 0;         // "COM port error, please check COM port setting!"
    virtual void ReportLptPort() = 0;           // the "LPT 1" refusal; returns when closed
    virtual void Connected() = 0;               // after every successful open
};

inline constexpr int kRateCount = 6;

// Whether a failed open is reported, kept in the port's Tag as these numbers.
enum class LinkState : int {
    Resetting = -2,  // the silent link reset after transparent mode is switched off
    AsLoaded = -1,   // silent: start-up, and after every switch-off of transparent mode
    Applying = 0,    // a rate change or reset the user asked for: a failed open is reported
    Connected = 1,   // the port was opened
};

class PlayerLink {
public:
    PlayerLink(TCommPortDriver& com, TReceiver& receiver, LinkView& view);

    // The rate list's index as the user sees it, and the index of the rate in force.
    int RateIndex() const { return rateIndex_; }
    std::uint8_t LastBaudIndex() const { return lastBaudIndex_; }
    void SetRateIndex(int index);
    void SetLastBaudIndex(std::uint8_t index) { lastBaudIndex_ = index; }

    void SelectPort(std::uint8_t port);
    void ApplyBaudRate();
    void ResetReceiver() { receiver_.Reset(); }
    void ChooseRate(int index);  // cbBaudRateChange with the list showing `index`
    void Reset();                // the link reset of the "Reset" button

    // The link reset of "Reset", silent: a failed open is not reported. Leaves AsLoaded.
    void ResetSilently();

    LinkState State() const { return static_cast<LinkState>(com_.Tag.load()); }

    // Transparent mode: the receiver stops framing replies and forgets what it waited for;
    // leaving it frames replies again (the caller then resets the link silently).
    void EnterTransparentMode();
    void LeaveTransparentMode();

    // A flash run has the port: the poll timer stays off and only the run's worker (through
    // a PortLease) and the run's own steps use the port. Called on the user-interface thread.
    void BeginFlashRun() { flashRun_ = true; }
    void EndFlashRun() { flashRun_ = false; }
    bool FlashRunActive() const { return flashRun_; }

    // Each returns false (nothing sent) when another thread holds the port's lease.
    bool SendPair(std::uint8_t first, std::uint8_t second);
    void SetReplyMode();
    bool SendRaw(const std::uint8_t* bytes, std::size_t count);
    bool SendCommand(const std::uint8_t* bytes, std::size_t count);
    // Reads up to `count` bytes; 0 when another thread holds the lease.
    unsigned Read(std::uint8_t* bytes, unsigned count);

private:
    friend class PortLease;

    void ReportIfLoud();
    void SetState(LinkState state) { com_.Tag = static_cast<int>(state); }
    bool MayUsePort() const;

    TCommPortDriver& com_;
    TReceiver& receiver_;
    LinkView& view_;
    int rateIndex_ = 1;
    std::uint8_t lastBaudIndex_ = 1;
    std::atomic<bool> flashRun_{false};           // read by the worker taking a lease
    std::atomic<std::thread::id> leaseHolder_{};  // none: the user-interface thread's
};

// The port, lent to the thread that makes it (a flash run's worker) until it is destroyed.
// std::logic_error when no flash run is active or the port is already lent.
class PortLease {
public:
    explicit PortLease(PlayerLink& link);
    ~PortLease();
    PortLease(const PortLease&) = delete;
    PortLease& operator=(const PortLease&) = delete;

    bool SendRaw(const std::uint8_t* bytes, std::size_t count) {
        return link_.SendRaw(bytes, count);
    }
    bool SendCommand(const std::uint8_t* bytes, std::size_t count) {
        return link_.SendCommand(bytes, count);
    }
    unsigned Read(std::uint8_t* bytes, unsigned count) { return link_.Read(bytes, count); }

private:
    PlayerLink& link_;
};

}  // namespace vindle
