#include "CommandPackets.h"

#include <gtest/gtest.h>

#include <set>

namespace vindle {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct PacketCase {
    const char* what;
    bool write;
    std::uint8_t type;
    std::uint32_t address;
    std::uint32_t data;
    PacketOptions options;
    Bytes packet;
};

TEST(CommandPackets, WorkedPackets) {
    const PacketCase cases[] = {
        {"XDATA read", false, atXData, 0x1234, 0, {}, {0x00, 0x12, 0x34}},
        {"XDATA write", true, atXData, 0x1234, 0x5A, {}, {0x80, 0x12, 0x34, 0x5A}},
        {"IDATA write", true, atIData, 0x3F, 0x12, {}, {0x83, 0x3F, 0x12}},
        {"RISC reg write",
         true,
         atRiscReg,
         0x11223344,
         0xA1B2C3D4,
         {},
         {0x84, 0x11, 0x22, 0x33, 0x44, 0xA1, 0xB2, 0xC3, 0xD4}},
        {"RISC DRAM read", false, atRiscDram, 0x00010003, 0, {}, {0x05, 0x00, 0x01, 0x00, 0x03}},
        {"SRV TYPE 2 write", true, atSrvType2, 0x05, 0x0102, {}, {0x82, 0x05, 0x01, 0x02}},
        {"SRV TYPE 1 read drops upper bytes", false, atSrvType1, 0x1234, 0, {}, {0x01, 0x34}},
        {"PPSEL HI write", true, atPpselHi, 0x03, 0x44, {}, {0x8F, 0x03, 0x44}},
        {"PPSEL HI read", false, atPpselHi, 0x03, 0, {}, {0x11, 0x03}},
        {"PPSEL LO write", true, atPpselLo, 0x03, 0x44, {}, {}},
        {"PPSEL WORD write", true, atPpselWord, 0x03, 0x44, {}, {}},
        {"PPSEL WORD read", false, atPpselWord, 0x03, 0, {}, {0x0F, 0x03}},
        {"no type selected", false, 255, 0x10, 0, {}, {}},
        {"type 13", true, 13, 0x10, 1, {}, {}},
        {"type 100", false, 100, 0x10, 0, {}, {}},
        {"DRAM byte plain", false, atDramByte, 0x010203, 0, {}, {0x08, 0x01, 0x02, 0x03}},
        {"DRAM byte dotted", false, atDramByte, 0x010203, 0, {false, true}, {0x0B, 0x02, 0x03}},
        {"DRAM byte dotted write",
         true,
         atDramByte,
         0x0311,
         0xAB,
         {false, true},
         {0x8B, 0x03, 0x11, 0xAB}},
        {"OwlTanker type 2",
         false,
         atSrvType1,
         0x010203,
         0,
         {true, false},
         {0x08, 0x01, 0x02, 0x03}},
        {"OwlTanker type 3",
         false,
         atSrvType2,
         0x010203,
         0,
         {true, false},
         {0x09, 0x01, 0x02, 0x03}},
        {"OwlTanker type 2 dotted", false, atSrvType1, 0x0311, 0, {true, true}, {0x0B, 0x03, 0x11}},
        {"dotted only affects DRAM byte",
         false,
         atXData,
         0x1234,
         0,
         {false, true},
         {0x00, 0x12, 0x34}},
        {"pre-upgrade", false, atPreUpgrade, 0xFFFF, 0xFFFF, {}, {0x12, 0x1A}},
        {"pre-upgrade has no write", true, atPreUpgrade, 0, 0, {}, {}},
        {"four-byte write", true, atFourByte, 0x01020304, 0x99, {}, {0x8C, 0x01, 0x02, 0x03, 0x04}},
        {"four-byte has no read", false, atFourByte, 0x01020304, 0, {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildCommandPacket(c.write, c.type, c.address, c.data, c.options), c.packet)
            << c.what;
    }
}

TEST(CommandPackets, TableSelfCheck) {
    std::set<std::uint8_t> opcodes;
    for (const auto& info : kAccessTypes) {
        for (const auto* form : {&info.read, &info.write, &info.dottedRead, &info.dottedWrite}) {
            if (*form) {
                EXPECT_TRUE(opcodes.insert((*form)->opcode).second)
                    << "opcode used twice: " << int((*form)->opcode);
                EXPECT_LE(
                    1 + (*form)->addressBytes + (*form)->dataBytes + ((*form)->fixedByte ? 1 : 0),
                    9);
            }
        }
        if (info.type < kListedTypeCount) {
            EXPECT_TRUE(info.read) << info.item;
            EXPECT_GT(info.valueBytes, 0) << info.item;
            if (info.write && info.type != atPpselHi) {
                EXPECT_EQ(info.write->opcode, info.read->opcode | 0x80) << info.item;
                EXPECT_EQ(info.write->addressBytes, info.read->addressBytes) << info.item;
            }
        }
    }
    for (int type = 0; type < kListedTypeCount; ++type) {
        ASSERT_NE(FindAccessType(type), nullptr);
        EXPECT_EQ(FindAccessType(type)->type, type);
    }
}

TEST(MonitorCommand, PBeforeEveryByte) {
    const std::uint8_t bytes[] = {0x12, 0x1A};
    EXPECT_EQ(MonitorCommandBytes(bytes, 2), (Bytes{0x50, 0x12, 0x50, 0x1A}));
    EXPECT_TRUE(MonitorCommandBytes(bytes, 0).empty());
}

}  // namespace
}  // namespace vindle
