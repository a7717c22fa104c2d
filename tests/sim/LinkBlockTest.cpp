/*
 * Feeds raw byte streams to a Chip and checks what comes out: the reply bytes, the log of parsed
 * commands, the register values and the baud rate. The first group of tests runs a Chip without a
 * flash, where burst reads and burst echoes come back as 0xFF. The LinkBlockFlash tests attach a
 * RecordingFlash and compare the exact order of bus cycles, clearing the record after any setup
 * whose cycles are not under test.
 */
#include "Chip.h"

#include <gtest/gtest.h>

#include <utility>

namespace vindle::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = LinkCommand::Kind;

// A flash that records every bus cycle and answers reads with the low address byte plus one,
// so that which address was read shows in the answer.
class RecordingFlash : public FlashBus {
public:
    struct Cycle {
        bool write;
        std::uint32_t address;
        std::uint8_t value;
        bool operator==(const Cycle&) const = default;
    };
    // The answer depends on the address alone, so two reads in a row agree and a status poll ends
    // after the second. The sum wraps at a byte: 0x201FE gives 0xFF and 0x201FF gives 0x00. Writes
    // are recorded but never change what is read.
    std::uint8_t Read(std::uint32_t address) override {
        const auto value = static_cast<std::uint8_t>(address + 1);
        cycles.push_back({false, address, value});
        return value;
    }
    void Write(std::uint32_t address, std::uint8_t value) override {
        cycles.push_back({true, address, value});
    }
    void SetBusSetup(std::uint8_t setup) override { busSetup = setup; }
    std::vector<Cycle> cycles;
    // -1 lies outside the range of the setup byte, so a setup that was never sent differs from a
    // setup of 0.
    int busSetup = -1;
};

std::vector<Kind> Kinds(const ChipOutput& out) {
    std::vector<Kind> kinds;
    for (const auto& c : out.commands) {
        kinds.push_back(c.kind);
    }
    return kinds;
}

// The burst length is register 0x25 plus one: 0x03 gives four bytes, and the cleared register
// gives one. Each case starts on a fresh Chip, so no register value carries over from the case
// before.
TEST(LinkBlock, CommandKindsAndLengths) {
    struct Case {
        const char* what;
        Bytes stream;
        std::vector<Kind> kinds;
        Bytes reply;
    };
    const Case cases[] = {
        {"register write", {0x01, 0x00}, {Kind::RegisterWrite}, {}},
        {"register read of an unwritten register", {0x85}, {Kind::RegisterRead}, {0x00}},
        {"write then read", {0x2A, 0x5C, 0xAA}, {Kind::RegisterWrite, Kind::RegisterRead}, {0x5C}},
        {"burst read of one byte", {0xA4}, {Kind::BurstRead}, {0xFF}},
        {"burst read of four bytes",
         {0x25, 0x03, 0xA4},
         {Kind::RegisterWrite, Kind::BurstRead},
         {0xFF, 0xFF, 0xFF, 0xFF}},
        {"chip erase is a single byte",
         {0x26, 0x01, 0x07},
         {Kind::ChipErase, Kind::RegisterWrite},
         {}},
        // Inside a burst the bytes are data: no "P", no erase, no register read.
        {"burst data is not parsed",
         {0x25, 0x02, 0x24, 0x50, 0x26, 0x85},
         {Kind::RegisterWrite, Kind::BurstWrite},
         {0xFF, 0xFF, 0xFF}},
        {"after the burst parsing resumes",
         {0x24, 0x11, 0x81},
         {Kind::BurstWrite, Kind::RegisterRead},
         {0xFF, 0x00}},
        {"monitor write and read",
         {0x50, 0x83, 0x50, 0x10, 0x50, 0x5A, 0x50, 0x03, 0x50, 0x10},
         {Kind::MonitorPacket, Kind::MonitorPacket},
         {0x01, 0x5A}},
        {"P before a register-like byte goes to the monitor",
         {0x50, 0x77},
         {Kind::MonitorMalformed},
         {}},
        {"register 0x50 is read with 0xD0", {0xD0}, {Kind::RegisterRead}, {0x00}},
    };
    for (const auto& c : cases) {
        Chip chip;
        ChipOutput out;
        chip.Receive(c.stream, out);
        EXPECT_EQ(Kinds(out), c.kinds) << c.what;
        EXPECT_EQ(out.reply, c.reply) << c.what;
    }
}

