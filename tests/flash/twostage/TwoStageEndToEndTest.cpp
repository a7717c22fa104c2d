// The two-stage upgrade end to end in-process with the real loader: stage 1 installs the
// built-in loader, the restart runs it on the simulated player's 8051 core, and stage 2 hands
// it the image, which it programs itself. What the flash holds afterwards is the image, with
// the last page kept.

#include <gtest/gtest.h>

#include <filesystem>

#include "TwoStageFixture.h"

namespace vindle::test {
namespace {

constexpr std::uint32_t K = 1024;

const std::vector<std::string> kStage2Lines = {"LOG: send head...", "7264backup...",
                                               "7264chip erase...", "7264restore...",
                                               "7264Send data...",  "7264Finish"};

// After the restart the flash misbehaves in one way, so that one step of the loader fails.
enum class AfterRestart { Fine, IdsReadZero, EraseIgnored, LastPageNotProgrammed, Byte300Stuck };

class FaultAfterRestart final : public FlashBusFilter {
public:
    FaultAfterRestart(sim::FlashBus& inner, AfterRestart fault, std::uint32_t size)
        : FlashBusFilter(inner), fault_(fault), size_(size) {}
    void PowerCycle() override {
        restarted_ = true;
        inner_.PowerCycle();
    }
    std::uint8_t Read(std::uint32_t address) override {
        if (idMode_) {
            return 0x00;
        }
        return inner_.Read(address);
    }
    void Write(std::uint32_t address, std::uint8_t value) override {
        if (restarted_) {
            const bool data = programNext_;
            programNext_ = value == 0xA0 && !data;
            if (fault_ == AfterRestart::IdsReadZero && !data) {
                idMode_ = value == 0x90 || (idMode_ && value != 0xF0);
            }
            if (fault_ == AfterRestart::EraseIgnored && value == 0x10 && !data) {
                value = 0xF0;
            }
            if (data && fault_ == AfterRestart::LastPageNotProgrammed && address >= size_ - 256) {
                value = 0xFF;
            }
            if (data && fault_ == AfterRestart::Byte300Stuck && address == 300) {
                value = 0xFF;
            }
        }
        inner_.Write(address, value);
    }

private:
    AfterRestart fault_;
    std::uint32_t size_;
    bool restarted_ = false;
    bool programNext_ = false;
    bool idMode_ = false;  // the loader's identification reads zeros
};

class TwoStageEndToEnd : public TwoStageFixture {
protected:
    TwoStageEndToEnd() { RestartOnTheCore(); }
    void UseChipWith(const sim::FlashPersonality& part, const Bytes& content,
                     AfterRestart fault = AfterRestart::Fine) {
        UseChip(part, content);
        UseFilter<FaultAfterRestart>(fault, part.size);
    }
    // The built-in loader, through the worker's own entry point.
    void RunOnChip(const std::string& name) {
        FlashParams p = Params(name, kFlashModeUpgrade);
        p.SwMode = true;
        RunFlash(p, *port, report, terminate, session, timings);
    }
    static Bytes Image(std::size_t size) { return Pattern(size, 0x3141); }
};

TEST_F(TwoStageEndToEnd, A300ByteImage) {
    const Bytes old = Pattern(512 * K);
    UseChipWith(Personality("SST39SF040"), old);
    const Bytes image = Image(300);
    RunOnChip(WriteFile(image));
    EXPECT_EQ(LinesAfter("7264connect"), kStage2Lines);
    EXPECT_EQ(Flash(0, 300), image);
    EXPECT_TRUE(Erased(300, 0x7FF00 - 300)) << "the loader's erase took stage 1's loader too";
    EXPECT_EQ(Flash(0x7FF00, 256), Bytes(old.end() - 256, old.end())) << "the last page";
    const auto& p = report.progress;
    EXPECT_EQ(std::vector<std::uint16_t>(p.end() - 3, p.end()),
              (std::vector<std::uint16_t>{0, 85, 100}));
}

TEST_F(TwoStageEndToEnd, EachCommandSet) {
    // The tests' own parts that answer only set 0 or set 2, and the x16 part on the wide bus.
    const sim::FlashPersonality setZero = {"set0 part",
                                           2 * K * K,
                                           {0x01, 0x01, 0x49, 0x49},
                                           0xAAA,
                                           0x555,
                                           0xFFF,
                                           sim::BusSetupNeed::Either,
                                           {2, 20},
                                           {4, 0},
                                           sim::FlashFault::None,
                                           "test part"};
    const sim::FlashPersonality setTwo = {"set2 part",
                                          2 * K * K,
                                          {0xC2, 0xC2, 0xC4, 0xC4},
                                          0xAAAA,
                                          0x5555,
                                          0xFFFF,
                                          sim::BusSetupNeed::Either,
                                          {2, 20},
                                          {4, 0},
                                          sim::FlashFault::None,
                                          "test part"};
    struct Case {
        sim::FlashPersonality part;
        std::uint8_t set;
    };
    const Case cases[] = {
        {Personality("Am29F010"), 1}, {setZero, 0}, {setTwo, 2}, {Personality("Am29LV160DB"), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part.name));
        const Bytes old = Pattern(c.part.size);
        UseChipWith(c.part, old);
        const Bytes image = Image(1000);
        RunOnChip(WriteFile(image));
        EXPECT_EQ(LinesAfter("7264connect"), kStage2Lines);
        EXPECT_EQ(Flash(0, 1000), image);
        EXPECT_EQ(Flash(c.part.size - 256, 256), Bytes(old.end() - 256, old.end()));
        // The loader was told the set stage 1 found: byte 1 of the head frame.
        bool headSeen = false;
        for (const Bytes& send : port->Sends()) {
            if (send.size() == 12 && send[0] == 0x50 && send[1] == 0x55) {
                EXPECT_EQ(send[3], c.set);
                headSeen = true;
            }
        }
        EXPECT_TRUE(headSeen);
    }
}

TEST_F(TwoStageEndToEnd, A2MBImageOnAm29LV160DB) {
    const Bytes old = Pattern(2 * K * K, 0x2718);
    UseChipWith(Personality("Am29LV160DB"), old);
    // The image's last page is blank, so the saved page stays.
    Bytes image = Image(2 * K * K);
    std::fill(image.end() - 256, image.end(), 0xFF);
    RunOnChip(WriteFile(image));
    EXPECT_EQ(LinesAfter("7264connect"), kStage2Lines);
    Bytes expected = image;
    std::copy(old.end() - 256, old.end(), expected.end() - 256);
    EXPECT_TRUE(Flash(0, 2 * K * K) == expected) << "flash equal to the image, last page kept";
    ASSERT_FALSE(report.progress.empty());
    EXPECT_EQ(report.progress.back(), 100);
}

TEST_F(TwoStageEndToEnd, AnImageThatBecameEmptyBeforeStage2IsSentAsChecked) {
    const Bytes old = Pattern(512 * K);
    UseChipWith(Personality("SST39SF040"), old);
    const std::string name = WriteFile(Image(300));
    report.onAskRestart = [&] {
        std::filesystem::resize_file(name, 0);
        port->Chip().Restart();
    };
    RunOnChip(name);
    EXPECT_EQ(LinesAfter("7264connect"), kStage2Lines);
    EXPECT_EQ(Flash(0, 300), Image(300));
    EXPECT_TRUE(Erased(300, 0x7FF00 - 300));
    EXPECT_EQ(Flash(0x7FF00, 256), Bytes(old.end() - 256, old.end()));
}

TEST_F(TwoStageEndToEnd, EachPhasesErrorReply) {
    struct Case {
        AfterRestart fault;
        std::string line;  // the last line of the run
    };
    const Case cases[] = {
        {AfterRestart::IdsReadZero, "backup errCHIP"},
        {AfterRestart::EraseIgnored, "Erase errVRFY"},
        {AfterRestart::LastPageNotProgrammed, "restore errVRFY"},
        {AfterRestart::Byte300Stuck, "write err56,52,46,59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        UseChipWith(Personality("SST39SF040"), Pattern(512 * K), c.fault);
        RunOnChip(WriteFile(Image(600)));
        EXPECT_EQ(Lines().back(), c.line);
        for (const std::string& line : report.lines) {
            EXPECT_NE(line.rfind("ERR: ", 0), 0u) << line;
        }
    }
}

TEST_F(TwoStageEndToEnd, ARestartReplyOfFewerThanSixBytes) {
    UseChipWith(Personality("SST39SF040"), Pattern(512 * K));
    report.onResetLink = [this] {
        port->DropAnswer(0);  // the greeting's first byte is lost
        const std::uint8_t pairs[] = {0x00, 0x13, 0x01, 0x00};
        port->SendData(pairs, sizeof pairs);
    };
    RunOnChip(WriteFile(Image(300)));
    // "D7264" arrived: bytes 2..5 are "264" and a zero.
    EXPECT_EQ(Lines().back(), "LOG: init err (44,37,32,36,34,0)");
}

TEST_F(TwoStageEndToEnd, CancelWhileWaitingForTheGreeting) {
    UseChipWith(Personality("SST39SF040"), Pattern(512 * K));
    report.onResetLink = [] {};  // no reply mode: the loader never greets
    port->onIdle = [this] {
        if (port->Chip().LoaderRunning()) {
            terminate = true;
        }
    };
    RunOnChip(WriteFile(Image(300)));
    EXPECT_EQ(Lines().back().rfind("Finished!(", 0), 0u) << "no line for the cancel";
}

}  // namespace
}  // namespace vindle::test
