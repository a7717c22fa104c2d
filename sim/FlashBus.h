#pragma once
// The parallel flash bus as the link block drives it: single read and write cycles. A FlashChip
// answers behind it; without one an erased chip that ignores every write stands in.

#include <cstdint>

namespace vindle::sim {

class FlashBus {
public:
    virtual ~FlashBus() = default;
    virtual std::uint8_t Read(std::uint32_t address) = 0;
    virtual void Write(std::uint32_t address, std::uint8_t value) = 0;
    // Link register 0x20 (2 narrow, 6 wide): a chip may answer only in one of them.
    virtual void SetBusSetup(std::uint8_t /*setup*/) {}
    // A power cycle of the player: the chip leaves any command sequence it was in.
    virtual void PowerCycle() {}
    // Link time passing (one byte on the line): embedded operations run on meanwhile.
    virtual void Elapse(std::uint32_t /*micros*/) {}
};

class ErasedFlash final : public FlashBus {
public:
    std::uint8_t Read(std::uint32_t) override { return 0xFF; }
    void Write(std::uint32_t, std::uint8_t) override {}
};

}  // namespace vindle::sim
