#pragma once
// The PC side of the link as far as sending goes: the port and the rate in force, the rate
// pair told to the player before the PC changes its own, the reply-mode pairs, the link
// reset, and the three ways of sending. The link state lives in the port's Tag:
//   -1 silent (start-up, after every switch-off of transparent mode), -2 silent link reset,
//    0 a rate change or reset the user asked for, 1 the port was opened.
// Free of widgets: what the user sees goes through LinkView.

#include <cstddef>
#include <cstdint>
#include <string>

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

    void SendPair(std::uint8_t first, std::uint8_t second);
    void SetReplyMode();
    void SendRaw(const std::uint8_t* bytes, std::size_t count);
    void SendCommand(const std::uint8_t* bytes, std::size_t count);

private:
    void ReportIfLoud();

    TCommPortDriver& com_;
    TReceiver& receiver_;
    LinkView& view_;
    int rateIndex_ = 1;
    std::uint8_t lastBaudIndex_ = 1;
};

}  // namespace vindle
