#pragma once
// Turns one read or write of an access type into the bytes of its command packet.

#include <cstdint>
#include <vector>

#include "AccessTypes.h"

namespace vindle {

struct PacketOptions {
    bool owlTanker = false;  // types 2 and 3 are sent as 6 and 7
    bool dotted = false;     // the register window's address box holds a point
};

// The packet (opcode, address and data bytes, most significant first), without the "P" bytes
// of the monitor command. Empty when the type has no such form: nothing is to be sent.
std::vector<std::uint8_t> BuildCommandPacket(bool write, std::uint8_t type, std::uint32_t address,
                                             std::uint32_t data, PacketOptions options = {});

// A monitor command on the wire: 0x50 ("P") before every byte.
std::vector<std::uint8_t> MonitorCommandBytes(const std::uint8_t* bytes, std::size_t count);

}  // namespace vindle
