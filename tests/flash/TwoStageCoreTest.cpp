// The two-stage upgrade end to end on the simulated player's 8051 core: stage 1 installs a
// small 8051 program of the tests' own, the restart runs it from the flash, and the run talks
// to it through the real link block. The program answers the protocol's replies without
// programming anything: it greets on reply mode, takes the six head bytes and answers four
// times, then answers every 256 bytes.

#include <gtest/gtest.h>

#include "TwoStageFixture.h"

namespace vindle::test {
namespace {

constexpr std::uint32_t K = 1024;

// Slow: each step reply comes after about 2.1 million machine cycles, more than one slice.
enum class Steps { Prompt, Slow };

Bytes ReplyingProgram(Steps steps = Steps::Prompt) {
    Bytes code(0x80, 0xFF);
    const auto put = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) {
            code[at++] = b;
        }
    };
    put(0x0000, {0x02, 0x00, 0x20,  // LJMP 0x0020
                 'V', 'I', 'N', 'D', 'L', 'E', ' ', 'L', 'O', 'A', 'D', 'E', 'R'});
    put(0x0020, {0xE5, 0xDB,        // MOV A,LMODE
                 0xB4, 0x13, 0xFB,  // CJNE A,#0x13,0x0020
                 0x12, 0x00, 0x50,  // LCALL reply: the greeting
                 0x7A, 0x06,        // MOV R2,#6
                 0x12, 0x00, 0x68,  // LCALL take a byte
                 0xDA, 0xFB,        // DJNZ R2,0x002A
                 0x7B, 0x04,        // MOV R3,#4
                 0x12, 0x00, std::uint8_t(steps == Steps::Slow ? 0x70 : 0x50),  // LCALL reply
                 0xDB, 0xFB,                                                    // DJNZ R3,0x0031
                 0x7A, 0x00,        // 0x0036: MOV R2,#0 (256 rounds)
                 0x12, 0x00, 0x68,  // LCALL take a byte
                 0xDA, 0xFB,        // DJNZ R2,0x0038
                 0x12, 0x00, 0x50,  // LCALL reply
                 0x80, 0xF4});      // SJMP 0x0036
    put(0x0050, {0x75, 0xDA, 'O', 0x75, 0xDA, 'K', 0x75, 0xDA, '7',          // MOV LTX,#...
                 0x75, 0xDA, '2', 0x75, 0xDA, '6', 0x75, 0xDA, '4', 0x22});  // RET
    put(0x0068, {0x30, 0xD8, 0xFD,                                           // JNB RXRDY,$
                 0xE5, 0xD9,                                                 // MOV A,LRX
                 0x22});                                                     // RET
    put(0x0070, {0x7D, 0x10,                                                 // MOV R5,#16
                 0x7E, 0x00,                                                 // MOV R6,#0
                 0x7F, 0x00,                                                 // MOV R7,#0
                 0xDF, 0xFE,                                                 // DJNZ R7,$
                 0xDE, 0xFA,                                                 // DJNZ R6,0x0074
                 0xDD, 0xF6,                                                 // DJNZ R5,0x0072
                 0x02, 0x00, 0x50});                                         // LJMP reply
    return code;
}

class TwoStageCore : public TwoStageFixture {
protected:
    TwoStageCore() {
        loaderImage = ReplyingProgram();
        report.onAskRestart = [this] { port->Chip().Restart(); };
        report.onResetLink = [this] {
            const std::uint8_t pairs[] = {0x00, 0x13, 0x01, 0x00};
            port->SendData(pairs, sizeof pairs);
        };
    }
    void RunOnChip(const std::string& name) {
        FlashParams p = Params(name, kFlashModeUpgrade);
        p.SwMode = true;
        RunFlash(p, *port, report, terminate, session, timings, loaderImage);
    }
};

TEST_F(TwoStageCore, TheInstalledProgramRunsAfterTheRestartAndAnswersEveryFrame) {
    const Bytes old = Pattern(512 * K);
    UseChip(Personality("SST39SF040"), old);
    RunOnChip(WriteFile(Pattern(700)));

    EXPECT_TRUE(port->Chip().LoaderRunning()) << "the restart found the program in the flash";
    EXPECT_EQ(Flash(0, 0x80), ReplyingProgram());
    EXPECT_EQ(Flash(0x7FF00, 256), Bytes(old.end() - 256, old.end()));
    EXPECT_EQ(LinesAfter("7264connect"),
              (std::vector<std::string>{"LOG: send head...", "7264backup...", "7264chip erase...",
                                        "7264restore...", "7264Send data...", "7264Finish"}));
    // Three frames: 36, 73, then 100.
    const auto& p = report.progress;
    EXPECT_EQ(std::vector<std::uint16_t>(p.end() - 4, p.end()),
              (std::vector<std::uint16_t>{0, 36, 73, 100}));
    // The core took the head and three frames, and nothing is left waiting for it.
    EXPECT_EQ(port->Chip().Loader().ReceiveWaiting(), 0u);
    EXPECT_EQ(port->Waiting(), 0u);
}

TEST_F(TwoStageCore, AProgramBusyForLongerThanASliceStillAnswers) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    loaderImage = ReplyingProgram(Steps::Slow);
    RunOnChip(WriteFile(Pattern(300)));
    EXPECT_EQ(Lines().back(), "7264Finish");
}

TEST_F(TwoStageCore, WithoutTheRestartTheMonitorAnswersNothingAndTheUserCancels) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    report.onAskRestart = [] {};  // the player is not restarted
    port->onIdle = [this] {
        if (!report.restartTexts.empty()) {
            terminate = true;
        }
    };
    RunOnChip(WriteFile(Pattern(700)));
    EXPECT_FALSE(port->Chip().LoaderRunning());
    EXPECT_EQ(Lines().back().rfind("Finished!(", 0), 0u) << "no line for the cancel";
}

}  // namespace
}  // namespace vindle::test
