// The loader's environment: the restart rule, the link registers, XDATA RAM and the banked
// flash window. The programs are hand-assembled 8051 code, given as literal bytes.

#include "LoaderHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "LinkBlock.h"

namespace vindle::sim {
namespace {

// A 2 MB flash that records its bus cycles and knows one command: the byte program after the
// unlock pair at 0x5555/0x2AAA. A program keeps the chip busy for three reads, during which
// reads show DQ6 toggling and DQ7 the complement of the data.
class RecordingFlash final : public FlashBus {
public:
    std::vector<std::uint8_t> content = std::vector<std::uint8_t>(0x200000, 0xFF);
    std::vector<std::pair<std::uint32_t, std::uint8_t>> writes;
    std::vector<std::uint32_t> reads;
    int statusReads = 0;

    std::uint8_t Read(std::uint32_t address) override {
        reads.push_back(address);
        if (busy_ > 0) {
            --busy_;
            ++statusReads;
            toggle_ ^= 0x40;
            return static_cast<std::uint8_t>(toggle_ | (~programmed_ & 0x80));
        }
        return content[address % content.size()];
    }
    void Write(std::uint32_t address, std::uint8_t value) override {
        writes.emplace_back(address, value);
        if (step_ == 3) {
            content[address % content.size()] &= value;
            programmed_ = value;
            busy_ = 3;
            step_ = 0;
            return;
        }
        const bool next = (step_ == 0 && address == 0x5555 && value == 0xAA) ||
                          (step_ == 1 && address == 0x2AAA && value == 0x55) ||
                          (step_ == 2 && address == 0x5555 && value == 0xA0);
        step_ = next ? step_ + 1 : 0;
    }
    void Load(std::uint32_t at, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) {
            content[at++] = b;
        }
    }

private:
    int step_ = 0;
    int busy_ = 0;
    std::uint8_t toggle_ = 0;
    std::uint8_t programmed_ = 0;
};

// The reset vector's jump to 0x0010 and the signature behind it.
constexpr std::initializer_list<std::uint8_t> kHeader = {0x02, 0x00, 0x10, 'V', 'I', 'N', 'D', 'L',
                                                         'E',  ' ',  'L',  'O', 'A', 'D', 'E', 'R'};

struct Rig {
    RecordingFlash flash;
    LoaderHost host{flash, [this] { return block.Register(link::kMode); }};
    LinkBlock block{flash, host};

