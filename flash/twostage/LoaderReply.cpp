#include "LoaderReply.h"

#include <cstdio>

namespace vindle {

std::string LoaderReply::Token() const {
    std::string token;
    for (std::size_t i = 2; i < bytes.size() && bytes[i] != 0; ++i) {
        token += static_cast<char>(bytes[i]);
    }
    return token;
}

std::string LoaderReply::Hex4() const {
    char text[32];
    std::snprintf(text, sizeof text, "%x,%x,%x,%x", bytes[2], bytes[3], bytes[4], bytes[5]);
    return text;
}

std::string LoaderReply::Hex6() const {
    char text[40];
    std::snprintf(text, sizeof text, "%x,%x,%x,%x,%x,%x", bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5]);
    return text;
}

ReplyWait ReadLoaderReply(FlashPort& port, const std::atomic<bool>& terminate,
                          std::chrono::milliseconds gap, LoaderReply& reply) {
    reply = {};
    while (port.CountRX() <= 0) {
        if (terminate.load()) {
            return ReplyWait::Cancelled;
        }
        if (port.Gone()) {
            return ReplyWait::PortGone;
        }
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (reply.received < kLoaderReplySize) {
        std::uint8_t byte = 0;
        if (port.CountRX() > 0 && port.ReadByte(byte)) {
            reply.bytes[reply.received++] = byte;
            last = Clock::now();
            continue;
        }
        if (terminate.load()) {
            return ReplyWait::Cancelled;
        }
        if (port.Gone() || Clock::now() - last >= gap) {
            break;
        }
    }
    return ReplyWait::Received;
}

}  // namespace vindle
