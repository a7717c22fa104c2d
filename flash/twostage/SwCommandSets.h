#pragma once
// The three command-address sets of the two-stage upgrade, and the chip's four command
// sequences sent with one of them as single write cycles (WriteFlashByte). The set's number is
// what the loader's head frame carries.

#include <array>
#include <cstdint>

#include "LinkPrimitives.h"

namespace vindle {

struct SwCommandSet {
    std::uint8_t FSwCmdSet;  // the number the loader is told
    std::uint32_t X;         // first command address: 0xAA and the commands
    std::uint32_t Y;         // second command address: 0x55
    std::uint32_t manuAt;    // where the identification reads the manufacturer id
    std::uint32_t devAt;     // ... and the device id
};

// In the order the identification tries them.
// clang-format off
inline constexpr std::array<SwCommandSet, 3> SwCommandSets = {{
    // set     X       Y       manu dev
    {1,        0x5555, 0x2AAA, 0,   1},
    {0,        0x0AAA, 0x0555, 0,   2},
    {2,        0xAAAA, 0x5555, 0,   2},
}};
// clang-format on

// The set with this number; nullptr for a number no set has.
const SwCommandSet* FindSwCommandSet(std::uint8_t FSwCmdSet);

// 0xAA at X, 0x55 at Y, 0x90 at X.
void SwIdentificationEntry(FlashLink& link, const SwCommandSet& set);
// 0xF0 at X.
void SwReadMode(FlashLink& link, const SwCommandSet& set);
// 0xAA, 0x55, 0x80, 0xAA, 0x55, 0x10 at X, Y, X, X, Y, X.
void SwChipErase(FlashLink& link, const SwCommandSet& set);
// 0xAA at X, 0x55 at Y, 0xA0 at X, then the byte at its own address.
void SwByteProgram(FlashLink& link, const SwCommandSet& set, std::uint32_t address,
                   std::uint8_t byte);

}  // namespace vindle
