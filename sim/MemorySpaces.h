#pragma once
// The locations the monitor reads and writes, one space per access type. XDATA, IDATA and the
// 8-bit addressed tables are dense; the RISC spaces and the DRAM are sparse, and a location
// nobody wrote holds its power-on pattern. DRAM (BYTE) and DRAM (DWORD) are two views of one
// DRAM: the double word at A is the bytes A to A+3, A the least significant.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vindle::sim {

class MemorySpaces {
public:
    MemorySpaces();

    // True for the types that have a space (the listed types 0 to 12).
    static bool HasSpace(std::uint8_t accessType);

    // Inspection without side effects. The address is cut to the type's address width and the
    // value to its value width, as the wire would. std::invalid_argument for a type without a
    // space.
    std::uint32_t Peek(std::uint8_t accessType, std::uint32_t address) const;
    void Poke(std::uint8_t accessType, std::uint32_t address, std::uint32_t value);

    // A read by the firmware: like Peek, but the live locations (counters) move on afterwards.
    std::uint32_t Read(std::uint8_t accessType, std::uint32_t address);

    // Power-on content again.
    void Reset();

private:
    struct Dense {
        std::vector<std::uint32_t> cells;
    };
    struct Sparse {
        std::unordered_map<std::uint32_t, std::uint32_t> cells;
    };

    std::uint8_t DramByte(std::uint32_t address) const;
    void SetDramByte(std::uint32_t address, std::uint8_t value);

    std::vector<Dense> dense_;  // by access type; empty where the type is not dense
    Sparse riscReg_;
    Sparse riscDram_;
    std::unordered_map<std::uint32_t, std::uint8_t> dram_;
};

}  // namespace vindle::sim
