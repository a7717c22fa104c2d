// The two-stage upgrade end to end on the simulated player's 8051 core: stage 1 installs a
// small 8051 program of the tests' own, the restart runs it from the flash, and the run talks
// to it through the real link block. The program answers the protocol's replies without
// programming anything: it greets on reply mode, takes the six head bytes and answers four
// times, then answers every 256 bytes.

#include <gtest/gtest.h>

#include "ReplyingProgram.h"
#include "TwoStageFixture.h"

namespace vindle::test {
namespace {

constexpr std::uint32_t K = 1024;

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
