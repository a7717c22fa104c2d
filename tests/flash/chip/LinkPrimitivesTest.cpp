// The link primitives on the wire: one SendData per command, the bytes as they go out.

#include "LinkPrimitives.h"

#include <gtest/gtest.h>

#include "FlashFixture.h"
#include "LastPage.h"

namespace vindle::test {
namespace {

// Reads answer from a script; writes are kept.
class ScriptedFlash final : public sim::FlashBus {
public:
    explicit ScriptedFlash(Bytes reads) : reads_(std::move(reads)) {}
    std::uint8_t Read(std::uint32_t) override {
        ++count;
        return next_ < reads_.size() ? reads_[next_++] : 0xFF;
    }
    void Write(std::uint32_t, std::uint8_t) override {}
    int count = 0;

private:
    Bytes reads_;
    std::size_t next_ = 0;
};

class LinkPrimitives : public FlashFixture {
protected:
    void SetUp() override {
        UseChip(Personality("SST39SF040"), Pattern(0x20000));
        link = std::make_unique<FlashLink>(*port, terminate);
        link->FBlockSize = 256;
    }
    std::unique_ptr<FlashLink> link;
};

TEST_F(LinkPrimitives, ReadBlockLoadsTheAddressItself) {
    ASSERT_TRUE(link->ReadBlock(0x1234));
    const std::vector<Bytes> sends = {
        {0x21, 0x34}, {0x22, 0x12}, {0x23, 0x00}, {0x25, 0xFF}, {0xA4}};
    EXPECT_EQ(port->Sends(), sends);
    EXPECT_EQ(link->FReadBuf[0], 0x99);    // flash byte 0x1234
    EXPECT_EQ(link->FReadBuf[255], 0xAB);  // flash byte 0x1333
    EXPECT_EQ(link->FBlockSum, 0x7EAD);
    EXPECT_EQ(port->Waiting(), 0u);
}

TEST_F(LinkPrimitives, ProgramBlockAtZeroStartsOneBelow) {
    chip->Fill(0xFF);
    const Bytes data = Pattern(256, 0x4000);
    ASSERT_TRUE(link->ProgramBlock(0, data));
    const auto& sends = port->Sends();
    ASSERT_EQ(sends.size(), 5u + 256u) << "one send per command and per data byte";
    EXPECT_EQ(sends[0], (Bytes{0x21, 0xFF}));
    EXPECT_EQ(sends[1], (Bytes{0x22, 0xFF}));
    EXPECT_EQ(sends[2], (Bytes{0x23, 0xFF}));
    EXPECT_EQ(sends[3], (Bytes{0x25, 0xFF}));
    EXPECT_EQ(sends[4], (Bytes{0x24}));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(sends[5 + i], Bytes{data[i]}) << i;
    }
    EXPECT_EQ(link->FData, data[255]);
    EXPECT_EQ(port->Waiting(), 256u) << "the echoes wait for CheckBlock";
    EXPECT_TRUE(link->CheckBlock(0, data));
    EXPECT_EQ(Flash(0, 256), data);
}

TEST_F(LinkPrimitives, ProgramBlockAt64KLoadsFFFF00) {
    chip->Fill(0xFF);
    ASSERT_TRUE(link->ProgramBlock(0x10000, Pattern(256)));
    const auto& sends = port->Sends();
    EXPECT_EQ(sends[0], (Bytes{0x21, 0xFF}));
    EXPECT_EQ(sends[1], (Bytes{0x22, 0xFF}));
    EXPECT_EQ(sends[2], (Bytes{0x23, 0x00}));
    ASSERT_TRUE(link->CheckBlock(0x10000, Pattern(256)));
    EXPECT_EQ(Flash(0x10000, 256), Pattern(256));
    // The check took the echoes, then read back the block's last byte.
    const std::vector<Bytes> tail(sends.end() - 5, sends.end());
    EXPECT_EQ(tail,
              (std::vector<Bytes>{{0x21, 0xFF}, {0x22, 0x00}, {0x23, 0x01}, {0x25, 0x00}, {0xA4}}));
}

TEST_F(LinkPrimitives, EchoCheckWithVerifyOn) {
    link->FVerify = true;
    chip->Fill(0xFF);
    const Bytes data = Pattern(256, 0x100);
    port->CorruptAnswer(0, 0x01);  // the first echo carries nothing
    link->ProgramBlock(0x100, data);
    EXPECT_TRUE(link->CheckBlock(0x100, data));

    chip->Fill(0xFF);
    port->CorruptAnswer(1, 0x01);  // the second echo is data byte 0
    link->ProgramBlock(0x100, data);
    EXPECT_FALSE(link->CheckBlock(0x100, data));
    EXPECT_EQ(port->Waiting(), 254u) << "the echoes behind the mismatch stay queued";
    EXPECT_EQ(link->FEchoesLeft, 254u);
    EXPECT_TRUE(link->DrainEchoes());
    EXPECT_EQ(port->Waiting(), 0u);
    EXPECT_EQ(link->FEchoesLeft, 0u);
}

TEST_F(LinkPrimitives, EchoCheckWithVerifyOffComparesNothing) {
    link->FVerify = false;
    chip->Fill(0xFF);
    const Bytes data = Pattern(256);
    port->CorruptAnswer(1, 0xFF);
    port->CorruptAnswer(256, 0xFF);  // the read-back of the last byte
    link->ProgramBlock(0x200, data);
    const std::size_t before = port->Sends().size();
    EXPECT_TRUE(link->CheckBlock(0x200, data));
    EXPECT_EQ(port->Waiting(), 0u) << "all 256 echoes and the read-back were taken";
    const std::vector<Bytes> readBack(port->Sends().begin() + before, port->Sends().end());
    EXPECT_EQ(readBack,
              (std::vector<Bytes>{{0x21, 0xFF}, {0x22, 0x02}, {0x23, 0x00}, {0x25, 0x00}, {0xA4}}));
}

// Every wait says how many bytes are still to come, this one included, so that the real port
// can sleep while they are on the wire instead of waking for each.
TEST_F(LinkPrimitives, EveryWaitSaysHowManyBytesAreStillToCome) {
    const auto countdown = [](unsigned from) {
        std::vector<unsigned> counts;
        for (unsigned n = from; n >= 1; --n) counts.push_back(n);
        return counts;
    };
    ASSERT_TRUE(link->ReadBlock(0x1234));
    EXPECT_EQ(port->WaitsFor(), countdown(256));

    port->ClearLog();
    ASSERT_TRUE(link->ReadFlashByte(0x10));
    EXPECT_EQ(port->WaitsFor(), std::vector<unsigned>{1});

    port->ClearLog();
    chip->Fill(0xFF);
    const Bytes data = Pattern(256, 0x300);
    link->ProgramBlock(0x300, data);
    ASSERT_TRUE(link->CheckBlock(0x300, data));
    std::vector<unsigned> echoesThenReadBack = countdown(256);
    echoesThenReadBack.push_back(1);
    EXPECT_EQ(port->WaitsFor(), echoesThenReadBack);

    port->ClearLog();
    link->FVerify = true;
    chip->Fill(0xFF);
    port->CorruptAnswer(1, 0x01);  // a mismatch at the second echo
    link->ProgramBlock(0x300, data);
    ASSERT_FALSE(link->CheckBlock(0x300, data));
    ASSERT_TRUE(link->DrainEchoes());
    std::vector<unsigned> upToTheMismatchThenTheRest = {256, 255};
    const std::vector<unsigned> rest = countdown(254);
    upToTheMismatchThenTheRest.insert(upToTheMismatchThenTheRest.end(), rest.begin(), rest.end());
    EXPECT_EQ(port->WaitsFor(), upToTheMismatchThenTheRest);

    port->ClearLog();
    chip->Fill(0xFF);
    link->ProgramBlock(0x300, data);
    ASSERT_TRUE(WaitBurstEcho(*link));
    EXPECT_EQ(port->WaitsFor(), countdown(256));
}

TEST(LinkToggle, AgreeingBit6EndsTheWaitWhateverTheOtherBits) {
    std::atomic<bool> terminate{false};
    ScriptedFlash agree({0x41, 0xC0});
    SimFlashPort port(agree);
    FlashLink link(port, terminate);
    EXPECT_TRUE(link.WaitToggle());
    EXPECT_EQ(agree.count, 2);
    const std::vector<Bytes> oneRead = {
        {0x21, 0x00}, {0x22, 0x00}, {0x23, 0x00}, {0x25, 0x00}, {0xA4}};
    std::vector<Bytes> twoReads = oneRead;
    twoReads.insert(twoReads.end(), oneRead.begin(), oneRead.end());
    EXPECT_EQ(port.Sends(), twoReads);

    ScriptedFlash toggling({0x00, 0x40, 0x00, 0x04});
    SimFlashPort port2(toggling);
    FlashLink link2(port2, terminate);
    EXPECT_TRUE(link2.WaitToggle());
    EXPECT_EQ(toggling.count, 4);
    EXPECT_EQ(link2.FData, 0x04);
}

TEST_F(LinkPrimitives, ToggleWaitFollowsAChipErase) {
    link->SendByte(0x26);
    EXPECT_EQ(chip->CurrentMode(), sim::FlashChip::Mode::Erasing);
    EXPECT_TRUE(link->WaitToggle());
    EXPECT_EQ(chip->CurrentMode(), sim::FlashChip::Mode::ReadArray);
    EXPECT_EQ(Flash(0, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(LinkPrimitives, BlockIsBlankSendsNothing) {
    Bytes block(256, 0xFF);
    EXPECT_TRUE(FlashLink::BlockIsBlank(block));
    block[200] = 0xFE;
    EXPECT_FALSE(FlashLink::BlockIsBlank(block));
    EXPECT_TRUE(port->Sends().empty());
}

TEST_F(LinkPrimitives, CancelWhileAReadWaitsKeepsFData) {
    port->SetSilent(true);
    link->FData = 0x5A;
    port->onIdle = [&] { terminate = true; };
    EXPECT_FALSE(link->ReadFlashByte(0x10));
    EXPECT_EQ(link->FData, 0x5A);
    EXPECT_FALSE(link->WaitByte()) << "every later wait ends at once";
    EXPECT_FALSE(link->ReadBlock(0));
}

TEST_F(LinkPrimitives, CancelSeenEvenWhenTheByteCame) {
    port->onByteTaken = [&](std::size_t) { terminate = true; };
    EXPECT_FALSE(link->ReadFlashByte(0x10));
}

TEST_F(LinkPrimitives, APortThatGoesEndsEveryWait) {
    port->SetSilent(true);
    port->onIdle = [&] { port->Unplug(); };
    EXPECT_FALSE(link->ReadFlashByte(0));
    EXPECT_FALSE(link->WaitByte());
    EXPECT_FALSE(link->WaitToggle());
    EXPECT_FALSE(link->ReadBlock(0));
    EXPECT_FALSE(terminate.load());
}

// A device that goes away between the count and the read: the count said one byte, the read
// found none.
class VanishingPort final : public FlashPort {
public:
    unsigned SendData(const void*, unsigned count) override { return gone_ ? 0 : count; }
    int CountRX() override { return gone_ ? 0 : 1; }
    bool ReadByte(std::uint8_t&) override {
        gone_ = true;
        return false;
    }
    unsigned ReadData(void*, unsigned) override { return 0; }
    void FlushBuffers() override {}
    bool Gone() const override { return gone_; }
    std::string GoneReason() const override { return "gone"; }

private:
    bool gone_ = false;
};

TEST(LinkVanishing, AByteThatCouldNotBeTakenIsNoAnswer) {
    std::atomic<bool> terminate{false};
    VanishingPort port;
    FlashLink link(port, terminate);
    link.FData = 0x5A;
    EXPECT_FALSE(link.ReadFlashByte(0));
    EXPECT_EQ(link.FData, 0x5A);
}

TEST_F(LinkPrimitives, DirectControlProgramsByBusCycles) {
    link->FDirect = true;
    const Bytes data = {0x12, 0x34};
    link->FBlockSize = 2;
    link->ProgramBlock(0x3000, data);
    const std::vector<Bytes> perByte = {
        {0x21, 0x55}, {0x22, 0x55}, {0x23, 0x00}, {0x29, 0xAA},  // 0xAA at 0x5555
        {0x21, 0xAA}, {0x22, 0x0A}, {0x23, 0x00}, {0x29, 0x55},  // 0x55 at 0x0AAA
        {0x21, 0x55}, {0x22, 0x55}, {0x23, 0x00}, {0x29, 0xA0},  // 0xA0 at 0x5555
        {0x21, 0x00}, {0x22, 0x30}, {0x23, 0x00}, {0x29, 0x12},  // data at 0x3000
    };
    const auto& sends = port->Sends();
    ASSERT_EQ(sends.size(), 32u);
    EXPECT_EQ(std::vector<Bytes>(sends.begin(), sends.begin() + 16), perByte);
    EXPECT_EQ(sends[31], (Bytes{0x29, 0x34}));
    EXPECT_EQ(sends[28], (Bytes{0x21, 0x01}));
    EXPECT_EQ(link->FBlockSum, 0x46);
    EXPECT_EQ(port->Waiting(), 0u);
}

TEST_F(LinkPrimitives, InitLinkFlushesThenSetsUp) {
    link->InitLink(LinkWidth::Wide);
    EXPECT_EQ(port->Sends(), (std::vector<Bytes>{{}, {0x00, 0x10}, {0x20, 0x06}, {0x2A, 0x0B}}));
    EXPECT_EQ(Register(0x20), 6);
}

}  // namespace
}  // namespace vindle::test
