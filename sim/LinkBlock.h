#pragma once
// The chip's link block: it parses the PC's byte stream into link commands (register writes
// and reads, burst write and read, chip erase, bytes for the 8032's monitor), keeps the link
// registers and switches the chip's UART rate. It talks to the flash only through FlashBus and
// hands monitor bytes to a MonitorPort, so the flash model and the 8032 core can take their
// places.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "FlashBus.h"
#include "LinkCommand.h"

namespace vindle::sim {

// Whatever runs on the 8032: the monitor firmware, later the loader on the 8051 core.
class MonitorPort {
public:
    virtual ~MonitorPort() = default;
    virtual void MonitorByte(std::uint8_t byte, ChipOutput& out) = 0;
};

namespace link {
inline constexpr std::uint8_t kMode = 0x00;  // 0x13 reply mode, 0x10 flash mode
inline constexpr std::uint8_t kRate = 0x02;  // rate code: 4 = 57600, 0 = 115200
inline constexpr std::uint8_t kBusSetup = 0x20;
inline constexpr std::uint8_t kAddressLow = 0x21;   // 0x21 to 0x23: flash address
inline constexpr std::uint8_t kBurstLength = 0x25;  // burst length - 1
inline constexpr std::uint8_t kFlashCommand = 0x28;
inline constexpr std::uint8_t kBusWrite = 0x29;

inline constexpr std::uint8_t kBurstWrite = 0x24;
inline constexpr std::uint8_t kBurstRead = 0xA4;
inline constexpr std::uint8_t kChipErase = 0x26;
inline constexpr std::uint8_t kMonitorPrefix = 0x50;  // "P"
inline constexpr std::uint8_t kReadFlag = 0x80;

inline constexpr std::uint8_t kReplyMode = 0x13;
inline constexpr unsigned kStartBaud = 115200;

// The flash command address the chip uses before any 0x28 command has named one.
inline constexpr std::uint32_t kDefaultCommandAddress = 0x5555;
// The chip's own wait for a programmed byte gives up after this many status reads.
inline constexpr unsigned kReadyPolls = 4096;
}  // namespace link

struct RateCode {
    std::uint8_t code;
    unsigned baud;
};
inline constexpr RateCode kRateCodes[] = {{4, 57600}, {0, 115200}};

class LinkBlock {
public:
    LinkBlock(FlashBus& flash, MonitorPort& monitor) : flash_(flash), monitor_(monitor) {}

    void Receive(std::span<const std::uint8_t> bytes, ChipOutput& out);

    std::uint8_t Register(std::uint8_t reg) const { return registers_[reg & 0x7F]; }
    unsigned UartBaud() const { return uartBaud_; }
    std::uint32_t FlashAddress() const;
    std::uint32_t CommandAddress() const { return commandAddress_; }

    // A power cycle: registers 0, UART at its start rate, nothing half parsed.
    void Reset();

private:
    void Byte(std::uint8_t byte, ChipOutput& out);
    void RegisterWrite(std::uint8_t reg, std::uint8_t value, ChipOutput& out);
    void BurstRead(ChipOutput& out);
    void ChipErase(ChipOutput& out);
    void BurstData(std::uint8_t byte, ChipOutput& out);
    void Unlock(std::uint8_t command);
    std::uint8_t ReadWhenReady(std::uint32_t address);

    FlashBus& flash_;
    MonitorPort& monitor_;
    std::array<std::uint8_t, 128> registers_{};
    unsigned uartBaud_ = link::kStartBaud;
    std::uint32_t commandAddress_ = link::kDefaultCommandAddress;

    enum class State { Idle, SecondByte, Burst };
    State state_ = State::Idle;
    std::uint8_t first_ = 0;
    std::vector<std::uint8_t> burst_;  // the burst write command collected so far
    std::size_t burstLength_ = 0;
    std::uint32_t burstAddress_ = 0;
};

}  // namespace vindle::sim
