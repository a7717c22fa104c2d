#include "Receiver.h"

namespace vindle {

namespace {

bool BeginsPrintFrame(std::uint8_t b) {
    return (b & 0xA0) == 0xA0;
}

}  // namespace

void TReceiver::Reset() {
    InPayload = false;
    PayloadLeft = 0;
    HeaderCount = 0;
    HeaderLen = 0;
}

void TReceiver::Clear() {
    Reset();
    PendingRequest = rkNone;
    SavedRequest = rkNone;
    OwedReplies = 0;
}

void TReceiver::Feed(const std::uint8_t* bytes, std::size_t count, ReplySink& sink) {
    std::size_t i = 0;
    while (i < count) {
        if (PendingRequest == rkNone && FrameMode == 0) {
            sink.LogTraffic(Traffic::Received, bytes + i, count - i);
            return;
        }
        if (!InPayload) {
            if (HeaderCount == 0) {
                const std::uint8_t h = bytes[i];
                if (PendingRequest == rkNone && !BeginsPrintFrame(h)) {
                    ++i;
                    continue;
                }
                HeaderLen = (h & 0x80) == 0 ? 1 : (h & 0x40) == 0 ? 2 : 3;
            }
            while (HeaderCount < HeaderLen && i < count) {
                Header[HeaderCount++] = bytes[i++];
            }
            if (HeaderCount < HeaderLen) {
                return;  // the header goes on with the next read
            }
            const std::uint8_t h = Header[0];
            if ((h & 0x80) != 0 && (h & 0x20) != 0) {
                SavedRequest = PendingRequest;
                PendingRequest = rkPrint;
                PrintIsText = (h & 0x10) != 0;
            }
            switch (HeaderLen) {
                case 1:
                    PayloadLeft = h;
                    break;
                case 2:
                    PayloadLeft = Header[1];
                    break;
                default:
                    PayloadLeft = Header[1] * 256 + Header[2];
                    break;
            }
            HeaderCount = 0;
            ReplyBuf[0] = 0;
            InPayload = true;
            if (PayloadLeft == 0) {
                // Nothing to wait for: the frame is complete with an empty payload.
                DispatchReply(sink);
                continue;
            }
        }
        while (i < count && PayloadLeft > 0) {
            // Bytes beyond 255 complete the frame but are not stored: the count is one byte.
            if (ReplyBuf[0] < 255) {
                ++ReplyBuf[0];
                ReplyBuf[ReplyBuf[0]] = bytes[i];
            }
            ++i;
            --PayloadLeft;
        }
        if (PayloadLeft == 0) {
            DispatchReply(sink);
        }
    }
}

void TReceiver::DispatchReply(ReplySink& sink) {
    // The frame state is settled before the handler runs, so a handler that throws (a log
    // file that cannot be written) leaves the receiver between frames, not stuck in a payload.
    InPayload = false;
    PayloadLeft = 0;
    if (OwedReplies > 0 && (PendingRequest == rkRead || PendingRequest == rkMonitor)) {
        --OwedReplies;
        sink.ShowOwedReadValue();  // the pending request still waits for its own
        return;
    }
    switch (PendingRequest) {
        case rkRead:
            PendingRequest = rkNone;
            sink.ShowReadValue();
            break;
        case rkMonitor:
            PendingRequest = rkNone;
            sink.ShowMonitorValue();
            break;
        case rkPrint:
            PendingRequest = SavedRequest;
            sink.ShowPrintMessage();
            break;
        case rkNone:
            break;
    }
}

}  // namespace vindle
