#pragma once
// One entry of the player's log of what the PC sent, and the collector the chip's parts write
// their answers and log entries into while they handle a batch of received bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace vindle::sim {

struct LinkCommand {
    enum class Kind {
        RegisterWrite,
        RegisterRead,
        BurstWrite,
        BurstRead,
        ChipErase,
        MonitorPacket,
        MonitorMalformed,
        Garbled
    };
    double time = 0;    // seconds since the player started
    unsigned baud = 0;  // PC port rate sampled when the bytes were read (0: unknown)
    Kind kind = Kind::Garbled;
    // RegisterWrite: {reg, value}; RegisterRead: {b}; MonitorPacket: the packet without the
    // "P"s; Burst*: the command's bytes; MonitorMalformed and Garbled: the bytes concerned.
    std::vector<std::uint8_t> bytes;
    std::string text;  // human-readable, e.g. "reg 0x02 = 0x00", "XDATA read 1234"
};

// What one batch of received bytes made the chip do.
struct ChipOutput {
    double time = 0;  // stamped on every log entry
    unsigned baud = 0;
    std::vector<std::uint8_t> reply;  // bytes for the PC, in order
    std::vector<LinkCommand> commands;

    void Log(LinkCommand::Kind kind, std::vector<std::uint8_t> bytes, std::string text) {
        commands.push_back({time, baud, kind, std::move(bytes), std::move(text)});
    }
};

}  // namespace vindle::sim
