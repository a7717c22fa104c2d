#pragma once
// The reply receiver: cuts the bytes the player sends into reply and print frames and hands
// each complete frame on by the pending request. Free of widgets: the windows receive the
// frames through ReplySink.

#include <array>
#include <cstddef>
#include <cstdint>

#include "TrafficLine.h"

namespace vindle {

enum RequestKind : std::uint8_t { rkNone = 0, rkRead = 1, rkMonitor = 2, rkPrint = 3 };

class ReplySink {
public:
    virtual ~ReplySink() = default;
    virtual void LogTraffic(Traffic direction, const std::uint8_t* bytes, std::size_t count) = 0;
    virtual void ShowReadValue() = 0;
    // The reply to a read that a newer request took over while it was still unanswered.
    virtual void ShowOwedReadValue() = 0;
    virtual void ShowMonitorValue() = 0;
    virtual void ShowPrintMessage() = 0;
};

inline constexpr std::size_t kLinkBufferSize = 2048;

class TReceiver {
public:
    // What the next complete frame is for; one value for the whole program.
    RequestKind PendingRequest = rkNone;
    RequestKind SavedRequest = rkNone;
    // Replies still owed to reads that the pending request took over. The player answers in
    // the order asked, so these come before the pending request's own reply.
    std::uint8_t OwedReplies = 0;
    // 1: frames are parsed; 0: transparent mode, bytes go to the log while nothing is awaited.
    std::uint8_t FrameMode = 0;
    // Byte 0: payload bytes received for the current frame (0 to 255); then the payload.
    std::array<std::uint8_t, kLinkBufferSize> ReplyBuf{};

    std::array<std::uint8_t, 3> Header{};
    std::uint8_t HeaderCount = 0;
    std::uint8_t HeaderLen = 0;
    bool InPayload = false;
    std::int32_t PayloadLeft = 0;
    bool PrintIsText = false;

    // cComReceiveData: the bytes of one read.
    void Feed(const std::uint8_t* bytes, std::size_t count, ReplySink& sink);

    // A new read takes over from the read still unanswered, whose reply then comes first and
    // goes to ShowOwedReadValue. Nothing is owed when no read is pending.
    void TakeOverPendingRead() {
        if (PendingRequest == rkRead && OwedReplies < 255) {
            ++OwedReplies;
        }
    }

    // ResetReceiver: drops a partly received frame; requests and ReplyBuf stay.
    void Reset();

    // The state at start-up: no frame, nothing awaited.
    void Clear();

    // The payload of the frame in ReplyBuf.
    std::size_t PayloadSize() const { return ReplyBuf[0]; }
    const std::uint8_t* Payload() const { return ReplyBuf.data() + 1; }

private:
    // Hands the complete frame in ReplyBuf on by PendingRequest.
    void DispatchReply(ReplySink& sink);
};

}  // namespace vindle
