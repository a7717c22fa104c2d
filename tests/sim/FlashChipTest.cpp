/*
 * Drives the simulated flash chip directly through Read and Write, without the link block.
 * Commands are sequences of writes that count only when their addresses match the chip's unlock
 * pair under its mask and the chip is not busy. Programs and erases then show status bytes until a
 * set number of reads or amount of time has passed, so reads change state and their order matters.
 * The expected values follow from the personality each chip is built with, including three that
 * misbehave on erase.
 */
#include "FlashChip.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Chip.h"
#include "FlashPersonalities.h"

namespace vindle::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

const FlashPersonality& Named(const char* name) {
    const FlashPersonality* p = FindFlashPersonality(name);
    // Throwing here names the missing personality, where using a null pointer would crash the
    // whole test run.
    if (p == nullptr) {
        throw std::invalid_argument(std::string("no personality ") + name);
    }
    return *p;
}

// The reads happen in the order of the list, which matters while the chip is busy: each one flips
// the toggle bit and uses up one status read.
Bytes ReadAt(FlashChip& chip, std::initializer_list<std::uint32_t> addresses) {
    Bytes bytes;
    for (std::uint32_t a : addresses) {
        bytes.push_back(chip.Read(a));
    }
    return bytes;
}

// The command goes to the first unlock address again, so a wrong first address spoils two of the
// three cycles.
void Command(FlashChip& chip, std::uint32_t first, std::uint32_t second, std::uint8_t command) {
    chip.Write(first, 0xAA);
    chip.Write(second, 0x55);
    chip.Write(first, command);
}

// Content whose bytes differ from every id byte, so a chip that ignored the command shows it.
const Bytes kContent{0x12, 0x34, 0x56, 0x78};

TEST(FlashPersonalities, NamesAreFoundInAnyCase) {
    // This check must stop the test, because the next line uses the pointer.
    ASSERT_NE(FindFlashPersonality("sst39sf040"), nullptr);
    EXPECT_EQ(FindFlashPersonality("sst39sf040")->name, "SST39SF040");
    EXPECT_EQ(FindFlashPersonality("AM29LV160DB-ERASE-SECOND")->name, "Am29LV160DB-erase-second");
    // The whole name has to match; a beginning of one is not enough.
    EXPECT_EQ(FindFlashPersonality("SST39SF04"), nullptr);
    EXPECT_EQ(FindFlashPersonality(""), nullptr);
}

