#pragma once
// The access types of the register and memory commands: which opcode a read or a write of
// each type sends and how many address and data bytes follow it. The monitor in the player
// parses its packets by the same table, so the simulator links it too.

#include <cstdint>
#include <optional>
#include <span>

namespace vindle {

enum AccessType : std::uint8_t {
    atXData = 0,
    atIData = 1,
    atSrvType1 = 2,
    atSrvType2 = 3,
    atRiscReg = 4,
    atRiscDram = 5,
    atDramByte = 6,
    atDramDword = 7,
    atSrvType0 = 8,
    atSerialCmd = 9,
    atPpselHi = 10,
    atPpselLo = 11,
    atPpselWord = 12,
    atFourByte = 20,
    atPreUpgrade = 240,
};

// One packet form: the opcode, then addressBytes of the address and dataBytes of the value,
// each most significant byte first. A fixed second byte (0x1A of the pre-upgrade command)
// replaces the address.
struct PacketForm {
    std::uint8_t opcode;
    std::uint8_t addressBytes;
    std::uint8_t dataBytes;
    std::optional<std::uint8_t> fixedByte = std::nullopt;
};

struct AccessTypeInfo {
    AccessType type;
    const char* item;         // the register window's list item ("" for the types without one)
    std::uint8_t valueBytes;  // width of the value a read answers (0: no read)
    std::optional<PacketForm> read = std::nullopt;
    std::optional<PacketForm> write = std::nullopt;
    std::optional<PacketForm> dottedRead =
        std::nullopt;  // DRAM (BYTE) addressed as a1.a0 within a page
    std::optional<PacketForm> dottedWrite = std::nullopt;
};

// clang-format off
inline constexpr AccessTypeInfo kAccessTypes[] = {
    //  type          item             value  read                write                   dotted read      dotted write
    {atXData,      "8032 XDATA",      1, PacketForm{0x00, 2, 0}, PacketForm{0x80, 2, 1}},
    {atIData,      "8032 IDATA",      1, PacketForm{0x03, 1, 0}, PacketForm{0x83, 1, 1}},
    {atSrvType1,   "SRV TYPE 1",      1, PacketForm{0x01, 1, 0}, PacketForm{0x81, 1, 1}},
    {atSrvType2,   "SRV TYPE 2",      2, PacketForm{0x02, 1, 0}, PacketForm{0x82, 1, 2}},
    {atRiscReg,    "RISC  Reg",       4, PacketForm{0x04, 4, 0}, PacketForm{0x84, 4, 4}},
    {atRiscDram,   "RISC DRAM",       4, PacketForm{0x05, 4, 0}, PacketForm{0x85, 4, 4}},
    {atDramByte,   "DRAM (BYTE)",     1, PacketForm{0x08, 3, 0}, PacketForm{0x88, 3, 1},
                                         PacketForm{0x0B, 2, 0}, PacketForm{0x8B, 2, 1}},
    {atDramDword,  "DRAM (DWORD)",    4, PacketForm{0x09, 3, 0}, PacketForm{0x89, 3, 4}},
    {atSrvType0,   "SRV TYPE 0",      1, PacketForm{0x0D, 1, 0}, PacketForm{0x8D, 1, 1}},
    {atSerialCmd,  "SERIAL CMD",      1, PacketForm{0x0E, 1, 0}, PacketForm{0x8E, 1, 1}},
    {atPpselHi,    "PPSEL HI",        1, PacketForm{0x11, 1, 0}, PacketForm{0x8F, 1, 1}},  // write is 0x8F, not 0x91
    {atPpselLo,    "PPSEL LO",        1, PacketForm{0x10, 1, 0}, std::nullopt},
    {atPpselWord,  "PPSEL (WORD)",    2, PacketForm{0x0F, 1, 0}, std::nullopt},
    {atFourByte,   "",                0, std::nullopt,           PacketForm{0x8C, 4, 0}},
    {atPreUpgrade, "",                0, PacketForm{0x12, 0, 0, 0x1A}, std::nullopt},
};
// clang-format on

// The row of a type, or nullptr for a value that is no access type.
const AccessTypeInfo* FindAccessType(std::uint8_t type);

// The thirteen items of the full type list, index = access type.
inline constexpr int kListedTypeCount = 13;

}  // namespace vindle
