// The chip erase: up to six attempts, each one command and a status poll, one log line.

#include "ChipErase.h"

#include <gtest/gtest.h>

#include "FlashFixture.h"

namespace vindle::test {
namespace {

class Erase : public FlashFixture {
protected:
    bool Run(bool directControl) {
        link = std::make_unique<FlashLink>(*port, terminate);
        link->FDirect = directControl;
        log = std::make_unique<FlashLog>(report, *link);
        return EraseChip(*link, *log, std::chrono::milliseconds(0));
    }
    int Erases() const { return port->CountCommands(sim::LinkCommand::Kind::ChipErase); }

    std::unique_ptr<FlashLink> link;
    std::unique_ptr<FlashLog> log;
};

TEST_F(Erase, TheChipErasesItselfAtTheFirstAttempt) {
    UseChip(Personality("SST39SF040"), Pattern(512 * 1024));
    EXPECT_TRUE(Run(false));
    EXPECT_EQ(report.lines, std::vector<std::string>{"LOG: Erasing...."});
    EXPECT_EQ(Erases(), 1);
    EXPECT_EQ(port->Sends().front(), Bytes{0x26});
    EXPECT_EQ(Flash(0, 512 * 1024), Bytes(512 * 1024, 0xFF));
}

TEST_F(Erase, DQ7KeptClearMeansSixAttemptsAndOneLine) {
    UseChip(Personality("Am29F040B-protected"), Pattern(512 * 1024));
    EXPECT_FALSE(Run(false));
    EXPECT_EQ(report.lines, std::vector<std::string>{"LOG: Erasing...."});
    EXPECT_EQ(Erases(), 6);
    EXPECT_EQ(chip->EraseCommands(), 6u);
}

// Address 0 always reads `status`: what the chip answers once its toggle bit has settled.
class StatusAtZero final : public FlashBusFilter {
public:
    StatusAtZero(sim::FlashBus& inner, std::uint8_t status)
        : FlashBusFilter(inner), status_(status) {}
    std::uint8_t Read(std::uint32_t address) override {
        const std::uint8_t value = inner_.Read(address);
        return address == 0 ? status_ : value;
    }

private:
    std::uint8_t status_;
};

// Only DQ7 (0x80) tells a finished erase; DQ6 and the other bits say nothing.
TEST_F(Erase, OnlyDQ7SetMeansErased) {
    struct Case {
        std::uint8_t status;
        bool erased;
        int attempts;
    };
    const Case cases[] = {
        {0x40, false, 6}, {0x00, false, 6}, {0x7F, false, 6}, {0x80, true, 1}, {0xC0, true, 1},
    };
    for (const bool directControl : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "status " << int{c.status} << " direct " << directControl);
            sim::FlashPersonality quick = Am29F080B();
            quick.erase = {0, 0};  // done at once: every attempt's command reaches the chip
            UseChip(quick, Pattern(1024 * 1024));
            UseFilter<StatusAtZero>(c.status);
            report = {};
            EXPECT_EQ(Run(directControl), c.erased);
            EXPECT_EQ(report.lines, std::vector<std::string>{"LOG: Erasing...."});
            EXPECT_EQ(chip->EraseCommands(), static_cast<std::size_t>(c.attempts));
        }
    }
}

TEST_F(Erase, DirectControlSendsTheSixBusCycles) {
    UseChip(Am29F080B(), Pattern(1024 * 1024));
    EXPECT_TRUE(Run(true));
    const std::vector<Bytes> cycles = {
        {0x21, 0x55}, {0x22, 0x05}, {0x23, 0x00}, {0x29, 0xAA},  // 0xAA at 0x555
        {0x21, 0xAA}, {0x22, 0x0A}, {0x23, 0x00}, {0x29, 0x55},  // 0x55 at 0xAAA
        {0x21, 0x55}, {0x22, 0x05}, {0x23, 0x00}, {0x29, 0x80},  // 0x80 at 0x555
        {0x21, 0x55}, {0x22, 0x05}, {0x23, 0x00}, {0x29, 0xAA},  // 0xAA at 0x555
        {0x21, 0xAA}, {0x22, 0x0A}, {0x23, 0x00}, {0x29, 0x55},  // 0x55 at 0xAAA
        {0x21, 0x55}, {0x22, 0x05}, {0x23, 0x00}, {0x29, 0x10},  // 0x10 at 0x555
    };
    const auto& sends = port->Sends();
    ASSERT_GE(sends.size(), cycles.size());
    EXPECT_EQ(std::vector<Bytes>(sends.begin(), sends.begin() + 24), cycles);
    EXPECT_EQ(Erases(), 0) << "no chip-driven erase";
    EXPECT_EQ(chip->Erases(), 1u);
}

TEST_F(Erase, ACancelEndsAnEraseThatNeverFinishes) {
    UseChip(Personality("Am29F040B-erase-hangs"), Pattern(512 * 1024));
    port->onByteTaken = [&](std::size_t taken) {
        if (taken == 1000) {
            terminate = true;
        }
    };
    EXPECT_FALSE(Run(false));
    EXPECT_EQ(Erases(), 1) << "the cancel came inside the first toggle wait";
}

TEST_F(Erase, ACancelledRunSendsNoEraseAtAll) {
    UseChip(Personality("SST39SF040"), Pattern(512 * 1024));
    terminate = true;
    EXPECT_FALSE(Run(false));
    EXPECT_EQ(report.lines, std::vector<std::string>{"LOG: Erasing...."});
    EXPECT_TRUE(port->Sends().empty());
}

}  // namespace
}  // namespace vindle::test
