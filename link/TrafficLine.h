#pragma once
// The log's traffic line: the bytes sent to or received from the player, in lower-case hex.

#include <cstdint>
#include <span>
#include <string>

namespace vindle {

// Which way bytes went on the link.
enum class Traffic { Received, Sent };

// "<< " for sent bytes or ">>>> " for received ones, then every byte as ByteToHex with ", "
// between them: 0x12 0xAB sent give "<< 12, ab". No time stamp.
std::string TrafficLine(Traffic direction, std::span<const std::uint8_t> bytes);

}  // namespace vindle
