// Identification over the simulator's chips: which method finds each, and the command pattern,
// bus set-up and Direct Control that the rest of the run keeps.

#include "ChipIdentify.h"

#include <gtest/gtest.h>

#include "FlashChipTable.h"
#include "FlashFixture.h"

namespace vindle::test {
namespace {

class Identify : public FlashFixture {
protected:
    int Run(bool directControl) {
        link = std::make_unique<FlashLink>(*port, terminate);
        link->FDirect = directControl;
        return IdentifyChip(*link, session);
    }
    std::unique_ptr<FlashLink> link;
};

struct Case {
    const char* chip;  // the simulator's personality, or "" for the tests' Am29F080B
    bool direct;
    int row;
    std::uint8_t pattern;
    std::uint8_t busSetup;
    bool directAfter;
    // Id commands sent until the chip answered: which step found it. Chip-driven tries are
    // 0x5555 narrow, wide, 0xAAAA narrow, wide; bus-cycle methods 2, 3, 4, each narrow, wide.
    int chipDriven;
    int busCycles;
};

TEST_F(Identify, EachChipByItsMethod) {
    const Case cases[] = {
        // chip-driven id command at 0x5555, narrow
        {"SST39SF040", false, 9, 0x55, 2, false, 1, 0},
        {"Am29F010", false, 0, 0x55, 2, false, 1, 0},
        {"", false, 78, 0x55, 2, false, 1, 0},
        // x16 parts in byte mode: 0xAAAA wide, found by the id at offset 2
        {"Am29LV160DB", false, 141, 0xAA, 6, false, 4, 0},
        {"MX29LV160DT", false, 119, 0xAA, 6, false, 4, 0},
        // not listed: the defaults
        {"SST39SF010A", false, 151, 0x55, 2, false, 4, 6},
        {"Am29F040B", false, 151, 0x55, 2, false, 4, 6},
        {"unlisted", false, 151, 0x55, 2, false, 4, 6},
        // Direct Control: bus-cycle methods only
        {"", true, 78, 0x55, 2, true, 0, 1},              // method 2, narrow
        {"Am29LV160DB", true, 141, 0x55, 6, true, 0, 4},  // method 3, wide
        {"SST39SF040", true, 151, 0x55, 2, false, 0, 6},  // no bus-cycle method reaches it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + (c.direct ? " direct" : ""));
        UseChip(*c.chip ? Personality(c.chip) : Am29F080B());
        session.FlashChipIndex = 33;
        const int row = Run(c.direct);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(link->FCmdPattern, c.pattern);
        EXPECT_EQ(Register(0x20), c.busSetup);
        EXPECT_EQ(link->FDirect, c.directAfter);
        EXPECT_EQ(session.FlashChipIndex, c.row == 151 ? 33 : c.row) << "kept when not found";
        EXPECT_EQ(chip->CurrentMode(), sim::FlashChip::Mode::ReadArray) << "back in read mode";
        int chipDriven = 0, busCycles = 0;
        for (const Bytes& send : port->Sends()) {
            chipDriven += send == Bytes{0x28, 0x90};
            busCycles += send == Bytes{0x29, 0x90};
        }
        EXPECT_EQ(chipDriven, c.chipDriven);
        EXPECT_EQ(busCycles, c.busCycles);
    }
}

TEST_F(Identify, BeginsWithTheResetThenTheNarrowLinkThenTheIdCommand) {
    UseChip(Personality("SST39SF040"));
    Run(false);
    const std::vector<Bytes> begin = {
        {0x21, 0x55}, {0x22, 0x55}, {0x23, 0x00}, {0x28, 0xF0},          // reset at 0x5555
        {},                                                              // flush
        {0x00, 0x10}, {0x20, 0x02}, {0x2A, 0x0B},                        // narrow link
        {0x21, 0x55}, {0x22, 0x55}, {0x23, 0x00}, {0x28, 0x90},          // id command
        {0x21, 0x00}, {0x22, 0x00}, {0x23, 0x00}, {0x25, 0x00}, {0xA4},  // read of 0
    };
    const auto& sends = port->Sends();
    ASSERT_GE(sends.size(), begin.size());
    EXPECT_EQ(std::vector<Bytes>(sends.begin(), sends.begin() + begin.size()), begin);
}

TEST_F(Identify, DirectControlReturnsToReadModeByBusCycles) {
    UseChip(Am29F080B());
    Run(true);
    const std::vector<Bytes> end = {
        {0x21, 0x55}, {0x22, 0x55}, {0x23, 0x00}, {0x29, 0xAA}, {0x21, 0xAA}, {0x22, 0x2A},
        {0x23, 0x00}, {0x29, 0x55}, {0x21, 0x55}, {0x22, 0x55}, {0x23, 0x00}, {0x29, 0xF0},
    };
    const auto& sends = port->Sends();
    EXPECT_EQ(std::vector<Bytes>(sends.end() - 12, sends.end()), end);
    // Method 1 was never tried: no chip-driven command went out.
    for (const Bytes& send : sends) {
        EXPECT_FALSE(send.size() == 2 && send[0] == 0x28) << "chip-driven command sent";
    }
}

TEST_F(Identify, AnUnknownChipGetsTheResetAt5555Twice) {
    UseChip(Personality("unlisted"));
    Run(false);
    const std::vector<Bytes> end = {
        {},           {0x00, 0x10}, {0x20, 0x02}, {0x2A, 0x0B}, {0x21, 0x55}, {0x22, 0x55},
        {0x23, 0x00}, {0x28, 0xF0}, {0x21, 0x55}, {0x22, 0x55}, {0x23, 0x00}, {0x28, 0xF0},
    };
    const auto& sends = port->Sends();
    EXPECT_EQ(std::vector<Bytes>(sends.end() - 12, sends.end()), end);
}

TEST_F(Identify, SecondLookupFindsTheIdAtOffsetTwo) {
    // Bytes 0 and 1 are no listed pair; bytes 0 and 2 are row 9.
    sim::FlashPersonality p = Personality("SST39SF040");
    p.autoselect = {0xBF, 0x3C, 0xB7, 0x3C};
    UseChip(p);
    EXPECT_EQ(Run(false), 9);
}

TEST_F(Identify, CancelledRunRemembersNothing) {
    UseChip(Personality("SST39SF040"));
    session.FlashChipIndex = 4;
    port->onByteTaken = [&](std::size_t) { terminate = true; };
    Run(false);
    EXPECT_EQ(session.FlashChipIndex, 4);
    // The remaining attempts still sent their commands, quickly: all ten id commands.
    int idCommands = 0;
    for (const Bytes& send : port->Sends()) {
        idCommands += send == Bytes{0x28, 0x90} || send == Bytes{0x29, 0x90};
    }
    EXPECT_EQ(idCommands, 10);
}

}  // namespace
}  // namespace vindle::test
