#include "SendFileToLoader.h"

#include <algorithm>
#include <span>
#include <vector>

#include "CommandPackets.h"
#include "LoaderReply.h"

namespace vindle {

namespace {

struct Phase {
    const char* good;  // follows the token
    const char* bad;   // followed by the reply's text
};

// The replies after the head, in the loader's order.
// clang-format off
constexpr Phase kPhases[] = {
    {"backup...",    "head err"},
    {"chip erase...", "backup err"},
    {"restore...",   "Erase err"},
    {"Send data...", "restore err"},
};
// clang-format on

void SendMonitorCommand(FlashLink& link, const std::uint8_t* bytes, std::size_t count) {
    const std::vector<std::uint8_t> wire = MonitorCommandBytes(bytes, count);
    link.Port().SendData(wire.data(), static_cast<unsigned>(wire.size()));
}

}  // namespace

bool AwaitLoaderReply(FlashLink& link, FlashLog& log, std::chrono::milliseconds gap,
                      LoaderReply& reply) {
    switch (ReadLoaderReply(link.Port(), link.CancelFlag(), gap, reply)) {
        case ReplyWait::Received:
            return true;
        case ReplyWait::Cancelled:
            return false;
        case ReplyWait::PortGone:
            log.FailWith({});
            return false;
    }
    return false;
}

void SendFileToLoader(FlashLink& link, FlashLog& log, const HeldImage& image,
                      std::uint8_t FSwCmdSet, std::chrono::milliseconds replyGap) {
    // A held image is 16 MB at most: the head's size says what follows.
    const std::uint64_t FFileSize = image.Size();
    std::uint64_t FFilePos = 0;
    const auto size32 = static_cast<std::uint32_t>(FFileSize);
    const std::uint8_t head[] = {kLoaderHeadMark,
                                 FSwCmdSet,
                                 static_cast<std::uint8_t>(size32),
                                 static_cast<std::uint8_t>(size32 >> 8),
                                 static_cast<std::uint8_t>(size32 >> 16),
                                 static_cast<std::uint8_t>(size32 >> 24)};
    SendMonitorCommand(link, head, sizeof head);
    log.AddLog("LOG: send head...", "");

    LoaderReply reply;
    for (const Phase& phase : kPhases) {
        if (!AwaitLoaderReply(link, log, replyGap, reply)) {
            return;
        }
        if (!reply.Good()) {
            log.AddLog(phase.bad, reply.Token());
            return;
        }
        log.AddLog(reply.Token(), phase.good);
    }

    while (FFilePos < FFileSize) {
        const std::span<const std::uint8_t> frame = image.Bytes(FFilePos, kLoaderFrameSize);
        SendMonitorCommand(link, frame.data(), frame.size());
        if (!AwaitLoaderReply(link, log, replyGap, reply)) {
            return;
        }
        if (!reply.Good()) {
            log.AddLog("write err", reply.Hex4());
            return;
        }
        FFilePos += kLoaderFrameSize;
        log.ReportProgress(
            static_cast<std::uint16_t>(std::min<std::uint64_t>(FFilePos * 100 / FFileSize, 100)));
    }
    log.AddLog(reply.Token(), "Finish");
}

}  // namespace vindle
