#include "Link.h"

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
    const int state = com_.Tag.load();
    if (state == 0 || state == 1) {
        view_.ReportPortError();
    }
}

void PlayerLink::SelectPort(std::uint8_t port) {
    if (port == 0) {
        view_.ReportLptPort();
        // The refused choice is undone in the view by showing the port still in use, if it is one
        // of 1 to 4.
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
    com_.Tag = 1;
    view_.Connected();
    SendPair(0x02, rate.playerCode);
    com_.Disconnect();
    com_.SetBaudRate(rate.pcRate);
    if (!com_.Connect()) {
        view_.ReportPortError();
        return;
    }
    com_.Tag = 1;
    view_.Connected();
}

void PlayerLink::ChooseRate(int index) {
    rateIndex_ = index;
    if (index > 1) {
        SetRateIndex(lastBaudIndex_);
        return;
    }
    com_.Tag = 0;
    ApplyBaudRate();
    ResetReceiver();
}

void PlayerLink::Reset() {
    if (com_.Tag.load() != -2) {
        com_.Tag = 0;
    }
    ApplyBaudRate();
    ResetReceiver();
    SetReplyMode();
}

void PlayerLink::SendPair(std::uint8_t first, std::uint8_t second) {
    const std::uint8_t pair[] = {first, second};
    com_.SendData(pair, 2);
}

void PlayerLink::SetReplyMode() {
    SendPair(0x00, 0x13);
    SendPair(0x01, 0x00);
}

void PlayerLink::SendRaw(const std::uint8_t* bytes, std::size_t count) {
    if (count > 0) {
        com_.SendData(bytes, static_cast<unsigned>(count));
    }
}

void PlayerLink::SendCommand(const std::uint8_t* bytes, std::size_t count) {
    const auto wire = MonitorCommandBytes(bytes, count);
    SendRaw(wire.data(), wire.size());
}

}  // namespace vindle
