#pragma once
// An 8051 core with the 8032's 256 bytes of internal RAM: every instruction, counted in
// machine cycles of the standard 12-clock part. It runs in-process and deterministically; code
// memory, external data memory and the special registers of the chip around it come from an
// I8051Environment. No interrupts, timers or serial port: their registers are plain storage.

#include <array>
#include <cstdint>

namespace vindle::sim {

// What the core reaches outside itself.
class I8051Environment {
public:
    virtual ~I8051Environment() = default;
    virtual std::uint8_t ReadCode(std::uint16_t address) = 0;
    virtual std::uint8_t ReadXdata(std::uint16_t address) = 0;
    virtual void WriteXdata(std::uint16_t address, std::uint8_t value) = 0;
    // A special register that the core does not keep itself (every one but ACC, B, PSW, SP,
    // DPL, DPH and P0 to P3): true when the environment owns it. Registers the environment does
    // not own are plain storage inside the core.
    virtual bool ReadSfr(std::uint8_t /*address*/, std::uint8_t& /*value*/) { return false; }
    virtual bool WriteSfr(std::uint8_t /*address*/, std::uint8_t /*value*/) { return false; }
};

namespace sfr {
inline constexpr std::uint8_t kP0 = 0x80;
inline constexpr std::uint8_t kSp = 0x81;
inline constexpr std::uint8_t kDpl = 0x82;
inline constexpr std::uint8_t kDph = 0x83;
inline constexpr std::uint8_t kP1 = 0x90;
inline constexpr std::uint8_t kP2 = 0xA0;
inline constexpr std::uint8_t kP3 = 0xB0;
inline constexpr std::uint8_t kPsw = 0xD0;
inline constexpr std::uint8_t kAcc = 0xE0;
inline constexpr std::uint8_t kB = 0xF0;
}  // namespace sfr

namespace psw {
inline constexpr std::uint8_t kCy = 0x80;
inline constexpr std::uint8_t kAc = 0x40;
inline constexpr std::uint8_t kF0 = 0x20;
inline constexpr std::uint8_t kRs1 = 0x10;
inline constexpr std::uint8_t kRs0 = 0x08;
inline constexpr std::uint8_t kOv = 0x04;
inline constexpr std::uint8_t kP = 0x01;  // parity of A, kept by the core
}  // namespace psw

class I8051 {
public:
    explicit I8051(I8051Environment& environment) : env_(environment) { Reset(); }

    // The reset state: PC 0, SP 0x07, P0 to P3 0xFF, the other registers 0, internal RAM 0,
    // running again. The cycle and instruction counts start again at 0.
    void Reset();

    // One instruction; its machine cycles. A halted core does nothing and answers 0.
    unsigned Step();
    // Instructions until at least maxCycles machine cycles have passed, a hook asked to stop or
    // the core halted; the machine cycles run.
    std::uint64_t Run(std::uint64_t maxCycles);
    // From inside an environment hook: Run returns once the current instruction is done.
    void RequestStop() { stopRequested_ = true; }

    // The core stops at opcode 0xA5, which is not an instruction; PC stays on it.
    bool Halted() const { return halted_; }

    std::uint16_t Pc() const { return pc_; }
    void SetPc(std::uint16_t pc) { pc_ = pc; }
    std::uint8_t A() const { return sfr_[sfr::kAcc - 0x80]; }
    std::uint8_t B() const { return sfr_[sfr::kB - 0x80]; }
    std::uint8_t Sp() const { return sfr_[sfr::kSp - 0x80]; }
    std::uint16_t Dptr() const;
    std::uint8_t Psw() const;                                             // with the parity bit
    std::uint8_t R(unsigned n) const { return iram_[Bank() + (n & 7)]; }  // in the current bank
    std::uint8_t Iram(std::uint8_t address) const { return iram_[address]; }
    void SetIram(std::uint8_t address, std::uint8_t value) { iram_[address] = value; }
    // Inspection of the core's own copy of a special register, without the environment.
    std::uint8_t Sfr(std::uint8_t address) const;
    void SetSfr(std::uint8_t address, std::uint8_t value);

    std::uint64_t Cycles() const { return cycles_; }
    std::uint64_t Instructions() const { return instructions_; }

private:
    // Where an operand of the regular columns lives: internal RAM or a direct address.
    struct Location {
        bool direct;
        std::uint8_t address;
    };

    unsigned Bank() const { return sfr_[sfr::kPsw - 0x80] & (psw::kRs1 | psw::kRs0); }
    bool Carry() const { return (sfr_[sfr::kPsw - 0x80] & psw::kCy) != 0; }
    void SetCarry(bool on);
    void SetA(unsigned value) { sfr_[sfr::kAcc - 0x80] = static_cast<std::uint8_t>(value); }
    void SetDptr(unsigned value);

    std::uint8_t ReadDirect(std::uint8_t address);
    void WriteDirect(std::uint8_t address, std::uint8_t value);
    std::uint8_t ReadSfr(std::uint8_t address);
    void WriteSfr(std::uint8_t address, std::uint8_t value);
    std::uint8_t Read(Location at);
    void Write(Location at, std::uint8_t value);
    bool ReadBit(std::uint8_t bit);
    void WriteBit(std::uint8_t bit, bool on);
    void Push(std::uint8_t value);
    std::uint8_t Pop();
    void Jump(std::uint8_t relative);

    void Add(std::uint8_t operand, bool withCarry);
    void Subtract(std::uint8_t operand);
    void DecimalAdjust();
    void Multiply();
    void Divide();
    void CompareJump(std::uint8_t left, std::uint8_t right, std::uint8_t relative);

    void ExecuteColumn(std::uint8_t op, std::uint8_t o1, std::uint8_t o2);
    void ExecuteIrregular(std::uint8_t op, std::uint8_t o1, std::uint8_t o2);

    I8051Environment& env_;
    std::array<std::uint8_t, 256> iram_{};
    std::array<std::uint8_t, 128> sfr_{};  // 0x80 to 0xFF, PSW without its parity bit
    std::uint16_t pc_ = 0;
    std::uint64_t cycles_ = 0;
    std::uint64_t instructions_ = 0;
    bool halted_ = false;
    bool stopRequested_ = false;
};

}  // namespace vindle::sim
