// Runs the 8051 core on a loop that looks like a loader's inner work (XDATA copies, sums,
// compares and counted branches) and prints its speed in instructions per second.

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "I8051.h"

namespace {

class Board final : public vindle::sim::I8051Environment {
public:
    std::array<std::uint8_t, 0x10000> code{};
    std::array<std::uint8_t, 0x10000> xdata{};

    std::uint8_t ReadCode(std::uint16_t address) override { return code[address]; }
    std::uint8_t ReadXdata(std::uint16_t address) override { return xdata[address]; }
    void WriteXdata(std::uint16_t address, std::uint8_t value) override { xdata[address] = value; }
};

// Copies 256 bytes from XDATA 0x0000 to 0x0100 through P2 paging, adding them up, forever.
constexpr std::uint8_t kProgram[] = {
    0x78, 0x00,        // 0000 MOV R0,#0
    0x7A, 0x00,        // 0002 MOV R2,#0        sum
    0x75, 0xA0, 0x00,  // 0004 MOV P2,#0
    0xE2,              // 0007 MOVX A,@R0
    0xF9,              // 0008 MOV R1,A
    0x2A,              // 0009 ADD A,R2
    0xFA,              // 000A MOV R2,A
    0xE9,              // 000B MOV A,R1
    0x05, 0xA0,        // 000C INC P2
    0xF2,              // 000E MOVX @R0,A
    0x15, 0xA0,        // 000F DEC P2
    0x08,              // 0011 INC R0
    0xB8, 0x00, 0xF2,  // 0012 CJNE R0,#0,0x0007
    0x80, 0xE9,        // 0015 SJMP 0x0000
};

}  // namespace

int main() {
    Board board;
    for (std::size_t i = 0; i < sizeof kProgram; ++i) {
        board.code[i] = kProgram[i];
    }
    vindle::sim::I8051 core(board);
    constexpr std::uint64_t kCycles = 200'000'000;
    const auto start = std::chrono::steady_clock::now();
    core.Run(kCycles);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double perSecond = static_cast<double>(core.Instructions()) / took.count();
    std::printf("8051 core: %llu instructions, %llu machine cycles in %.3f s\n",
                static_cast<unsigned long long>(core.Instructions()),
                static_cast<unsigned long long>(core.Cycles()), took.count());
    std::printf("8051 core: %.1f million instructions per second (%.1f times a 12 MHz part)\n",
                perSecond / 1e6, static_cast<double>(core.Cycles()) / took.count() / 1e6);
    return 0;
}
