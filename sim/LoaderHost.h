#pragma once
// The 8032 as the loader sees it: the 8051 core running a copy of the flash's first 64 KB, with
// the link's receive and transmit registers, a mirror of link register 0x00, 32 KB of XDATA RAM
// and a banked 32 KB window onto the flash. It takes the monitor's place on the link while a
// loader runs. The core runs only in bounded slices: after each monitor byte and whenever the
// chip gives it time, until it polls an input that has not changed or its cycle budget is spent,
// so a run is deterministic and never hangs.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "FlashBus.h"
#include "I8051.h"
#include "LinkBlock.h"
#include "LinkCommand.h"

namespace vindle::sim {

// The special registers of the link and the flash window (free 8051 register slots).
namespace loader_sfr {
inline constexpr std::uint8_t kStatus = 0xD8;    // bit-addressable, see the bits below
inline constexpr std::uint8_t kReceive = 0xD9;   // read: the oldest waiting monitor byte
inline constexpr std::uint8_t kTransmit = 0xDA;  // write: one byte to the PC
inline constexpr std::uint8_t kLinkMode = 0xDB;  // read: link register 0x00
inline constexpr std::uint8_t kBank = 0xDC;      // the flash window's bank

inline constexpr std::uint8_t kReceiveReady = 0x01;    // bit 0xD8: a monitor byte waits
inline constexpr std::uint8_t kTransmitReady = 0x02;   // bit 0xD9: always 1
inline constexpr std::uint8_t kReceiveOverrun = 0x04;  // bit 0xDA: a byte was lost
inline constexpr std::uint8_t kStatusReset = kTransmitReady;
}  // namespace loader_sfr

// The mark of flash that holds a loader: these 13 ASCII bytes anywhere in its first 64 KB (a
// constant string in the loader's code is enough, wherever the linker puts it).
inline constexpr std::array<std::uint8_t, 13> kLoaderSignature = {'V', 'I', 'N', 'D', 'L', 'E', ' ',
                                                                  'L', 'O', 'A', 'D', 'E', 'R'};

class LoaderHost final : public MonitorPort, private I8051Environment {
public:
    static constexpr std::size_t kCodeSize = 0x10000;
    static constexpr std::size_t kXdataRamSize = 0x8000;
    static constexpr std::size_t kReceiveCapacity = 4096;
    static constexpr std::uint64_t kDefaultSliceCycles = 1'000'000;

    // linkMode reads link register 0x00. The flash must outlive the host.
    LoaderHost(FlashBus& flash, std::function<std::uint8_t()> linkMode);

    // A power cycle, after the flash has had its own: code RAM takes flash 0x0000-0xFFFF, the
    // core and the link registers start again, XDATA RAM is 0. True when the code holds a
    // loader (kLoaderSignature); otherwise the core stays off and the monitor should answer.
    bool Restart();
    bool LoaderPresent() const { return present_; }

    // The byte waits in the receive register and the core gets a slice.
    void MonitorByte(std::uint8_t byte, ChipOutput& out) override;
    // One slice: until the core polls an unchanged input, halts, or has run the slice budget.
    // Bytes it transmits go to out.reply.
    void Run(ChipOutput& out);
    // True when the last slice ended on its budget: the core has work left and wants another
    // slice even if nothing arrives.
    bool Busy() const { return present_ && busy_ && !core_.Halted(); }

    void SetSliceCycles(std::uint64_t cycles) { sliceCycles_ = cycles > 0 ? cycles : 1; }

    I8051& Core() { return core_; }
    const I8051& Core() const { return core_; }
    std::uint8_t XdataRam(std::uint16_t address) const { return xram_[address & 0x7FFF]; }
    std::uint8_t Bank() const { return bank_; }
    std::uint8_t Status() const;
    std::size_t ReceiveWaiting() const { return received_.size(); }

private:
    std::uint8_t ReadCode(std::uint16_t address) override { return code_[address]; }
    std::uint8_t ReadXdata(std::uint16_t address) override;
    void WriteXdata(std::uint16_t address, std::uint8_t value) override;
    bool ReadSfr(std::uint8_t address, std::uint8_t& value) override;
    bool WriteSfr(std::uint8_t address, std::uint8_t value) override;

    std::uint32_t FlashAddress(std::uint16_t address) const;
    // A read of an input register: a second read of the same value by the same instruction
    // right after the first is a wait, and ends the slice.
    void Polled(std::uint8_t address, std::uint8_t value);

    FlashBus& flash_;
    std::function<std::uint8_t()> linkMode_;
    I8051 core_{*this};
    std::vector<std::uint8_t> code_ = std::vector<std::uint8_t>(kCodeSize, 0xFF);
    std::vector<std::uint8_t> xram_ = std::vector<std::uint8_t>(kXdataRamSize, 0);
    std::deque<std::uint8_t> received_;
    std::uint8_t lastReceived_ = 0;
    std::uint8_t lastTransmitted_ = 0;
    bool overrun_ = false;
    std::uint8_t bank_ = 0;
    bool present_ = false;
    bool busy_ = false;
    std::uint64_t sliceCycles_ = kDefaultSliceCycles;
    ChipOutput* out_ = nullptr;  // set while a slice runs

    struct Poll {
        bool valid = false;
        std::uint16_t pc = 0;
        std::uint8_t address = 0;
        std::uint8_t value = 0;
    };
    Poll lastPoll_;
};

}  // namespace vindle::sim
