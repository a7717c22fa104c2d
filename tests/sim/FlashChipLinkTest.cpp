// The flash chip behind the link block, fed the PC's raw link bytes.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Chip.h"
#include "FlashChip.h"
#include "FlashPersonalities.h"

namespace vindle::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An unknown name throws because a reference cannot be null; the test then fails with the name in
// its message.
const FlashPersonality& Named(const char* name) {
    const FlashPersonality* p = FindFlashPersonality(name);
    if (p == nullptr) {
        throw std::invalid_argument(std::string("no personality ") + name);
    }
    return *p;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// The second pair puts the bus setup into register 0x20. The tests use 2 and 6, and a chip that
// needs the other one stays silent and reads as 0xFF.
Bytes InitLink(std::uint8_t busSetup) {
    return {0x00, 0x10, 0x20, busSetup, 0x2A, 0x0B};
}
// The address goes out low byte first into registers 0x21 to 0x23, and bits above 24 are dropped.
// For example 0x7FFFE is sent as 0xFE, 0xFF, 0x07.
Bytes LoadAddress(std::uint32_t a) {
    return {0x21, static_cast<std::uint8_t>(a),      0x22, static_cast<std::uint8_t>(a >> 8),
            0x23, static_cast<std::uint8_t>(a >> 16)};
}
// Register 0x25 holds the number of bytes minus one, so 0 asks for a single byte, and 0xA4 starts
// the read. The count stays set for a later 0xA4.
Bytes ReadByte(std::uint32_t a) {
    return Cat({LoadAddress(a), {0x25, 0x00, 0xA4}});
}
// The pattern fills the low and middle address bytes, which gives the command address 0x5555 or
// 0xAAAA. The link block adds the unlock cycles itself and remembers this address for later bursts
// and erases.
Bytes ChipCommand(std::uint8_t pattern, std::uint8_t command) {
    return {0x21, pattern, 0x22, pattern, 0x23, 0x00, 0x28, command};
}
// Register 0x29 makes one plain bus cycle without unlocks, so a caller has to send the unlock
// cycles itself.
Bytes BusWrite(std::uint32_t a, std::uint8_t value) {
    return Cat({LoadAddress(a), {0x29, value}});
}

const Bytes kContent{0x12, 0x34, 0x56, 0x78};

struct Rig {
    explicit Rig(const char* name, const Bytes& content = kContent)
        : flash(Named(name), content), chip(&flash) {}
    Bytes Send(const Bytes& bytes) { return chip.Receive(bytes); }
    // The flash must be declared before the chip: members are built in this order, and the chip is
    // given the flash's address.
    FlashChip flash;
    Chip chip;
};

TEST(FlashChipLink, ChipDrivenAutoselect) {
    struct Case {
        const char* name;
        std::uint8_t busSetup;
        std::uint8_t pattern;
        Bytes expected;  // bytes at 0, 1, 2
    };
    // Three outcomes appear here. Id bytes mean the command was taken, the bytes of kContent mean
    // the chip answered but the unlock addresses were not its own, and 0xFF throughout means the
    // bus setup did not suit it.
    const Case cases[] = {
        {"SST39SF040", 2, 0x55, {0xBF, 0xB7, 0xBF}},  {"SST39SF040", 2, 0xAA, {0x12, 0x34, 0x56}},
        {"SST39SF040", 6, 0x55, {0xFF, 0xFF, 0xFF}},  {"SST39SF010A", 2, 0x55, {0xBF, 0xB5, 0xBF}},
        {"Am29F010", 6, 0x55, {0x01, 0x20, 0x00}},    {"Am29F040B", 2, 0x55, {0x01, 0xA4, 0x00}},
        {"Am29F040B", 6, 0xAA, {0x12, 0x34, 0x56}},   {"Am29LV160DB", 6, 0xAA, {0x01, 0x01, 0x49}},
        {"Am29LV160DB", 6, 0x55, {0x12, 0x34, 0x56}}, {"Am29LV160DB", 2, 0xAA, {0xFF, 0xFF, 0xFF}},
        {"MX29LV160DT", 6, 0xAA, {0xC2, 0xC2, 0xC4}}, {"unlisted", 2, 0x55, {0x3C, 0x5A, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.pattern));
        Rig rig(c.name);
        const Bytes answer = rig.Send(Cat({InitLink(c.busSetup), ChipCommand(c.pattern, 0x90),
                                           ReadByte(0), ReadByte(1), ReadByte(2)}));
        EXPECT_EQ(answer, c.expected);
        // The link block remembers the command address even when the chip did not answer to it.
        EXPECT_EQ(rig.chip.Link().CommandAddress(), c.pattern == 0x55 ? 0x5555u : 0xAAAAu);
        // 0xF0 through the same command address brings the array back.
        EXPECT_EQ(rig.Send(Cat({ChipCommand(c.pattern, 0xF0), ReadByte(1)})),
                  (Bytes{c.expected[0] == 0xFF ? std::uint8_t{0xFF} : std::uint8_t{0x34}}));
    }
}

// Echo i is the flash byte at A + i read once byte i - 1 is programmed, whether the chip is
// quick, slow in status reads or slow in link time.
TEST(FlashChipLink, BurstWriteEchoes) {
    // The first number limits a program by status reads, the second by link time: done at once,
    // done after three reads, and done only after 20 units of time.
    const FlashDuration durations[] = {{0, 0}, {3, 0}, {kForever, 20}};
    for (const FlashDuration& d : durations) {
        SCOPED_TRACE(d.reads);
        Rig rig("SST39SF040");
        // The load address 0x0FFF is only read for the first echo, 0x5A. The first data byte goes
        // to 0x1000, which is set to 0x0F beforehand so that programming visibly clears bits.
        rig.flash.Load(Bytes{0x5A, 0x0F}, 0x0FFF);
        rig.flash.SetProgramDuration(d);
        const Bytes echoes = rig.Send(
            Cat({InitLink(2), LoadAddress(0x0FFF), {0x25, 0x03, 0x24, 0x11, 0x22, 0x33, 0x44}}));
        EXPECT_EQ(echoes, (Bytes{0x5A, 0x01, 0x22, 0x33}));  // 0x0F & 0x11 = 0x01
        // Echoes run one byte behind the data, so the fourth data byte at 0x1003 is not echoed in
        // the burst and needs a read of its own.
        EXPECT_EQ(rig.Send(ReadByte(0x1003)), (Bytes{0x44}));
        const auto content = rig.flash.Content();
        // The range covers one byte on each side of the four written, to show that neither
        // neighbour changed.
        EXPECT_EQ(Bytes(content.begin() + 0x0FFF, content.begin() + 0x1005),
                  (Bytes{0x5A, 0x01, 0x22, 0x33, 0x44, 0xFF}));
        EXPECT_EQ(rig.flash.ProgrammedBytes(), 4u);
    }
}

// A chip stuck in programming: the link block's own poll gives up, every data byte still gets
// its one echo (the status read last), and the stuck chip takes no further byte.
TEST(FlashChipLink, BurstPollIsBounded) {
    Rig rig("SST39SF040", {});
    rig.flash.SetProgramDuration({kForever, 0});
    const Bytes echoes =
        rig.Send(Cat({InitLink(2), LoadAddress(0x0FFF), {0x25, 0x01, 0x24, 0x11, 0x22}}));
    // The first echo is the erased byte at 0x0FFF. The second is the status after an even number
    // of polls: for data 0x11 bit 7 reads inverted as 1 and the toggling bit 6 is clear, which
    // makes 0x80.
    EXPECT_EQ(echoes, (Bytes{0xFF, 0x80}));
    EXPECT_EQ(rig.flash.ProgrammedBytes(), 1u);
    EXPECT_EQ(rig.flash.StatusReads(), 8196u);  // twice 4098 polls
}

// The address after 0xFFFFFF falls on byte 0 of the chip, and 0xFFFFFF itself falls on its last
// byte, 0x7FFFF. The second data byte lands on byte 1, where 0x34 & 0xBB = 0x30.
TEST(FlashChipLink, BurstAtZeroEchoesTheLastByteOfTheChip) {
    Rig rig("Am29F040B");
    rig.flash.Load(Bytes{0x77}, 0x7FFFF);
    const Bytes echoes =
        rig.Send(Cat({InitLink(2), LoadAddress(0xFFFFFF), {0x25, 0x01, 0x24, 0xAA, 0xBB}}));
    EXPECT_EQ(echoes, (Bytes{0x77, 0x02}));  // 0x12 & 0xAA
    EXPECT_EQ(rig.Send(Cat({LoadAddress(0), {0x25, 0x02, 0xA4}})), (Bytes{0x02, 0x30, 0x56}));
}

TEST(FlashChipLink, BurstProgramsAtTheRememberedCommandAddress) {
    // The 0xF0 command is sent for its address: it makes the link block remember 0xAAAA, which the
    // following burst uses for its unlocks.
    Rig right("Am29LV160DB", {});
    EXPECT_EQ(right.Send(Cat({InitLink(6),
                              ChipCommand(0xAA, 0xF0),
                              LoadAddress(0x0FFF),
                              {0x25, 0x01, 0x24, 0x12, 0x34}})),
              (Bytes{0xFF, 0x12}));
    EXPECT_EQ(right.flash.ProgrammedBytes(), 2u);

    // With 0x5555 remembered, the chip misses every unlock of the burst. The echoes still arrive,
    // but they show erased bytes.
    Rig wrong("Am29LV160DB", {});
    EXPECT_EQ(wrong.Send(Cat({InitLink(6),
                              ChipCommand(0x55, 0xF0),
                              LoadAddress(0x0FFF),
                              {0x25, 0x01, 0x24, 0x12, 0x34}})),
              (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(wrong.flash.ProgrammedBytes(), 0u);
    EXPECT_EQ(wrong.flash.Content()[0x1000], 0xFF);
}

TEST(FlashChipLink, BurstReadLeavesTheAddress) {
    Rig rig("SST39SF040");
    const Bytes first = rig.Send(Cat({InitLink(2), LoadAddress(0x7FFFE), {0x25, 0x03, 0xA4}}));
    EXPECT_EQ(first, (Bytes{0xFF, 0xFF, 0x12, 0x34}));  // wraps at 512 KB
    // A bare 0xA4 repeats the same four bytes, so neither the address nor the count is used up by
    // a burst read.
    EXPECT_EQ(rig.Send(Bytes{0xA4}), (Bytes{0xFF, 0xFF, 0x12, 0x34}));
}

// Four bus cycles per byte, the PC's own unlocks at 0x5555 and 0x0AAA: a chip decoding eleven
// address lines takes them, one decoding fifteen does not.
TEST(FlashChipLink, BusWriteCycles) {
    struct Case {
        const char* name;
        Bytes after;  // bytes 0x100 and 0x101
    };
    const Case cases[] = {{"Am29F040B", {0x42, 0x43}}, {"SST39SF040", {0xFF, 0xFF}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.name, {});
        Bytes wire = InitLink(2);
        for (std::uint8_t i = 0; i < 2; ++i) {
            // Masked to eleven lines, 0x0AAA becomes 0x2AA and matches the chip's second unlock.
            // Masked to fifteen it stays 0x0AAA, which is not 0x2AAA.
            wire = Cat({wire, BusWrite(0x5555, 0xAA), BusWrite(0x0AAA, 0x55),
                        BusWrite(0x5555, 0xA0), BusWrite(0x100 + i, 0x42 + i)});
        }
        // Plain bus writes send no echo, unlike a burst.
        EXPECT_EQ(rig.Send(wire), Bytes{});
        EXPECT_EQ(rig.Send(Cat({LoadAddress(0x100), {0x25, 0x01, 0xA4}})), c.after);
    }
}

TEST(FlashChipLink, ChipEraseAtTheRememberedCommandAddress) {
    Rig rig("Am29LV160DB");
    // After 0x26 starts the erase, each 0xA4 reads one status byte: four toggling values, then the
    // blank 0xFF.
    const Bytes status = rig.Send(Cat({InitLink(6),
                                       ChipCommand(0xAA, 0xF0),
                                       LoadAddress(0),
                                       {0x25, 0x00, 0x26, 0xA4, 0xA4, 0xA4, 0xA4, 0xA4}}));
    EXPECT_EQ(status, (Bytes{0x48, 0x08, 0x48, 0x08, 0xFF}));
    EXPECT_EQ(rig.flash.Erases(), 1u);

    Rig unnamed("Am29LV160DB");  // command address still 0x5555: not this chip's pair
    EXPECT_EQ(unnamed.Send(Cat({InitLink(6), LoadAddress(0), {0x25, 0x00, 0x26, 0xA4}})),
              (Bytes{0x12}));
    EXPECT_EQ(unnamed.flash.EraseCommands(), 0u);

    // This chip's pair starts at 0x5555, which the link block uses by default, so the erase works
    // without a command sent first.
    Rig sst("SST39SF040");
    EXPECT_EQ(sst.Send(Cat({InitLink(2), LoadAddress(0), {0x25, 0x00, 0x26, 0xA4, 0xA4}})),
              (Bytes{0x48, 0x08}));
}

TEST(FlashChipLink, EraseThatNeverEnds) {
    Rig rig("Am29F040B-erase-hangs");
    const Bytes status =
        rig.Send(Cat({InitLink(2), ReadByte(0), {0x26}, ReadByte(0), ReadByte(0), ReadByte(0)}));
    EXPECT_EQ(status, (Bytes{0x12, 0x48, 0x08, 0x48}));
    // The status goes on with 0x08 after the last 0x48, so the second 0x26 neither restarted the
    // erase nor reset the toggle.
    EXPECT_EQ(rig.Send(Bytes{0x26, 0xA4}), (Bytes{0x08}));  // a second erase changes nothing
    EXPECT_EQ(rig.flash.EraseCommands(), 1u);
}

TEST(FlashChipLink, ProtectedChipKeepsItsData) {
    // The first status read falls one byte time after the erase began and still sees it busy; by
    // the second, about 172 microseconds have passed and the old data is back.
    Rig rig("Am29F040B-protected");
    // Busy for 100 microseconds: one byte time at 115200 baud is 86.
    EXPECT_EQ(rig.Send(Cat({InitLink(2), LoadAddress(0), {0x25, 0x00, 0x26, 0xA4, 0xA4, 0xA4}})),
              (Bytes{0x48, 0x12, 0x12}));
    // Erases counts the ones that blanked the array, while EraseCommands also counts those that
    // were accepted without effect.
    EXPECT_EQ(rig.flash.Erases(), 0u);
}

TEST(FlashChipLink, EraseWorksAtTheSecondCall) {
    Rig rig("Am29LV160DB-erase-second");
    const Bytes first = rig.Send(Cat(
        {InitLink(6), ChipCommand(0xAA, 0xF0), LoadAddress(0), {0x25, 0x00, 0x26, 0xA4, 0xA4}}));
    EXPECT_EQ(first, (Bytes{0x12, 0x12}));
    // The address, count and command address are still set from the first call, so 0x26 alone
    // repeats the erase.
    const Bytes second = rig.Send(Bytes{0x26, 0xA4, 0xA4, 0xA4, 0xA4, 0xA4});
    EXPECT_EQ(second, (Bytes{0x48, 0x08, 0x48, 0x08, 0xFF}));
    EXPECT_EQ(rig.flash.EraseCommands(), 2u);
    EXPECT_EQ(rig.chip.Link().Register(0x20), 0x06);
}

TEST(FlashChipLink, RestartBringsTheChipBack) {
    Rig rig("Am29LV160DB");
    EXPECT_EQ(rig.Send(Cat({InitLink(2), ReadByte(0)})), (Bytes{0xFF}));
    rig.chip.Restart();
    // No link setup is sent after the restart: the chip must answer under the setup it has at
    // power-on.
    EXPECT_EQ(rig.Send(ReadByte(0)), (Bytes{0x12}));
    EXPECT_EQ(rig.chip.Link().CommandAddress(), 0x5555u);
}

}  // namespace
}  // namespace vindle::sim