    explicit Rig(std::initializer_list<std::uint8_t> program) {
        flash.Load(0x0000, kHeader);
        flash.Load(0x0010, program);
    }
    std::vector<std::uint8_t> Send(std::initializer_list<std::uint8_t> bytes) {
        ChipOutput out;
        block.Receive(std::vector<std::uint8_t>(bytes), out);
        return out.reply;
    }
    std::vector<std::uint8_t> Run() {
        ChipOutput out;
        host.Run(out);
        return out.reply;
    }
};

// 0x0010: JNB 0xD8,$ (wait for a byte); MOV A,0xD9; MOV 0xDA,A; SJMP 0x0010
constexpr std::initializer_list<std::uint8_t> kEcho = {0x30, 0xD8, 0xFD, 0xE5, 0xD9,
                                                       0xF5, 0xDA, 0x80, 0xF7};

TEST(LoaderHostTest, ErasedFlashHoldsNoLoader) {
    RecordingFlash flash;
    LoaderHost host(flash, [] { return std::uint8_t{0}; });
    EXPECT_FALSE(host.Restart());
    EXPECT_FALSE(host.LoaderPresent());
    ChipOutput out;
    host.MonitorByte(0x41, out);
    EXPECT_TRUE(out.reply.empty());
    EXPECT_EQ(host.Core().Instructions(), 0u);
    EXPECT_FALSE(host.Busy());
}

TEST(LoaderHostTest, CodeWithoutTheSignatureIsNoLoader) {
    RecordingFlash flash;
    flash.Load(0x0000,
               {0x02, 0x00, 0x10, 'V', 'I', 'N', 'D', 'L', 'E', ' ', 'L', 'O', 'A', 'D', 'E', 'Q'});
    LoaderHost host(flash, [] { return std::uint8_t{0}; });
    EXPECT_FALSE(host.Restart());
}

TEST(LoaderHostTest, SignatureCountsAnywhereInTheFirst64K) {
    RecordingFlash flash;
    LoaderHost host(flash, [] { return std::uint8_t{0}; });
    // The last 13 bytes of code memory.
    flash.Load(0xFFF3, {'V', 'I', 'N', 'D', 'L', 'E', ' ', 'L', 'O', 'A', 'D', 'E', 'R'});
    EXPECT_TRUE(host.Restart());
    // One byte later it runs past code memory.
    flash.Load(0xFFF3, {0xFF, 'V', 'I', 'N', 'D', 'L', 'E', ' ', 'L', 'O', 'A', 'D', 'E', 'R'});
    EXPECT_FALSE(host.Restart());
}

TEST(LoaderHostTest, RestartCopiesTheFirst64KOfFlash) {
    Rig rig(kEcho);
    rig.flash.Load(0xFFFF, {0x3B, 0x77});  // 0x10000 lies beyond code memory
    EXPECT_TRUE(rig.host.Restart());
    ASSERT_EQ(rig.flash.reads.size(), 0x10000u);
    EXPECT_EQ(rig.flash.reads.front(), 0x0000u);
    EXPECT_EQ(rig.flash.reads.back(), 0xFFFFu);
    EXPECT_TRUE(rig.host.Busy());  // it has not run yet
}

TEST(LoaderHostTest, EchoesEveryMonitorByte) {
    Rig rig(kEcho);
    ASSERT_TRUE(rig.host.Restart());
    EXPECT_TRUE(rig.Run().empty());
    EXPECT_FALSE(rig.host.Busy());  // waiting on the receive flag
    // A register write between the monitor bytes does not reach the loader.
    EXPECT_EQ(rig.Send({0x50, 0x41, 0x21, 0x99, 0x50, 0x00, 0x50, 0xFF}),
              (std::vector<std::uint8_t>{0x41, 0x00, 0xFF}));
    EXPECT_EQ(rig.block.Register(0x21), 0x99);
    EXPECT_FALSE(rig.host.Busy());
    EXPECT_EQ(rig.host.ReceiveWaiting(), 0u);
}

TEST(LoaderHostTest, WaitingOnTheReceiveFlagEndsTheSliceEarly) {
    Rig rig(kEcho);
    ASSERT_TRUE(rig.host.Restart());
    rig.Run();
    const std::uint64_t before = rig.host.Core().Cycles();
    rig.Send({0x50, 0x12});
    // The byte's handling and two passes of the wait loop, far below the slice budget.
    EXPECT_LT(rig.host.Core().Cycles() - before, 20u);
}

TEST(LoaderHostTest, StatusRegisterBits) {
    // MOV A,0xD8; MOV 0xDA,A; JNB 0xD8,$; MOV A,0xD8; MOV 0xDA,A; SJMP $
    Rig rig({0xE5, 0xD8, 0xF5, 0xDA, 0x30, 0xD8, 0xFD, 0xE5, 0xD8, 0xF5, 0xDA, 0x80, 0xFE});
    ASSERT_TRUE(rig.host.Restart());
    EXPECT_EQ(rig.Run(), (std::vector<std::uint8_t>{0x02}));  // transmit ready, nothing waiting
    rig.host.SetSliceCycles(100);
    EXPECT_EQ(rig.Send({0x50, 0x07}), (std::vector<std::uint8_t>{0x03}));
    EXPECT_TRUE(rig.host.Busy());  // SJMP $ spends the budget
}

TEST(LoaderHostTest, BytesBeyondTheReceiveCapacityAreLostAndFlagged) {
    // SJMP $: nothing is ever read.
    Rig rig({0x80, 0xFE});
    ASSERT_TRUE(rig.host.Restart());
    rig.host.SetSliceCycles(4);
    ChipOutput out;
    for (int i = 0; i < 4097; ++i) {
        rig.host.MonitorByte(static_cast<std::uint8_t>(i), out);
    }
    EXPECT_EQ(rig.host.ReceiveWaiting(), 4096u);
    EXPECT_EQ(rig.host.Status(), 0x07);
}

TEST(LoaderHostTest, OverrunFlagIsClearedByWritingZero) {
    // 0x0010: JNB 0xDA,$ (wait for the overrun); CLR 0xDA; MOV A,0xD8; MOV 0xDA,A; SJMP $
    Rig rig({0x30, 0xDA, 0xFD, 0xC2, 0xDA, 0xE5, 0xD8, 0xF5, 0xDA, 0x80, 0xFE});
    ASSERT_TRUE(rig.host.Restart());
    rig.host.SetSliceCycles(4);
    ChipOutput out;
    for (int i = 0; i < 4097; ++i) {
        rig.host.MonitorByte(0x55, out);
    }
    rig.host.SetSliceCycles(100);
    rig.host.Run(out);
    EXPECT_EQ(out.reply, (std::vector<std::uint8_t>{0x03}));
}

TEST(LoaderHostTest, GreetsOnceTheLinkModeIsReplyMode) {
    // 0x0010: MOV A,0xDB; CJNE A,#0x13,0x0010; then "OK7264" to the transmit register; and the
    // echo loop at 0x0030.
    Rig rig({0xE5, 0xDB, 0xB4, 0x13, 0xFB, 0x75, 0xDA, 'O',  0x75, 0xDA, 'K',  0x75, 0xDA,
             '7',  0x75, 0xDA, '2',  0x75, 0xDA, '6',  0x75, 0xDA, '4',  0x02, 0x00, 0x30});
    rig.flash.Load(0x0030, kEcho);
    ASSERT_TRUE(rig.host.Restart());
    EXPECT_TRUE(rig.Run().empty());
    EXPECT_FALSE(rig.host.Busy());
    EXPECT_TRUE(rig.Send({0x00, 0x10}).empty());
    EXPECT_TRUE(rig.Run().empty());
    rig.Send({0x00, 0x13});
    EXPECT_EQ(rig.Run(), (std::vector<std::uint8_t>{'O', 'K', '7', '2', '6', '4'}));
    EXPECT_TRUE(rig.Run().empty());
    EXPECT_EQ(rig.Send({0x50, 0x55}), (std::vector<std::uint8_t>{0x55}));
}

// The byte program through the window: bank 0 for the command addresses, bank 2 for flash
// 0x012345 (window 0xA345), then DQ6 polling until two reads agree, then the byte read back is
// sent to the PC.
TEST(LoaderHostTest, ProgramsAFlashByteThroughTheWindowWithTogglePolling) {
    Rig rig({
        0x75, 0xDC, 0x00,  // 0010 MOV 0xDC,#0
        0x90, 0xD5, 0x55,  // 0013 MOV DPTR,#0xD555
        0x74, 0xAA,        // 0016 MOV A,#0xAA
        0xF0,              // 0018 MOVX @DPTR,A
        0x90, 0xAA, 0xAA,  // 0019 MOV DPTR,#0xAAAA
        0x74, 0x55,        // 001C MOV A,#0x55
        0xF0,              // 001E MOVX @DPTR,A
        0x90, 0xD5, 0x55,  // 001F MOV DPTR,#0xD555
        0x74, 0xA0,        // 0022 MOV A,#0xA0
        0xF0,              // 0024 MOVX @DPTR,A
        0x75, 0xDC, 0x02,  // 0025 MOV 0xDC,#2
        0x90, 0xA3, 0x45,  // 0028 MOV DPTR,#0xA345
        0x74, 0x5A,        // 002B MOV A,#0x5A
        0xF0,              // 002D MOVX @DPTR,A
        0xE0,              // 002E MOVX A,@DPTR
        0xF8,              // 002F MOV R0,A
        0xE0,              // 0030 MOVX A,@DPTR
        0x68,              // 0031 XRL A,R0
        0x20, 0xE6, 0xF9,  // 0032 JB ACC.6,0x002E
        0xE0,              // 0035 MOVX A,@DPTR
        0xF5, 0xDA,        // 0036 MOV 0xDA,A
        0x30, 0xD8, 0xFD,  // 0038 JNB 0xD8,$
    });
    ASSERT_TRUE(rig.host.Restart());
    rig.flash.reads.clear();
    EXPECT_EQ(rig.Run(), (std::vector<std::uint8_t>{0x5A}));
    EXPECT_FALSE(rig.host.Busy());
    EXPECT_EQ(rig.flash.writes, (std::vector<std::pair<std::uint32_t, std::uint8_t>>{
                                    {0x005555, 0xAA},
                                    {0x002AAA, 0x55},
                                    {0x005555, 0xA0},
                                    {0x012345, 0x5A},
                                }));
    EXPECT_EQ(rig.flash.statusReads, 3);
    EXPECT_EQ(rig.flash.content[0x012345], 0x5A);
    EXPECT_EQ(rig.host.Bank(), 0x02);
    for (std::uint32_t address : rig.flash.reads) {
        EXPECT_EQ(address, 0x012345u);
    }
}

TEST(LoaderHostTest, XdataBelow0x8000IsRamAndTheTopBankReachesTheFlashEnd) {
    Rig rig({
        0x90, 0x7F, 0xFF,  // MOV DPTR,#0x7FFF
        0x74, 0x6B,        // MOV A,#0x6B
        0xF0,              // MOVX @DPTR,A      RAM, not flash
        0x75, 0xDC, 0x3F,  // MOV 0xDC,#0x3F
        0x75, 0xA0, 0xFF,  // MOV P2,#0xFF
        0x78, 0xFF,        // MOV R0,#0xFF
        0xE2,              // MOVX A,@R0        flash 0x1FFFFF
        0xF5, 0xDA,        // MOV 0xDA,A
        0xE5, 0xDC,        // MOV A,0xDC
        0xF5, 0xDA,        // MOV 0xDA,A
        0x30, 0xD8, 0xFD,  // JNB 0xD8,$
    });
    rig.flash.Load(0x1FFFFF, {0xC4});
    ASSERT_TRUE(rig.host.Restart());
    rig.flash.reads.clear();
    EXPECT_EQ(rig.Run(), (std::vector<std::uint8_t>{0xC4, 0x3F}));
    EXPECT_EQ(rig.host.XdataRam(0x7FFF), 0x6B);
    EXPECT_TRUE(rig.flash.writes.empty());
    EXPECT_EQ(rig.flash.reads, (std::vector<std::uint32_t>{0x1FFFFF}));
}

TEST(LoaderHostTest, RestartStartsAgainFromNothing) {
    // MOV 0xDC,#5; MOV DPTR,#0x0100; MOV A,#1; MOVX @DPTR,A; SJMP $
    Rig rig({0x75, 0xDC, 0x05, 0x90, 0x01, 0x00, 0x74, 0x01, 0xF0, 0x80, 0xFE});
    ASSERT_TRUE(rig.host.Restart());
    rig.host.SetSliceCycles(50);
    rig.Send({0x50, 0x01, 0x50, 0x02});
    EXPECT_EQ(rig.host.Bank(), 0x05);
    EXPECT_EQ(rig.host.XdataRam(0x0100), 0x01);
    EXPECT_EQ(rig.host.ReceiveWaiting(), 2u);
    ASSERT_TRUE(rig.host.Restart());
    EXPECT_EQ(rig.host.Bank(), 0x00);
    EXPECT_EQ(rig.host.XdataRam(0x0100), 0x00);
    EXPECT_EQ(rig.host.ReceiveWaiting(), 0u);
    EXPECT_EQ(rig.host.Core().Pc(), 0x0000);
}

TEST(LoaderHostTest, BudgetBoundsASliceAndBusyAsksForMore) {
    Rig rig({0x80, 0xFE});  // SJMP $
    ASSERT_TRUE(rig.host.Restart());
    rig.host.SetSliceCycles(1000);
    rig.Run();
    EXPECT_TRUE(rig.host.Busy());
    // LJMP 0x0010 (2 cycles) and then 499 SJMPs of 2.
    EXPECT_EQ(rig.host.Core().Cycles(), 1000u);
}

TEST(LoaderHostTest, HaltedCoreIsNotBusy) {
    Rig rig({0x04, 0xA5});  // INC A; undefined
    ASSERT_TRUE(rig.host.Restart());
    rig.Run();
    EXPECT_TRUE(rig.host.Core().Halted());
    EXPECT_FALSE(rig.host.Busy());
    EXPECT_TRUE(rig.Send({0x50, 0x01}).empty());
}

}  // namespace
}  // namespace vindle::sim
