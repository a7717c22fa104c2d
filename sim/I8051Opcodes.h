#pragma once
// Length and duration of every 8051 opcode, as the instruction set tables of the standard
// 12-clock part list them: bytes 1 to 3, machine cycles 1, 2 or 4.

#include <array>
#include <cstdint>

namespace vindle::sim {

struct I8051Opcode {
    std::uint8_t bytes;
    std::uint8_t cycles;
    const char* mnemonic;  // with the operand forms, for traces and failure messages
};

// Indexed by opcode. 0xA5 is not an instruction: its row says one byte, one cycle.
extern const std::array<I8051Opcode, 256> kI8051Opcodes;

}  // namespace vindle::sim
