#pragma once
// The loader's 6-byte answer to the restart, to the head frame and to every step: bytes 2..5
// are "7264" when the step succeeded. Bytes 2..5 count as text that ends at the first zero, so
// a reply with a zero among them, or one that came short, fails.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "FlashPort.h"

namespace vindle {

inline constexpr std::size_t kLoaderReplySize = 6;

struct LoaderReply {
    // One more than a reply, always zero, so that bytes 2..5 end as a text.
    std::array<std::uint8_t, kLoaderReplySize + 1> bytes{};
    std::size_t received = 0;

    // Bytes 2..5 as text, up to the first zero.
    std::string Token() const;
    bool Good() const { return Token() == "7264"; }
    // Bytes 2..5 as "%x,%x,%x,%x".
    std::string Hex4() const;
    // All six as "%x,%x,%x,%x,%x,%x".
    std::string Hex6() const;
};

enum class ReplyWait { Received, Cancelled, PortGone };

// Waits, without a time-out, for the first byte of a reply, testing the terminate flag and the
// port between empty polls; then takes up to six bytes, as long as each follows the one before
// within `gap` (a reply may reach the port in pieces). The reply starts cleared, so positions
// a short reply leaves are zero.
ReplyWait ReadLoaderReply(FlashPort& port, const std::atomic<bool>& terminate,
                          std::chrono::milliseconds gap, LoaderReply& reply);

}  // namespace vindle