// Parser state must survive the end of a batch. The cuts fall, among other places, between a
// register and its value, inside the two-byte burst and between a 0x50 and its monitor byte. The
// stream sent in one piece is the reference.
TEST(LinkBlock, CommandsSplitOverBatches) {
    Chip chip;
    const Bytes stream = {0x25, 0x01, 0x24, 0x50, 0x26, 0x50, 0x00,
                          0x50, 0x12, 0x50, 0x34, 0x13, 0x99};
    ChipOutput whole;
    chip.Receive(stream, whole);

    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        Chip split;
        ChipOutput out;
        split.Receive(std::span(stream).first(cut), out);
        // Both halves append to the same output, which makes it comparable with the single run.
        split.Receive(std::span(stream).subspan(cut), out);
        EXPECT_EQ(out.reply, whole.reply) << "cut at " << cut;
        // The loop below indexes both logs, so a different count has to end the test here.
        ASSERT_EQ(out.commands.size(), whole.commands.size()) << "cut at " << cut;
        for (std::size_t i = 0; i < out.commands.size(); ++i) {
            EXPECT_EQ(out.commands[i].bytes, whole.commands[i].bytes) << "cut at " << cut;
        }
    }
    EXPECT_EQ(chip.Link().Register(0x13), 0x99);
}

TEST(LinkBlock, LoggedBytesOfEachKind) {
    Chip chip;
    ChipOutput out;
    chip.Receive(Bytes{0x02, 0x00, 0x25, 0x01, 0x24, 0xDE, 0xAD, 0x83, 0x50, 0x12, 0x50, 0x1A},
                 out);
    ASSERT_EQ(out.commands.size(), 5u);
    EXPECT_EQ(out.commands[0].bytes, (Bytes{0x02, 0x00}));
    // rfind with position 0 tests for a prefix only, so the text may go on after the value.
    EXPECT_EQ(out.commands[0].text.rfind("reg 0x02 = 0x00", 0), 0u);
    EXPECT_EQ(out.commands[2].bytes, (Bytes{0x24, 0xDE, 0xAD}));
    EXPECT_EQ(out.commands[3].bytes, (Bytes{0x83}));
    // The log keeps the monitor bytes without their 0x50 prefixes, while the burst entry above
    // includes its opcode 0x24.
    EXPECT_EQ(out.commands[4].bytes, (Bytes{0x12, 0x1A}));
}

TEST(LinkBlock, EveryRegisterWriteIsKeptAndReadable) {
    const std::pair<std::uint8_t, std::uint8_t> writes[] = {
        {0x00, 0x13}, {0x01, 0x00}, {0x20, 0x06}, {0x21, 0x34}, {0x22, 0x12},
        {0x23, 0x07}, {0x25, 0xFF}, {0x2A, 0x81}, {0x7F, 0x42}, {0x4F, 0x01},
    };
    Chip chip;
    // All writes come before the first read back, so a write that disturbed another register would
    // show.
    for (auto [reg, value] : writes) {
        chip.Receive(Bytes{reg, value});
    }
    for (auto [reg, value] : writes) {
        EXPECT_EQ(chip.Link().Register(reg), value) << int(reg);
        // Setting bit 7 turns a register number into its read opcode, for example 0x4F into 0xCF.
        EXPECT_EQ(chip.Receive(Bytes{static_cast<std::uint8_t>(reg | 0x80)}), Bytes{value})
            << int(reg);
    }
    // Register 0x23 holds the high byte, 0x22 the middle and 0x21 the low one: 0x07, 0x12, 0x34.
    EXPECT_EQ(chip.Link().FlashAddress(), 0x071234u);
}

// The unknown code is sent after a switch to 57600, because from the initial 115200 a fallback to
// the default would look the same as no change.
TEST(LinkBlock, RateCodeSwitchesTheUart) {
    struct Case {
        Bytes stream;
        unsigned baud;
    };
    const Case cases[] = {
        {{}, 115200},
        {{0x02, 0x04}, 57600},
        {{0x02, 0x00}, 115200},
        {{0x02, 0x04, 0x02, 0x00}, 115200},
        {{0x02, 0x04, 0x02, 0x07}, 57600},   // an unknown code leaves the rate
        {{0x50, 0x02, 0x50, 0x04}, 115200},  // a monitor packet, not the rate pair
    };
    for (const auto& c : cases) {
        Chip chip;
        chip.Receive(c.stream);
        EXPECT_EQ(chip.Link().UartBaud(), c.baud) << ::testing::PrintToString(c.stream);
    }
}

TEST(LinkBlock, RestartClearsRegistersAndRate) {
    Chip chip;
    chip.Receive(Bytes{0x00, 0x13, 0x02, 0x04, 0x2A, 0x55, 0x24});  // ends inside a burst
    chip.Restart();
    EXPECT_EQ(chip.Link().Register(0x00), 0);
    EXPECT_EQ(chip.Link().Register(0x2A), 0);
    EXPECT_EQ(chip.Link().UartBaud(), 115200u);
    // With burst state left over, 0xAA would be taken as the one pending data byte and echoed as
    // 0xFF. The reply 0x00 also shows that the 0x55 in register 0x2A is gone.
    EXPECT_EQ(chip.Receive(Bytes{0xAA}), Bytes{0x00});  // parsed as a read, not burst data
}

using Cycle = RecordingFlash::Cycle;
constexpr bool W = true;
constexpr bool R = false;

