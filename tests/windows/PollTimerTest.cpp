// The poll timer around the link state: a failed open in a user action stops it, and a flash
// run, which has the port to itself, must never find it running again.

#include <QFile>

#include "ProgramFixture.h"

namespace vindle::test {
namespace {

class PollTimerTest : public ProgramTest {
protected:
    // After start-up: COM 2 chosen while missing, then "Reset": the tick switches polling off.
    void StopPollingByAFailedReset() {
        Start();
        ASSERT_EQ(WireAfter(12).size(), 12u);
        Main().SelectPort(2);
        Main().btnRstClick();
        ASSERT_EQ(Main().cCom.Tag.load(), 0);
        ASSERT_TRUE(PumpUntil([&] { return !Main().tmPoll.isActive(); }));
        // The adapter comes back as COM 2.
        ASSERT_TRUE(QFile::link(QString::fromStdString(player->SlavePath()),
                                QString::fromStdString(settings.portPaths[1])));
        player->ClearLogs();
    }
    QWidget* Toolbar() { return Find<QWidget>("Panel1"); }
};

TEST_F(PollTimerTest, FlashRunPreparationKeepsPollingOff) {
    StopPollingByAFailedReset();
    // What the flash window does before a run: lock the main window, take the port for the
    // run, stop the poll timer, re-apply the rate and reset the receiver. The port then opens
    // again.
    Toolbar()->setEnabled(false);
    Main().BeginFlashRun();
    Main().tmPoll.stop();
    Main().ApplyBaudRate();
    Main().ResetReceiver();
    ASSERT_TRUE(Main().cCom.Connected());
    EXPECT_FALSE(Main().tmPoll.isActive());

    // The two-stage upgrade's link reset in the middle of the run.
    Main().btnRstClick();
    EXPECT_FALSE(Main().tmPoll.isActive());

    // What the player sends stays in the port for the worker.
    player->PrintText("for the worker");
    ASSERT_TRUE(PlayerReaches([&] { return !player->SentBytes().empty(); }));
    Pump(150);
    EXPECT_FALSE(Main().tmPoll.isActive());
    EXPECT_GT(Main().cCom.CountRX(), 0);
}

TEST_F(PollTimerTest, UserResetThatOpensBringsPollingBack) {
    StopPollingByAFailedReset();
    Main().btnRstClick();
    ASSERT_TRUE(Main().cCom.Connected());
    EXPECT_TRUE(Main().tmPoll.isActive());
    EXPECT_EQ(WireAfter(6), LinkResetBytes(0x00));
}

}  // namespace
}  // namespace vindle::test
