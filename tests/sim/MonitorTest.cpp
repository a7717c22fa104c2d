/*
 * Feeds monitor packets as wire bytes into a Chip and checks the reply, the decoded commands and
 * the memory behind them. OnWire turns a packet into wire bytes, and Chip::Receive either returns
 * the reply or fills a ChipOutput with both reply and commands. Memory().Poke and Peek prepare and
 * inspect the spaces without going over the wire. Packets carry addresses and values most
 * significant byte first, while a reply is a count byte followed by the value least significant
 * byte first. Table rows each get a fresh Chip, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "MonitorOpcodes.h"
#include "Chip.h"

namespace vindle::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = LinkCommand::Kind;

// The monitor command on the wire: "P" before every packet byte.
Bytes OnWire(const Bytes& packet) {
    // The result is twice as long as the packet: {0x03, 0x7F} becomes 50 03 50 7F.
    Bytes wire;
    for (std::uint8_t b : packet) {
        wire.push_back(0x50);
        wire.push_back(b);
    }
    return wire;
}

TEST(Monitor, ReadIsAnsweredLeastSignificantFirstWithTheTypeWidth) {
    struct Case {
        const char* what;
        std::uint8_t type;
        std::uint32_t address;
        std::uint32_t value;
        Bytes packet;
        Bytes reply;
    };
    // The count byte follows the width of the type: 0x0102 in SRV TYPE 2 comes back as 02 02 01,
    // and a 32-bit RISC register as 04 and four bytes. The address width also depends on the type,
    // from one byte for IDATA to four for RISC.
    const Case cases[] = {
        {"XDATA", spXData, 0x1234, 0xAB, {0x00, 0x12, 0x34}, {0x01, 0xAB}},
        {"IDATA", spIData, 0x7F, 0x3C, {0x03, 0x7F}, {0x01, 0x3C}},
        {"SRV TYPE 1", spSrvType1, 0x05, 0x99, {0x01, 0x05}, {0x01, 0x99}},
        {"SRV TYPE 2", spSrvType2, 0x05, 0x0102, {0x02, 0x05}, {0x02, 0x02, 0x01}},
        {"RISC reg",
         spRiscReg,
         0x11223344,
         0xA1B2C3D4,
         {0x04, 0x11, 0x22, 0x33, 0x44},
         {0x04, 0xD4, 0xC3, 0xB2, 0xA1}},
        {"RISC DRAM",
         spRiscDram,
         0x80000010,
         0x01020304,
         {0x05, 0x80, 0x00, 0x00, 0x10},
         {0x04, 0x04, 0x03, 0x02, 0x01}},
        {"DRAM byte", spDramByte, 0x010203, 0xE7, {0x08, 0x01, 0x02, 0x03}, {0x01, 0xE7}},
        {"DRAM dword",
         spDramDword,
         0x000100,
         0xCAFEF00D,
         {0x09, 0x00, 0x01, 0x00},
         {0x04, 0x0D, 0xF0, 0xFE, 0xCA}},
        {"SRV TYPE 0", spSrvType0, 0xFF, 0x01, {0x0D, 0xFF}, {0x01, 0x01}},
        {"SERIAL CMD", spSerialCmd, 0x00, 0x80, {0x0E, 0x00}, {0x01, 0x80}},
        {"PPSEL HI", spPpselHi, 0x03, 0x44, {0x11, 0x03}, {0x01, 0x44}},
        {"PPSEL LO", spPpselLo, 0x03, 0x55, {0x10, 0x03}, {0x01, 0x55}},
        {"PPSEL WORD", spPpselWord, 0x03, 0xBEEF, {0x0F, 0x03}, {0x02, 0xEF, 0xBE}},
    };
    for (const auto& c : cases) {
        Chip chip;
        chip.Memory().Poke(c.type, c.address, c.value);
        ChipOutput out;
        chip.Receive(OnWire(c.packet), out);
        EXPECT_EQ(out.reply, c.reply) << c.what;
        // A whole packet gives one logged command, whose bytes are the packet without the "P"
        // prefixes.
        ASSERT_EQ(out.commands.size(), 1u) << c.what;
        EXPECT_EQ(out.commands[0].kind, Kind::MonitorPacket) << c.what;
        EXPECT_EQ(out.commands[0].bytes, c.packet) << c.what;
    }
}

TEST(Monitor, WriteIsStoredUnansweredAndReadableBack) {
    struct Case {
        const char* what;
        Bytes packet;
        std::uint8_t type;
        std::uint32_t address;
        std::uint32_t value;
        Bytes readBack;
    };
    // A write opcode is the read opcode plus 0x80, as in 0x03 and 0x83, except for PPSEL HI, which
    // is read with 0x11 and written with 0x8F.
    const Case cases[] = {
        {"XDATA", {0x80, 0x12, 0x34, 0x5A}, spXData, 0x1234, 0x5A, {0x00, 0x12, 0x34}},
        {"IDATA", {0x83, 0x3F, 0x12}, spIData, 0x3F, 0x12, {0x03, 0x3F}},
        {"SRV TYPE 1", {0x81, 0x05, 0x66}, spSrvType1, 0x05, 0x66, {0x01, 0x05}},
        {"SRV TYPE 2", {0x82, 0x05, 0x01, 0x02}, spSrvType2, 0x05, 0x0102, {0x02, 0x05}},
        {"RISC reg",
         {0x84, 0x11, 0x22, 0x33, 0x44, 0xA1, 0xB2, 0xC3, 0xD4},
         spRiscReg,
         0x11223344,
         0xA1B2C3D4,
         {0x04, 0x11, 0x22, 0x33, 0x44}},
        {"RISC DRAM",
         {0x85, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x2A},
         spRiscDram,
         0x08,
         0x2A,
         {0x05, 0x00, 0x00, 0x00, 0x08}},
        {"DRAM byte",
         {0x88, 0x0A, 0x0B, 0x0C, 0x0D},
         spDramByte,
         0x0A0B0C,
         0x0D,
         {0x08, 0x0A, 0x0B, 0x0C}},
        {"DRAM dword",
         {0x89, 0x00, 0x00, 0x40, 0x11, 0x22, 0x33, 0x44},
         spDramDword,
         0x40,
         0x11223344,
         {0x09, 0x00, 0x00, 0x40}},
        {"SRV TYPE 0", {0x8D, 0x10, 0x77}, spSrvType0, 0x10, 0x77, {0x0D, 0x10}},
        {"SERIAL CMD", {0x8E, 0x10, 0x78}, spSerialCmd, 0x10, 0x78, {0x0E, 0x10}},
        {"PPSEL HI is written with 0x8F", {0x8F, 0x03, 0x44}, spPpselHi, 0x03, 0x44, {0x11, 0x03}},
    };
    for (const auto& c : cases) {
        Chip chip;
        EXPECT_TRUE(chip.Receive(OnWire(c.packet)).empty()) << c.what;
        EXPECT_EQ(chip.Memory().Peek(c.type, c.address), c.value) << c.what;
        const Bytes reply = chip.Receive(OnWire(c.readBack));
        // The loop below starts at size() - 1, which would wrap around for an empty reply, so the
        // test has to stop here in that case.
        ASSERT_FALSE(reply.empty()) << c.what;
        std::uint32_t value = 0;
        // Runs from the last byte down to index 1, leaving out the count byte at index 0. For the
        // reply 02 02 01 the value grows from 0x01 to 0x0102.
        for (std::size_t i = reply.size() - 1; i >= 1; --i) {
            value = (value << 8) | reply[i];
        }
        EXPECT_EQ(value, c.value) << c.what;
    }
}

TEST(Monitor, PpselHiWriteLeavesTheOtherPpselSpaces) {
    Chip chip;
    // The start content is not blank, so the values are taken before the write instead of being
    // assumed to be zero.
    const std::uint32_t lo = chip.Memory().Peek(spPpselLo, 0x03);
    const std::uint32_t word = chip.Memory().Peek(spPpselWord, 0x03);
    chip.Receive(OnWire({0x8F, 0x03, 0x44}));
    EXPECT_EQ(chip.Memory().Peek(spPpselLo, 0x03), lo);
    EXPECT_EQ(chip.Memory().Peek(spPpselWord, 0x03), word);
}

TEST(Monitor, DottedDramByteAddressesTheFixedPage) {
    Chip chip;
    // This form carries two address bytes, and the upper one is fixed at 0x01: 02 03 addresses
    // 0x010203.
    EXPECT_TRUE(chip.Receive(OnWire({0x8B, 0x02, 0x03, 0x7E})).empty());
    EXPECT_EQ(chip.Memory().Peek(spDramByte, 0x010203), 0x7Eu);
    chip.Memory().Poke(spDramByte, 0x01FFFE, 0x31);
    EXPECT_EQ(chip.Receive(OnWire({0x0B, 0xFF, 0xFE})), (Bytes{0x01, 0x31}));
    // The plain form at a2 = 0 is another location.
    chip.Memory().Poke(spDramByte, 0x000203, 0x00);
    EXPECT_EQ(chip.Receive(OnWire({0x0B, 0x02, 0x03})), (Bytes{0x01, 0x7E}));
}

TEST(Monitor, FourByteAndPreUpgradeAreAcceptedWithoutAnswer) {
    Chip chip;
    ChipOutput out;
    // Both packets arrive in one call with no separator. The first byte decides the length, so
    // 0x8C takes four more bytes and 0x12 then begins the second packet.
    chip.Receive(OnWire({0x8C, 0x01, 0x02, 0x03, 0x04, 0x12, 0x1A}), out);
    EXPECT_TRUE(out.reply.empty());
    ASSERT_EQ(out.commands.size(), 2u);
    EXPECT_EQ(out.commands[0].kind, Kind::MonitorPacket);
    EXPECT_EQ(out.commands[0].bytes, (Bytes{0x8C, 0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(out.commands[1].kind, Kind::MonitorPacket);
    EXPECT_EQ(out.commands[1].bytes, (Bytes{0x12, 0x1A}));
}

TEST(Monitor, StopAndResumePrintOutput) {
    const Bytes stop = {0xFF, 0xF0, 0xF0, 0xF0};
    const Bytes resume = {0xFF, 0xF1, 0xF1, 0xF1};
    struct Case {
        const char* what;
        std::vector<Bytes> packets;
        bool stopped;
    };
    const Case cases[] = {
        {"at start", {}, false},
        {"stop", {stop}, true},
        {"stop twice", {stop, stop}, true},
        {"stop then resume", {stop, resume}, false},
        {"resume when running", {resume}, false},
        {"mixed bytes are no stop", {{0xFF, 0xF0, 0xF1, 0xF0}}, false},
        {"three bytes are not yet a stop", {{0xFF, 0xF0, 0xF0}}, false},
    };
    for (const auto& c : cases) {
        Chip chip;
        // The packets of a row go to the same chip one after another, so the state left by the
        // last complete one counts. An incomplete stop packet changes nothing and gives no reply
        // either.
        for (const Bytes& p : c.packets) {
            EXPECT_TRUE(chip.Receive(OnWire(p)).empty()) << c.what;
        }
        EXPECT_EQ(chip.Firmware().OutputStopped(), c.stopped) << c.what;
    }
}

// When a byte does not fit the packet begun so far, the bytes before it are reported as one
// malformed command and the byte itself is tried again as a packet start. FF F0 42 therefore gives
// {FF F0} and then {42}, which is malformed on its own because 0x42 is an unknown opcode.
TEST(Monitor, MalformedPacketsAndResynchronisation) {
    struct Case {
        const char* what;
        Bytes monitorBytes;
        std::vector<Bytes> malformed;
        Bytes reply;
    };
    // Every case ends with an IDATA read of 0x20 after the IDATA write of 0x20 = 0x5A.
    const Case cases[] = {
        {"unknown opcode", {0x77}, {{0x77}}, {0x01, 0x5A}},
        {"two unknown opcodes", {0x13, 0xF0}, {{0x13}, {0xF0}}, {0x01, 0x5A}},
        {"pre-upgrade with a wrong second byte", {0x12, 0x1B}, {{0x12}, {0x1B}}, {0x01, 0x5A}},
        // The deviating byte may begin the next packet: 0x03 is an IDATA read.
        {"pre-upgrade cut short by a read", {0x12}, {{0x12}}, {0x01, 0x5A}},
        {"output control cut short", {0xFF, 0xF0, 0x42}, {{0xFF, 0xF0}, {0x42}}, {0x01, 0x5A}},
    };
    for (const auto& c : cases) {
        Chip chip;
        // This write goes through its own Receive call, so its command does not appear in out.
        chip.Receive(OnWire({0x83, 0x20, 0x5A}));
        ChipOutput out;
        Bytes bytes = c.monitorBytes;
        // The read shows that the decoder is back in step. In the row with a lone 0x12, the 0x03
        // added here is the deviating byte, and it must still be taken as the read's opcode.
        bytes.insert(bytes.end(), {0x03, 0x20});
        chip.Receive(OnWire(bytes), out);
        std::vector<Bytes> malformed;
        // The closing read is logged as well, so the malformed commands are picked out before
        // comparing.
        for (const auto& cmd : out.commands) {
            if (cmd.kind == Kind::MonitorMalformed) {
                malformed.push_back(cmd.bytes);
            }
        }
        EXPECT_EQ(malformed, c.malformed) << c.what;
        EXPECT_EQ(out.reply, c.reply) << c.what;
    }
}

TEST(Monitor, CounterMovesOnReadsButNotOnPeek) {
    Chip chip;
    const std::uint32_t before = chip.Memory().Peek(spXData, 0xFFF0);
    EXPECT_EQ(chip.Memory().Peek(spXData, 0xFFF0), before);
    // The first read returns the value that Peek saw, so the counter moves after a read and not
    // before it. Two peeks in a row give the same value.
    const Bytes first = chip.Receive(OnWire({0x00, 0xFF, 0xF0}));
    const Bytes second = chip.Receive(OnWire({0x00, 0xFF, 0xF0}));
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(first[1], static_cast<std::uint8_t>(before));
    EXPECT_NE(first[1], second[1]);
}

}  // namespace
}  // namespace vindle::sim