TEST(FlashPersonalities, SizesAndBusSetups) {
    struct Case {
        const char* name;
        std::uint32_t size;
        // Narrow chips answer under setup 2, Wide ones under 6 and Either under both, as
        // AnswersOnlyUnderItsBusSetup checks.
        BusSetupNeed setup;
    };
    const Case cases[] = {
        {"SST39SF010A", 0x20000, BusSetupNeed::Narrow},
        {"SST39SF040", 0x80000, BusSetupNeed::Narrow},
        {"Am29F010", 0x20000, BusSetupNeed::Either},
        {"Am29F040B", 0x80000, BusSetupNeed::Either},
        {"Am29LV160DB", 0x200000, BusSetupNeed::Wide},
        {"MX29LV160DT", 0x200000, BusSetupNeed::Wide},
        {"unlisted", 0x100000, BusSetupNeed::Either},
        {"Am29F040B-erase-hangs", 0x80000, BusSetupNeed::Either},
        {"Am29F040B-protected", 0x80000, BusSetupNeed::Either},
        {"Am29LV160DB-erase-second", 0x200000, BusSetupNeed::Wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FlashPersonality& p = Named(c.name);
        EXPECT_EQ(p.size, c.size);
        EXPECT_EQ(p.busSetup, c.setup);
    }
}

// Autoselect through the unlock pair a caller uses: the chip answers only when both cycles
// land on its own pair under its address mask.
TEST(FlashChip, AutoselectUnderTheChipsMask) {
    struct Case {
        const char* name;
        std::uint32_t first;
        std::uint32_t second;
        Bytes expected;  // reads at 0, 1, 2, 3
    };
    const Case cases[] = {
        {"SST39SF010A", 0x5555, 0x2AAA, {0xBF, 0xB5, 0xBF, 0xB5}},
        {"SST39SF040", 0x5555, 0x2AAA, {0xBF, 0xB7, 0xBF, 0xB7}},
        {"SST39SF040", 0x15555, 0x72AAA, {0xBF, 0xB7, 0xBF, 0xB7}},  // high lines not decoded
        {"SST39SF040", 0xAAAA, 0x5555, kContent},
        {"SST39SF040", 0x555, 0xAAA, kContent},
        {"SST39SF040", 0x5555, 0x0AAA, kContent},
        {"Am29F010", 0x5555, 0x2AAA, {0x01, 0x20, 0x00, 0x00}},
        {"Am29F010", 0x555, 0x2AA, kContent},
        {"Am29F040B", 0x555, 0x2AA, {0x01, 0xA4, 0x00, 0x00}},
        {"Am29F040B", 0x5555, 0x2AAA, {0x01, 0xA4, 0x00, 0x00}},
        {"Am29F040B", 0x555, 0xAAA, {0x01, 0xA4, 0x00, 0x00}},
        {"Am29F040B", 0x5555, 0x0AAA, {0x01, 0xA4, 0x00, 0x00}},
        {"Am29F040B", 0xAAA, 0x555, kContent},
        {"Am29F040B", 0xAAAA, 0x5555, kContent},
        {"Am29LV160DB", 0xAAA, 0x555, {0x01, 0x01, 0x49, 0x49}},
        {"Am29LV160DB", 0xAAAA, 0x5555, {0x01, 0x01, 0x49, 0x49}},
        {"Am29LV160DB", 0x5555, 0x2AAA, kContent},
        {"Am29LV160DB", 0x555, 0xAAA, kContent},
        {"MX29LV160DT", 0xAAAA, 0x5555, {0xC2, 0xC2, 0xC4, 0xC4}},
        {"unlisted", 0x5555, 0x2AAA, {0x3C, 0x5A, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.first));
        // Each row gets a new chip, since one left in autoselect would show id bytes in the next
        // row.
        FlashChip chip(Named(c.name), kContent);
        Command(chip, c.first, c.second, 0x90);
        EXPECT_EQ(ReadAt(chip, {0, 1, 2, 3}), c.expected);
    }
}

TEST(FlashChip, AWrongMaskMissesTheUnlocks) {
    // The personality is copied, so changing the mask here does not touch the table the other
    // tests read.
    FlashPersonality wrong = Named("Am29F040B");
    wrong.mask = 0x7FFF;  // as if the chip decoded A14..A0
    FlashChip chip(wrong, kContent);
    Command(chip, 0x5555, 0x2AAA, 0x90);
    EXPECT_EQ(ReadAt(chip, {0, 1}), (Bytes{0x12, 0x34}));
    // The short pair has no bits above the eleven lines, so it still matches under the wider mask,
    // while 0x5555 above did not.
    Command(chip, 0x555, 0x2AA, 0x90);
    EXPECT_EQ(ReadAt(chip, {0, 1}), (Bytes{0x01, 0xA4}));
}

TEST(FlashChip, ResetLeavesAutoselect) {
    FlashChip chip(Named("SST39SF040"), kContent);
    Command(chip, 0x5555, 0x2AAA, 0x90);
    chip.Write(0x1234, 0xF0);  // one cycle at any address
    EXPECT_EQ(ReadAt(chip, {0, 1}), (Bytes{0x12, 0x34}));
    Command(chip, 0x5555, 0x2AAA, 0x90);
    Command(chip, 0x5555, 0x2AAA, 0xF0);  // the unlocked form
    EXPECT_EQ(ReadAt(chip, {0, 1}), (Bytes{0x12, 0x34}));
    EXPECT_EQ(chip.CurrentMode(), FlashChip::Mode::ReadArray);
}

TEST(FlashChip, AutoselectTakesNoProgramCommand) {
    FlashChip chip(Named("SST39SF040"), kContent);
    Command(chip, 0x5555, 0x2AAA, 0x90);
    Command(chip, 0x5555, 0x2AAA, 0xA0);
    // Had the program command been taken, this write would be its data and would clear byte 0.
    chip.Write(0, 0x00);
    // The reset is needed before the read, which would otherwise give the id byte 0xBF whether or
    // not the array was changed.
    chip.Write(0, 0xF0);
    EXPECT_EQ(chip.Read(0), 0x12);
    EXPECT_EQ(chip.ProgrammedBytes(), 0u);
}

TEST(FlashChip, ProgramCanOnlyClearBits) {
    struct Case {
        std::uint8_t before;
        std::uint8_t written;
        std::uint8_t after;
    };
    // The result is the old value AND the written one: 0xF0 & 0x3C = 0x30, and 0xA5 & 0x5A = 0.
    // Writing 0xFF changes nothing.
    const Case cases[] = {
        {0xFF, 0x3C, 0x3C}, {0xF0, 0x3C, 0x30}, {0x00, 0xFF, 0x00},
        {0x5A, 0xFF, 0x5A}, {0xA5, 0x5A, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        FlashChip chip(Named("Am29F040B"), Bytes{c.before});
        // With no duration the next read already gives data; otherwise it would give a status
        // byte.
        chip.SetProgramDuration({0, 0});
        Command(chip, 0x555, 0x2AA, 0xA0);
        chip.Write(0x80000, c.written);  // wraps to 0
        EXPECT_EQ(chip.Read(0), c.after);
        // A program counts even when it changes no bit, as in the rows that write 0xFF.
        EXPECT_EQ(chip.ProgrammedBytes(), 1u);
    }
}

TEST(FlashChip, ProgramWithoutUnlockWritesNothing) {
    FlashChip chip(Named("SST39SF040"));
    chip.Write(0x100, 0x00);
    // The command byte at the right address is still not enough without the two unlock cycles
    // before it.
    chip.Write(0x5555, 0xA0);
    chip.Write(0x100, 0x00);
    EXPECT_EQ(chip.Read(0x100), 0xFF);
    EXPECT_EQ(chip.ProgrammedBytes(), 0u);
}

// DQ6 toggles on every read while the chip programs, starting set; DQ7 is the complement of
// the programmed byte's bit 7. Then the data.
TEST(FlashChip, StatusWhileProgramming) {
    struct Case {
        std::uint8_t data;
        Bytes reads;
    };
    // For 0x12 bit 7 is clear, so it reads as 1: 0x80 plus the toggle 0x40 gives 0xC0, then 0x80.
    // For 0x92 bit 7 is set, so only the toggle is left: 0x40, then 0x00.
    const Case cases[] = {
        {0x12, {0xC0, 0x80, 0xC0, 0x12, 0x12}},
        {0x92, {0x40, 0x00, 0x40, 0x92, 0x92}},
        {0x7F, {0xC0, 0x80, 0xC0, 0x7F, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        FlashChip chip(Named("SST39SF040"));
        chip.SetProgramDuration({3, 0});
        Command(chip, 0x5555, 0x2AAA, 0xA0);
        chip.Write(0x4000, c.data);
        EXPECT_EQ(chip.CurrentMode(), FlashChip::Mode::Programming);
        // The second read is at address 0 and still gets status, so a busy chip ignores the
        // address.
        EXPECT_EQ(ReadAt(chip, {0x4000, 0, 0x4000, 0x4000, 0x4000}), c.reads);
        // Reads after the end return data and are no longer counted.
        EXPECT_EQ(chip.StatusReads(), 3u);
    }
}

TEST(FlashChip, LinkTimeEndsAProgram) {
    FlashChip chip(Named("SST39SF040"));
    // With no end by reads, only Elapse can finish the program, and its amounts add up: 19 is one
    // short, and 1 more ends it.
    chip.SetProgramDuration({kForever, 20});
    Command(chip, 0x5555, 0x2AAA, 0xA0);
    chip.Write(0x10, 0x55);
    chip.Elapse(19);
    EXPECT_EQ(chip.CurrentMode(), FlashChip::Mode::Programming);
    chip.Elapse(1);
    EXPECT_EQ(chip.CurrentMode(), FlashChip::Mode::ReadArray);
    EXPECT_EQ(chip.Read(0x10), 0x55);
}

// A chip erase takes six cycles: the unlocks with 0x80, then the unlocks again with 0x10.
void EraseCycles(FlashChip& chip, std::uint32_t first, std::uint32_t second) {
    Command(chip, first, second, 0x80);
    Command(chip, first, second, 0x10);
}

TEST(FlashChip, ChipEraseShowsStatusThenBlank) {
    FlashChip chip(Named("Am29LV160DB"), kContent);
    // Four status reads alternate between 0x40 + 0x08 = 0x48 and 0x08 alone; the fifth read finds
    // the array blank.
    chip.SetEraseDuration({4, 0});
    EraseCycles(chip, 0xAAA, 0x555);
    EXPECT_EQ(chip.CurrentMode(), FlashChip::Mode::Erasing);
    // DQ7 0 (erased data is 0xFF), DQ6 toggling, DQ3 set while erasing.
    EXPECT_EQ(ReadAt(chip, {0, 1, 0, 0x1FFFFF, 0, 1}), (Bytes{0x48, 0x08, 0x48, 0x08, 0xFF, 0xFF}));
    EXPECT_EQ(chip.Erases(), 1u);
    EXPECT_EQ(chip.EraseCommands(), 1u);
}

TEST(FlashChip, EraseNeedsItsOwnUnlocksBothTimes) {
    FlashChip chip(Named("Am29LV160DB"), kContent);
    // With no duration an erase that was wrongly accepted would show 0xFF at the very next read.
    chip.SetEraseDuration({0, 0});
    Command(chip, 0xAAA, 0x555, 0x80);
    Command(chip, 0xAAA, 0x2AA, 0x10);  // second unlock missed
    EXPECT_EQ(chip.Read(0), 0x12);
    Command(chip, 0x555, 0xAAA, 0x80);  // first unlock missed
    // This half is correct, but it has no effect because no 0x80 was accepted before it.
    Command(chip, 0xAAA, 0x555, 0x10);
    EXPECT_EQ(chip.Read(0), 0x12);
    EXPECT_EQ(chip.EraseCommands(), 0u);
}

TEST(FlashChip, BusyChipIgnoresCommands) {
    FlashChip chip(Named("SST39SF040"), kContent);
    chip.SetEraseDuration({2, 0});
    EraseCycles(chip, 0x5555, 0x2AAA);
    // Writes to a busy chip neither stop the erase nor use up its two status reads. The program
    // command is lost as well, so the 0x00 that follows is not taken as data.
    Command(chip, 0x5555, 0x2AAA, 0xF0);
    Command(chip, 0x5555, 0x2AAA, 0xA0);
    chip.Write(0, 0x00);
    EXPECT_EQ(ReadAt(chip, {0, 0, 0}), (Bytes{0x48, 0x08, 0xFF}));
    EXPECT_EQ(chip.ProgrammedBytes(), 0u);
}

TEST(FlashChip, AddressLinesWrapBeyondTheSize) {
    FlashChip chip(Named("SST39SF010A"), kContent);
    // Addresses are taken modulo 0x20000: 0x60003 reads byte 3, which is 0x78, and 0xFFFFFF reads
    // the last byte, which is still erased.
    EXPECT_EQ(ReadAt(chip, {0x20000, 0x20001, 0x60003, 0xFFFFFF}), (Bytes{0x12, 0x34, 0x78, 0xFF}));
    chip.SetProgramDuration({0, 0});
    Command(chip, 0x5555, 0x2AAA, 0xA0);
    // The data address wraps like the read address, here from 0x40010 to 0x10.
    chip.Write(0x40010, 0x00);
    EXPECT_EQ(chip.Content()[0x10], 0x00);
}

TEST(FlashChip, AnswersOnlyUnderItsBusSetup) {
    struct Case {
        const char* name;
        std::uint8_t setup;
        bool answers;
    };
    const Case cases[] = {
        {"SST39SF040", 2, true},  {"SST39SF040", 6, false},  {"Am29F040B", 2, true},
        {"Am29F040B", 6, true},   {"Am29F040B", 0, false},   {"Am29LV160DB", 2, false},
        {"Am29LV160DB", 6, true}, {"MX29LV160DT", 2, false}, {"MX29LV160DT", 6, true},
        {"Am29F010", 6, true},    {"SST39SF010A", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.setup));
        const FlashPersonality& p = Named(c.name);
        FlashChip chip(p, kContent);
        chip.SetBusSetup(c.setup);
        EXPECT_EQ(chip.Answering(), c.answers);
        EXPECT_EQ(chip.Read(0), c.answers ? 0x12 : 0xFF);
        Command(chip, p.unlock1, p.unlock2, 0x90);  // unseen when the chip is silent
        // The setup is changed to one the chip answers to, so that the read shows whether the
        // command arrived. An id byte means it did; 0x12 means a silent chip misses writes as well
        // as reads.
        chip.SetBusSetup(p.busSetup == BusSetupNeed::Narrow ? 2 : 6);
        EXPECT_EQ(chip.Read(0), c.answers ? p.autoselect[0] : 0x12);
    }
}

TEST(FlashChip, PowerCycleBringsBackTheBootSetupAndReadMode) {
    FlashChip chip(Named("Am29LV160DB"), kContent);
    chip.SetBusSetup(6);
    Command(chip, 0xAAA, 0x555, 0x90);
    // The chip is now silent and still in autoselect. The last read needs both undone: a kept
    // setup would give 0xFF, and a kept mode would give the id byte 0x01.
    chip.SetBusSetup(2);
    EXPECT_EQ(chip.Read(0), 0xFF);
    chip.PowerCycle();
    EXPECT_EQ(chip.Read(0), 0x12);
}

TEST(FlashChip, EraseThatNeverEnds) {
    FlashChip chip(Named("Am29F040B-erase-hangs"), kContent);
    chip.SetEraseDuration({1, 1});  // the fault wins over any duration
    EraseCycles(chip, 0x555, 0x2AA);
    // Neither this much time nor the thousand reads below may end the erase, although the set
    // duration is 1 for both.
    chip.Elapse(1000000);
    Bytes reads;
    for (int i = 0; i < 1000; ++i) {
        reads.push_back(chip.Read(0));
    }
    EXPECT_EQ(Bytes(reads.begin(), reads.begin() + 4), (Bytes{0x48, 0x08, 0x48, 0x08}));
    // Even positions hold 0x48 and odd ones 0x08, so the toggle is still running at the end of the
    // thousand reads.
    EXPECT_EQ(reads[998], 0x48);
    EXPECT_EQ(reads[999], 0x08);
    EXPECT_EQ(chip.Erases(), 0u);
    // Only power ends the hang; the content is unchanged because blanking belongs to the end of an
    // erase.
    chip.PowerCycle();
    EXPECT_EQ(chip.Read(0), 0x12);  // the array as it stood
}

TEST(FlashChip, ProtectedChipIsBusyBrieflyAndKeepsItsData) {
    FlashChip chip(Named("Am29F040B-protected"), kContent);
    EraseCycles(chip, 0x555, 0x2AA);
    // Without any link time passing, the brief busy state ends after two status reads, and then
    // the old data shows.
    EXPECT_EQ(ReadAt(chip, {0, 0, 0, 1}), (Bytes{0x48, 0x08, 0x12, 0x34}));
    EXPECT_EQ(chip.EraseCommands(), 1u);
    EXPECT_EQ(chip.Erases(), 0u);
}

TEST(FlashChip, FirstEraseAfterPowerOnIsIgnored) {
    FlashChip chip(Named("Am29LV160DB-erase-second"), kContent);
    chip.SetEraseDuration({2, 0});
    EraseCycles(chip, 0xAAA, 0x555);
    // The ignored erase shows no status at all, only data, yet it is counted as a command below.
    EXPECT_EQ(ReadAt(chip, {0, 0}), (Bytes{0x12, 0x12}));
    EraseCycles(chip, 0xAAA, 0x555);
    EXPECT_EQ(ReadAt(chip, {0, 0, 0}), (Bytes{0x48, 0x08, 0xFF}));
    EXPECT_EQ(chip.EraseCommands(), 2u);
    EXPECT_EQ(chip.Erases(), 1u);
    // The content has to be loaded again because the second erase blanked it. Otherwise byte 0
    // would read 0xFF below even if the erase after the power cycle was ignored.
    chip.Load(kContent);
    // Cutting the power makes the next erase the first one again.
    chip.PowerCycle();
    EraseCycles(chip, 0xAAA, 0x555);
    EXPECT_EQ(chip.Read(0), 0x12);
}

TEST(FlashChip, LoadFillAndBounds) {
    FlashChip chip(Named("SST39SF010A"));
    EXPECT_EQ(chip.Content().size(), 0x20000u);
    chip.Fill(0x00);
    // Two bytes at 0x1FFFE end exactly at the size of 0x20000, which is still allowed.
    chip.Load(Bytes{0xAB, 0xCD}, 0x1FFFE);
    EXPECT_EQ(chip.Content()[0x1FFFD], 0x00);
    EXPECT_EQ(chip.Content()[0x1FFFE], 0xAB);
    EXPECT_EQ(chip.Content()[0x1FFFF], 0xCD);
    // This load would pass the end by one byte. It must change nothing: had it stored the part
    // that fits, the last byte would be 0x01 instead of 0xCD.
    EXPECT_THROW(chip.Load(Bytes{0x01, 0x02}, 0x1FFFF), std::invalid_argument);
    EXPECT_THROW(chip.Load(Bytes{0x01}, 0x20001), std::invalid_argument);
    EXPECT_EQ(chip.Content()[0x1FFFF], 0xCD);
    // One byte more than the chip holds is refused by the constructor too, not cut off.
    const Bytes tooLong(0x20001, 0x00);
    const FlashPersonality& small = Named("SST39SF010A");
    EXPECT_THROW(FlashChip(small, tooLong), std::invalid_argument);
}

}  // namespace
}  // namespace vindle::sim
