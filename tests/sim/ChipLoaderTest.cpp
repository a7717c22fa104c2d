// The chip switches between the monitor and a loader at each restart, by what the flash holds.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Chip.h"

namespace vindle::sim {
namespace {

class ArrayFlash final : public FlashBus {
public:
    std::vector<std::uint8_t> content = std::vector<std::uint8_t>(0x20000, 0xFF);
    std::uint8_t Read(std::uint32_t address) override { return content[address % content.size()]; }
    void Write(std::uint32_t, std::uint8_t) override {}
    void Load(std::uint32_t at, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) {
            content[at++] = b;
        }
    }
};

// LJMP 0x0010, the signature; 0x0010: wait for link register 0x00 to read 0x13, send
// "OK7264", then echo every monitor byte plus one.
void LoadGreetingEcho(ArrayFlash& flash) {
    flash.Load(0x0000,
               {0x02, 0x00, 0x10, 'V', 'I', 'N', 'D', 'L', 'E', ' ', 'L', 'O', 'A', 'D', 'E', 'R'});
    flash.Load(0x0010, {0xE5, 0xDB, 0xB4, 0x13, 0xFB,                        // wait for 0x13
                        0x75, 0xDA, 'O',  0x75, 0xDA, 'K', 0x75, 0xDA, '7',  // greeting
                        0x75, 0xDA, '2',  0x75, 0xDA, '6', 0x75, 0xDA, '4',
                        0x30, 0xD8, 0xFD,  // 0x0027 JNB 0xD8,$
                        0xE5, 0xD9,        // MOV A,0xD9
                        0x04,              // INC A
                        0xF5, 0xDA,        // MOV 0xDA,A
                        0x80, 0xF6});      // SJMP 0x0027
}

// Monitor read of XDATA 0x0010: opcode 0x00 (XDATA read), address high and low.
const std::vector<std::uint8_t> kXdataRead = {0x50, 0x00, 0x50, 0x00, 0x50, 0x10};

TEST(ChipLoaderTest, MonitorAnswersUntilARestartFindsALoader) {
    ArrayFlash flash;
    LoadGreetingEcho(flash);
    Chip chip(&flash);
    EXPECT_FALSE(chip.LoaderRunning());
    EXPECT_EQ(chip.Receive(kXdataRead), (std::vector<std::uint8_t>{0x01, 0x50}));

    chip.Restart();
    EXPECT_TRUE(chip.LoaderRunning());
    EXPECT_TRUE(chip.Receive(std::vector<std::uint8_t>{0x00, 0x10}).empty());
    EXPECT_EQ(chip.Receive(std::vector<std::uint8_t>{0x00, 0x13}),
              (std::vector<std::uint8_t>{'O', 'K', '7', '2', '6', '4'}));
    EXPECT_EQ(chip.Receive(kXdataRead), (std::vector<std::uint8_t>{0x01, 0x01, 0x11}));
    // The loader has the link: no print frames go out, even in reply mode.
    chip.Print().QueueText("banner");
    EXPECT_FALSE(chip.PrintAllowed());
}

TEST(ChipLoaderTest, ErasedFlashBringsTheMonitorBack) {
    ArrayFlash flash;
    LoadGreetingEcho(flash);
    Chip chip(&flash);
    chip.Restart();
    ASSERT_TRUE(chip.LoaderRunning());
    flash.content.assign(flash.content.size(), 0xFF);
    chip.Restart();
    EXPECT_FALSE(chip.LoaderRunning());
    chip.Receive(std::vector<std::uint8_t>{0x00, 0x13});
    EXPECT_EQ(chip.Receive(kXdataRead), (std::vector<std::uint8_t>{0x01, 0x50}));
}

TEST(ChipLoaderTest, RunLoaderGivesABusyLoaderAnotherSlice) {
    ArrayFlash flash;
    // LJMP 0x0010, the signature; 0x0010: DJNZ R2,$ inside DJNZ R3 (131,584 cycles),
    // then send 0xA5 and wait.
    flash.Load(0x0000,
               {0x02, 0x00, 0x10, 'V', 'I', 'N', 'D', 'L', 'E', ' ', 'L', 'O', 'A', 'D', 'E', 'R'});
    flash.Load(0x0010, {0xDA, 0xFE, 0xDB, 0xFC, 0x75, 0xDA, 0xA5, 0x30, 0xD8, 0xFD});
    Chip chip(&flash);
    chip.Restart();
    chip.Loader().SetSliceCycles(100'000);
    ChipOutput out;
    chip.RunLoader(out);
    EXPECT_TRUE(out.reply.empty());
    EXPECT_TRUE(chip.Loader().Busy());
    chip.RunLoader(out);
    EXPECT_EQ(out.reply, (std::vector<std::uint8_t>{0xA5}));
    EXPECT_FALSE(chip.Loader().Busy());
}

}  // namespace
}  // namespace vindle::sim
