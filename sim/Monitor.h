#pragma once
// The 8032 monitor in reply mode: it collects the monitor bytes (the bytes after "P") into
// command packets by the access-type table, answers a read with one reply frame (a 1-byte
// header n, then the n value bytes, least significant first), stores a write without an
// answer, and stops or resumes the player's print output.

#include <cstdint>
#include <vector>

#include "LinkBlock.h"
#include "MemorySpaces.h"

namespace vindle::sim {

// The dotted DRAM (BYTE) forms address a1:a0 within this page: DRAM byte 0x01a1a0.
inline constexpr std::uint32_t kDottedDramPage = 0x01;

inline constexpr std::uint8_t kOutputControlOpcode = 0xFF;
inline constexpr std::uint8_t kStopOutputByte = 0xF0;    // 0xFF 0xF0 0xF0 0xF0
inline constexpr std::uint8_t kResumeOutputByte = 0xF1;  // 0xFF 0xF1 0xF1 0xF1

class Monitor final : public MonitorPort {
public:
    explicit Monitor(MemorySpaces& memory) : memory_(memory) {}

    void MonitorByte(std::uint8_t byte, ChipOutput& out) override;

    bool OutputStopped() const { return outputStopped_; }
    // A power cycle: a partly collected packet is lost and print output runs again.
    void Reset();

private:
    void Complete(ChipOutput& out);
    void Malformed(ChipOutput& out);

    MemorySpaces& memory_;
    std::vector<std::uint8_t> packet_;
    std::size_t expected_ = 0;  // length of the packet being collected
    bool outputStopped_ = false;
};

}  // namespace vindle::sim
