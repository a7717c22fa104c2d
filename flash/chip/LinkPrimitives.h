#pragma once
// The flash behind the player's chip, reached through the chip's link registers with raw
// bytes: register writes and reads, one flash byte read or written, chip command cycles, the
// DQ6 toggle wait, and burst reads and writes of one block with their echoes.
//
// Every command goes out in one SendData call and nothing is paced. No wait has a time-out:
// each ends when its byte comes, when the run is cancelled or when the port is gone. A wait
// tells the port how many bytes are still to come, so that it need not wake for each.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "FlashPort.h"

namespace vindle {

// Link register 0x20, the flash bus set-up: 2 narrow, 6 wide.
enum class LinkWidth { Narrow, Wide };

namespace linkreg {
inline constexpr std::uint8_t kMode = 0x00;
inline constexpr std::uint8_t kBusSetup = 0x20;
inline constexpr std::uint8_t kAddressLow = 0x21;
inline constexpr std::uint8_t kAddressMiddle = 0x22;
inline constexpr std::uint8_t kAddressHigh = 0x23;
inline constexpr std::uint8_t kDataPort = 0x24;
inline constexpr std::uint8_t kBurstLength = 0x25;
inline constexpr std::uint8_t kChipErase = 0x26;
inline constexpr std::uint8_t kFlashCommand = 0x28;
inline constexpr std::uint8_t kBusWrite = 0x29;
inline constexpr std::uint8_t kSetup2A = 0x2A;
inline constexpr std::uint8_t kReadFlag = 0x80;
}  // namespace linkreg

inline constexpr std::uint16_t kFlashBlockSize = 256;

class FlashLink {
public:
    FlashLink(FlashPort& port, const std::atomic<bool>& terminate)
        : port_(port), terminate_(terminate) {}

    FlashPort& Port() { return port_; }
    const FlashPort& Port() const { return port_; }
    bool Cancelled() const { return terminate_.load(); }
    const std::atomic<bool>& CancelFlag() const { return terminate_; }
    bool PortGone() const { return port_.Gone(); }
    // The run cannot go on: cancelled, or the port is gone.
    bool Stopped() const { return Cancelled() || PortGone(); }

    void WriteReg(std::uint8_t reg, std::uint8_t value);
    // The received byte, also left in FData; after a cancel the byte that stood there.
    std::uint8_t ReadReg(std::uint8_t reg);
    void SendByte(std::uint8_t byte);
    void StartBurstRead();
    void StartBurstWrite();
    // True when a byte has arrived in FData; false when the run is cancelled (even if the
    // byte came in that step) or the port is gone. `awaited` is how many bytes the caller
    // still waits for, this one included: the port may sleep until that many could be there.
    bool WaitByte(unsigned awaited = 1);
    void FlushLink();
    void FlushLinkEnd();

    bool InitLink(LinkWidth width);
    void LoadAddress(std::uint32_t address);
    bool ReadFlashByte(std::uint32_t address);
    // Writes FData at the address in one bus cycle.
    bool WriteFlashByte(std::uint32_t address);
    // The player's chip runs the command's cycles at the address FCmdPattern makes.
    bool FlashCommand(std::uint8_t command);
    bool WaitToggle();

    // FBlockSize bytes from the address into FReadBuf, their sum in FBlockSum.
    bool ReadBlock(std::uint32_t address);
    // The block by one burst, its echoes left waiting for CheckBlock; under Direct Control by
    // four bus cycles per byte.
    bool ProgramBlock(std::uint32_t address, std::span<const std::uint8_t> block);
    // Takes the echoes of a burst and reads the block's last byte back; compares only with
    // FVerify set, and stops at the first mismatch, the echoes behind it left queued.
    bool CheckBlock(std::uint32_t address, std::span<const std::uint8_t> block);
    // Takes the echoes a failed CheckBlock left, so that a new try reads its own echoes and
    // not those of the last one. False when the run stopped first.
    bool DrainEchoes();
    // Reads the block back by a burst read and compares it whole: the check of a block
    // programmed under Direct Control.
    bool ReadBackBlock(std::uint32_t address, std::span<const std::uint8_t> block);
    static bool BlockIsBlank(std::span<const std::uint8_t> block);

    std::uint8_t FData = 0;
    bool FWaiting = false;
    std::uint8_t FCmdPattern = 0x55;
    bool FDirect = false;
    bool FVerify = false;
    std::uint16_t FBlockSize = 0;
    std::array<std::uint8_t, kFlashBlockSize> FReadBuf{};
    std::uint16_t FBlockSum = 0;
    unsigned FEchoesLeft = 0;  // echoes of the last burst that CheckBlock did not take

private:
    void SendTx(const std::uint8_t* bytes, unsigned count);
    void PollByte(unsigned awaited);

    FlashPort& port_;
    const std::atomic<bool>& terminate_;
};

}  // namespace vindle