// Writing register 0x28 starts three bus writes: 0xAA at the loaded address X, 0x55 at X shifted
// right by one (0x5555 gives 0x2AAA), and then the written value at X.
TEST(LinkBlockFlash, ChipDrivenCommandUsesTheLoadedAddress) {
    RecordingFlash flash;
    Chip chip(&flash);
    chip.Receive(Bytes{0x21, 0x55, 0x22, 0x55, 0x23, 0x00, 0x28, 0x90});
    EXPECT_EQ(flash.cycles,
              (std::vector<Cycle>{{W, 0x5555, 0xAA}, {W, 0x2AAA, 0x55}, {W, 0x5555, 0x90}}));
    EXPECT_EQ(chip.Link().Register(0x28), 0x90);
}

TEST(LinkBlockFlash, ChipEraseAtTheRememberedCommandAddress) {
    RecordingFlash flash;
    Chip chip(&flash);
    // The write to 0x28 is what fixes X at 0xAAAA. Its own three cycles are cleared so that only
    // the six of the erase remain.
    chip.Receive(Bytes{0x21, 0xAA, 0x22, 0xAA, 0x28, 0xF0});
    flash.cycles.clear();
    chip.Receive(Bytes{0x21, 0x00, 0x22, 0x00, 0x26});  // a new address does not move X
    EXPECT_EQ(flash.cycles, (std::vector<Cycle>{{W, 0xAAAA, 0xAA},
                                                {W, 0x5555, 0x55},
                                                {W, 0xAAAA, 0x80},
                                                {W, 0xAAAA, 0xAA},
                                                {W, 0x5555, 0x55},
                                                {W, 0xAAAA, 0x10}}));
}

TEST(LinkBlockFlash, BurstWriteProgramsAboveTheAddressAndEchoesTheByteBelow) {
    RecordingFlash flash;
    Chip chip(&flash);
    // The command address 0x5555 has to be set through 0x28 before 0x21 and 0x22 are loaded with
    // the data address 0x1000. Length 0x01 means two data bytes.
    chip.Receive(Bytes{0x21, 0x55, 0x22, 0x55, 0x28, 0xF0, 0x21, 0x00, 0x22, 0x10, 0x25, 0x01});
    flash.cycles.clear();
    // Each echo lags one address behind the byte being programmed: 0x3C goes to 0x1001 while the
    // echo comes from 0x1000. The poll after the last byte reads 0x1002 but sends nothing, so two
    // data bytes give two echoes.
    const Bytes echoes = chip.Receive(Bytes{0x24, 0x3C, 0xC3});
    EXPECT_EQ(echoes, (Bytes{0x01, 0x02}));  // reads of 0x1000 and 0x1001
    // Before each echo, and after the last byte, the chip polls until two reads agree in DQ6.
    EXPECT_EQ(flash.cycles, (std::vector<Cycle>{{R, 0x1000, 0x01},
                                                {R, 0x1000, 0x01},
                                                {W, 0x5555, 0xAA},
                                                {W, 0x2AAA, 0x55},
                                                {W, 0x5555, 0xA0},
                                                {W, 0x1001, 0x3C},
                                                {R, 0x1001, 0x02},
                                                {R, 0x1001, 0x02},
                                                {W, 0x5555, 0xAA},
                                                {W, 0x2AAA, 0x55},
                                                {W, 0x5555, 0xA0},
                                                {W, 0x1002, 0xC3},
                                                {R, 0x1002, 0x03},
                                                {R, 0x1002, 0x03}}));
}

TEST(LinkBlockFlash, BurstReadLeavesTheAddress) {
    RecordingFlash flash;
    Chip chip(&flash);
    // The three-byte burst crosses from 0x201FF to 0x20200, so the low byte has to carry into the
    // middle one.
    chip.Receive(Bytes{0x21, 0xFE, 0x22, 0x01, 0x23, 0x02, 0x25, 0x02});
    EXPECT_EQ(chip.Receive(Bytes{0xA4}), (Bytes{0xFF, 0x00, 0x01}));  // 0x201FE to 0x20200
    // An address that moved with the burst would start this one at 0x20201 and answer 0x02 first.
    EXPECT_EQ(chip.Receive(Bytes{0xA4}), (Bytes{0xFF, 0x00, 0x01}));
    EXPECT_EQ(chip.Link().FlashAddress(), 0x0201FEu);
}

TEST(LinkBlockFlash, BusCycleAndBusSetup) {
    RecordingFlash flash;
    Chip chip(&flash);
    // Register 0x29 puts its value on the bus as a single write at the loaded address, without the
    // unlock pair that 0x28 sends first.
    chip.Receive(Bytes{0x20, 0x06, 0x21, 0x34, 0x22, 0x12, 0x29, 0xF0});
    EXPECT_EQ(flash.busSetup, 6);
    EXPECT_EQ(flash.cycles, (std::vector<Cycle>{{W, 0x1234, 0xF0}}));
}

}  // namespace
}  // namespace vindle::sim
