#include "Link.h"

#include <cstdio>
#include <stdexcept>

#include "CommandPackets.h"

namespace vindle {

namespace {

struct RateRow {
    TBaudRate pcRate;
    std::uint8_t playerCode;
};

// Index 0 and 1 of the rate list; the "(LPT)" rates above them have no serial form.
constexpr RateRow kSerialRates[] = {
    {br57600, 4},
    {br115200, 0},
};

}  // namespace

PlayerLink::PlayerLink(TCommPortDriver& com, TReceiver& receiver, LinkView& view)
    : com_(com), receiver_(receiver), view_(view) {}

void PlayerLink::SetRateIndex(int index) {
    rateIndex_ = index;
    view_.ShowRateIndex(index);
}

void PlayerLink::ReportIfLoud() {
    const LinkState state = State();
    if (state == LinkState::Applying || state == LinkState::Connected) {
        view_.ReportPortError();
    }
}

void PlayerLink::SelectPort(std::uint8_t port) {
    if (port == 0) {
        view_.ReportLptPort();
        const int inUse = com_.Port();
        if (inUse >= 1 && inUse <= 4) {
            view_.ShowPort(inUse);
        }
        return;
    }
    if (com_.Connected()) {
        com_.Disconnect();
    }
    view_.ShowPort(port);
    com_.SetPort(port);
    ApplyBaudRate();
    ResetReceiver();
}

void PlayerLink::ApplyBaudRate() {
    if (com_.Connected()) {
        com_.Disconnect();
    }
    if (rateIndex_ > 1) {
        SetRateIndex(1);
    }
    const int index = rateIndex_ < 0 ? 1 : rateIndex_;
    lastBaudIndex_ = static_cast<std::uint8_t>(index);
    view_.CheckRateMenu(index);
    const RateRow& rate = kSerialRates[index];
    // Opened still at the rate in force, so the player understands the rate pair.
    if (!com_.Connect()) {
        ReportIfLoud();
        return;
    }
    SetState(LinkState::Connected);
    view_.Connected();
    SendPair(0x02, rate.playerCode);
    com_.Disconnect();
    com_.SetBaudRate(rate.pcRate);
    if (!com_.Connect()) {
        view_.ReportPortError();
        return;
    }
    SetState(LinkState::Connected);
    view_.Connected();
}

void PlayerLink::ChooseRate(int index) {
    rateIndex_ = index;
    if (index > 1) {
        SetRateIndex(lastBaudIndex_);
        return;
    }
    SetState(LinkState::Applying);
    ApplyBaudRate();
    ResetReceiver();
}

void PlayerLink::Reset() {
    if (State() != LinkState::Resetting) {
        SetState(LinkState::Applying);
    }
    ApplyBaudRate();
    ResetReceiver();
    SetReplyMode();
}

void PlayerLink::ResetSilently() {
    SetState(LinkState::Resetting);
    Reset();
    SetState(LinkState::AsLoaded);
}

void PlayerLink::EnterTransparentMode() {
    receiver_.FrameMode = 0;
    // Nothing is awaited any more, not even a reply owed to a read taken over.
    receiver_.PendingRequest = rkNone;
    receiver_.OwedReplies = 0;
}

void PlayerLink::LeaveTransparentMode() {
    receiver_.FrameMode = 1;
}

bool PlayerLink::MayUsePort() const {
    const std::thread::id holder = leaseHolder_.load();
    if (holder == std::thread::id() || holder == std::this_thread::get_id()) {
        return true;
    }
    std::fputs("vindle: the port is lent to a flash run; nothing sent or read\n", stderr);
    return false;
}

unsigned PlayerLink::Read(std::uint8_t* bytes, unsigned count) {
    return MayUsePort() ? com_.ReadData(bytes, count) : 0;
}

bool PlayerLink::SendPair(std::uint8_t first, std::uint8_t second) {
    const std::uint8_t pair[] = {first, second};
    return SendRaw(pair, 2);
}

void PlayerLink::SetReplyMode() {
    SendPair(0x00, 0x13);
    SendPair(0x01, 0x00);
}

bool PlayerLink::SendRaw(const std::uint8_t* bytes, std::size_t count) {
    if (!MayUsePort()) {
        return false;
    }
    if (count > 0) {
        com_.SendData(bytes, static_cast<unsigned>(count));
    }
    return true;
}

bool PlayerLink::SendCommand(const std::uint8_t* bytes, std::size_t count) {
    const auto wire = MonitorCommandBytes(bytes, count);
    return SendRaw(wire.data(), wire.size());
}

PortLease::PortLease(PlayerLink& link) : link_(link) {
    if (!link.FlashRunActive()) {
        throw std::logic_error("the port is lent only during a flash run");
    }
    std::thread::id none;
    if (!link.leaseHolder_.compare_exchange_strong(none, std::this_thread::get_id())) {
        throw std::logic_error("the port is already lent");
    }
}

PortLease::~PortLease() {
    link_.leaseHolder_ = std::thread::id();
}

}  // namespace vindle
