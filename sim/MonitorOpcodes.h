#pragma once
// The monitor's packets as the player's firmware decodes them: each opcode names a memory
// space, whether it reads or writes, and how many address and data bytes follow it (most
// significant first). A read answers the space's width in bytes, then the value, least
// significant byte first. Written from the player's side; nothing here comes from the tool.

#include <cstdint>

namespace vindle::sim {

// The monitor's memory spaces, numbered as the firmware numbers them.
enum Space : std::uint8_t {
    spXData = 0,
    spIData = 1,
    spSrvType1 = 2,
    spSrvType2 = 3,
    spRiscReg = 4,
    spRiscDram = 5,
    spDramByte = 6,
    spDramDword = 7,
    spSrvType0 = 8,
    spSerialCmd = 9,
    spPpselHi = 10,
    spPpselLo = 11,
    spPpselWord = 12,
};
inline constexpr int kSpaceCount = 13;

// How wide a space's addresses and values are.
struct SpaceShape {
    Space space;
    const char* name;  // as the monitor's log names it
    std::uint8_t addressBytes;
    std::uint8_t valueBytes;
};

// clang-format off
inline constexpr SpaceShape kSpaceShapes[kSpaceCount] = {
    // space         name            address value
    {spXData,      "XDATA",        2,      1},
    {spIData,      "IDATA",        1,      1},
    {spSrvType1,   "SRV TYPE 1",   1,      1},
    {spSrvType2,   "SRV TYPE 2",   1,      2},
    {spRiscReg,    "RISC Reg",     4,      4},
    {spRiscDram,   "RISC DRAM",    4,      4},
    {spDramByte,   "DRAM (BYTE)",  3,      1},
    {spDramDword,  "DRAM (DWORD)", 3,      4},
    {spSrvType0,   "SRV TYPE 0",   1,      1},
    {spSerialCmd,  "SERIAL CMD",   1,      1},
    {spPpselHi,    "PPSEL HI",     1,      1},
    {spPpselLo,    "PPSEL LO",     1,      1},
    {spPpselWord,  "PPSEL (WORD)", 1,      2},
};
// clang-format on

enum class OpKind : std::uint8_t {
    Read,
    Write,
    DottedRead,  // DRAM within the dotted page: two address bytes
    DottedWrite,
    FourByte,    // accepted, nothing stored or answered
    PreUpgrade,  // a fixed second byte, accepted, nothing stored or answered
};

struct MonitorOpcode {
    std::uint8_t opcode;
    OpKind kind;
    Space space;                // unused by FourByte and PreUpgrade
    std::uint8_t addressBytes;  // after the opcode (and the fixed byte)
    std::uint8_t dataBytes;     // after the address
    std::uint8_t replyBytes;    // value bytes of the answer (0: none)
    std::int16_t fixedByte;     // the fixed second byte, or -1
};

// clang-format off
inline constexpr MonitorOpcode kMonitorOpcodes[] = {
    // opcode kind                 space          addr data reply fixed
    {0x00, OpKind::Read,        spXData,       2,   0,   1,    -1},
    {0x80, OpKind::Write,       spXData,       2,   1,   0,    -1},
    {0x03, OpKind::Read,        spIData,       1,   0,   1,    -1},
    {0x83, OpKind::Write,       spIData,       1,   1,   0,    -1},
    {0x01, OpKind::Read,        spSrvType1,    1,   0,   1,    -1},
    {0x81, OpKind::Write,       spSrvType1,    1,   1,   0,    -1},
    {0x02, OpKind::Read,        spSrvType2,    1,   0,   2,    -1},
    {0x82, OpKind::Write,       spSrvType2,    1,   2,   0,    -1},
    {0x04, OpKind::Read,        spRiscReg,     4,   0,   4,    -1},
    {0x84, OpKind::Write,       spRiscReg,     4,   4,   0,    -1},
    {0x05, OpKind::Read,        spRiscDram,    4,   0,   4,    -1},
    {0x85, OpKind::Write,       spRiscDram,    4,   4,   0,    -1},
    {0x08, OpKind::Read,        spDramByte,    3,   0,   1,    -1},
    {0x88, OpKind::Write,       spDramByte,    3,   1,   0,    -1},
    {0x0B, OpKind::DottedRead,  spDramByte,    2,   0,   1,    -1},
    {0x8B, OpKind::DottedWrite, spDramByte,    2,   1,   0,    -1},
    {0x09, OpKind::Read,        spDramDword,   3,   0,   4,    -1},
    {0x89, OpKind::Write,       spDramDword,   3,   4,   0,    -1},
    {0x0D, OpKind::Read,        spSrvType0,    1,   0,   1,    -1},
    {0x8D, OpKind::Write,       spSrvType0,    1,   1,   0,    -1},
    {0x0E, OpKind::Read,        spSerialCmd,   1,   0,   1,    -1},
    {0x8E, OpKind::Write,       spSerialCmd,   1,   1,   0,    -1},
    {0x11, OpKind::Read,        spPpselHi,     1,   0,   1,    -1},
    {0x8F, OpKind::Write,       spPpselHi,     1,   1,   0,    -1},
    {0x10, OpKind::Read,        spPpselLo,     1,   0,   1,    -1},
    {0x0F, OpKind::Read,        spPpselWord,   1,   0,   2,    -1},
    {0x8C, OpKind::FourByte,    spXData,       4,   0,   0,    -1},
    {0x12, OpKind::PreUpgrade,  spXData,       0,   0,   0,    0x1A},
};
// clang-format on

}  // namespace vindle::sim
