// The link as the player sees it: start-up, port and rate choices, link resets.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <functional>

#include "LogMemo.h"
#include "ProgramFixture.h"

namespace vindle::test {
namespace {

using Kind = sim::LinkCommand::Kind;

class LinkTest : public ProgramTest {
protected:
    void StartAndSettle(const std::string& commandLine = {}) {
        Start(commandLine);
        ASSERT_EQ(WireAfter(12).size(), 12u);
        player->ClearLogs();
    }
    QComboBox* Rates() { return Find<QComboBox>("cbBaudRate"); }
    QComboBox* Ports() { return Find<QComboBox>("cbCom"); }
    void ChooseRate(int index) {
        Rates()->setCurrentIndex(index);
        Main().cbBaudRateChange();
    }
    bool RateChecked(const char* name) { return Find<QAction>(name)->isChecked(); }
};

TEST_F(LinkTest, StartUpTellsThePlayerTheRateAndReplyModeTwice) {
    Start();
    const Bytes once = LinkResetBytes(0x00);
    EXPECT_EQ(WireAfter(12), Concat({once, once}));
    EXPECT_EQ(player->Register(0x00), 0x13);
    EXPECT_EQ(player->UartBaud(), 115200u);
    EXPECT_EQ(player->MalformedCount(), 0u);
    EXPECT_EQ(Main().cCom.Tag.load(), -1);
    EXPECT_TRUE(Main().cCom.Connected());
    EXPECT_EQ(Main().cCom.BaudRate(), br115200);
    EXPECT_TRUE(Main().tmPoll.isActive());
    EXPECT_EQ(Main().tmPoll.interval(), 50);
    EXPECT_EQ(Rates()->currentText(), "115200");
    EXPECT_EQ(Ports()->currentText(), "COM 1");
    EXPECT_TRUE(RateChecked("m115200"));
    EXPECT_TRUE(Find<QAction>("mCom1")->isChecked());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // None of the link-control pairs is a monitor command.
    for (const auto& c : player->Commands()) EXPECT_EQ(c.kind, Kind::RegisterWrite) << c.text;
}

TEST_F(LinkTest, RateChangesAndResetsOnTheWire) {
    StartAndSettle();
    ChooseRate(0);  // 57600: the pair goes out at 115200, then the port reopens at 57600
    EXPECT_EQ(WireAfter(2), (Bytes{0x02, 0x04}));
    EXPECT_TRUE(PlayerReaches([&] { return player->UartBaud() == 57600; }));
    EXPECT_EQ(Main().cCom.BaudRate(), br57600);
    EXPECT_TRUE(RateChecked("m57600"));
    EXPECT_FALSE(RateChecked("m115200"));
    EXPECT_EQ(Main().cCom.Tag.load(), 1);

    player->ClearLogs();
    Find<QToolButton>("btnRst")->click();
    EXPECT_EQ(WireAfter(6), LinkResetBytes(0x04));

    player->ClearLogs();
    Find<QAction>("m115200")->trigger();
    EXPECT_EQ(WireAfter(2), (Bytes{0x02, 0x00}));
    EXPECT_EQ(Main().cCom.BaudRate(), br115200);

    // The rate already in force is told again all the same.
    player->ClearLogs();
    Find<QAction>("m115200")->trigger();
    EXPECT_EQ(WireAfter(2), (Bytes{0x02, 0x00}));
    EXPECT_TRUE(RateChecked("m115200"));
    EXPECT_EQ(player->MalformedCount(), 0u);
}

TEST_F(LinkTest, LptRatesAreRefusedSilently) {
    StartAndSettle();
    ASSERT_EQ(Main().cCom.Tag.load(), -1);
    for (const char* item : {"m230400", "m460800", "m921600", "m675M"}) {
        Find<QAction>(item)->trigger();
        EXPECT_EQ(Rates()->currentText(), "115200") << item;
        EXPECT_TRUE(RateChecked("m115200")) << item;
        EXPECT_FALSE(RateChecked(item)) << item;
        EXPECT_EQ(Main().cCom.Tag.load(), -1) << item;
    }
    ChooseRate(3);
    EXPECT_EQ(Rates()->currentText(), "115200");
    EXPECT_EQ(Main().cCom.Tag.load(), -1);
    ChooseRate(0);
    WireAfter(2);
    ASSERT_EQ(Main().cCom.Tag.load(), 1);
    player->ClearLogs();
    ChooseRate(5);
    EXPECT_EQ(Rates()->currentText(), "57600");
    EXPECT_EQ(Main().cCom.Tag.load(), 1);
    Pump(100);
    EXPECT_TRUE(player->WireBytes().empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(Main().cCom.Tag.load(), 1);
    EXPECT_TRUE(Main().tmPoll.isActive());
}

TEST_F(LinkTest, LptPortIsRefusedWithItsMessage) {
    StartAndSettle();
    Main().SelectPort(2);  // a missing device, silently while the state is -1
    Main().SelectPort(1);
    WireAfter(2);
    player->ClearLogs();
    dialogs.messages.clear();
    Find<QAction>("mLPT1")->trigger();
    EXPECT_EQ(dialogs.messages,
              QStringList{"Could not open the PORTIO driver. (Could not use LPT port)"});
    EXPECT_EQ(Ports()->currentText(), "COM 1");
    EXPECT_TRUE(Find<QAction>("mCom1")->isChecked());
    EXPECT_FALSE(Find<QAction>("mLPT1")->isChecked());
    EXPECT_TRUE(Main().cCom.Connected());
    Pump(100);
    EXPECT_TRUE(player->WireBytes().empty());
}

TEST_F(LinkTest, PortChoiceSendsOnlyTheRatePair) {
    StartAndSettle();
    Ports()->setCurrentIndex(1);
    Main().cbComChange();
    EXPECT_EQ(WireAfter(2), (Bytes{0x02, 0x00}));
    Pump(100);
    EXPECT_EQ(player->WireBytes(), (Bytes{0x02, 0x00}));  // no reply-mode pairs
    EXPECT_EQ(Main().cCom.Tag.load(), 1);
}

TEST_F(LinkTest, MissingPortIsReportedOnlyOnceTheLinkStateIsLoud) {
    StartAndSettle();
    Main().SelectPort(2);  // state -1 after start-up: silent
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(Main().cCom.Connected());
    EXPECT_TRUE(Find<QAction>("mCom2")->isChecked());

    Main().SelectPort(1);  // opens: the state becomes 1
    EXPECT_EQ(Main().cCom.Tag.load(), 1);
    Main().SelectPort(2);
    EXPECT_EQ(dialogs.messages, QStringList{"COM port error, please check COM port setting!"});
}

TEST_F(LinkTest, ResetOnAMissingPortStopsPollingUntilAPortOpensAgain) {
    StartAndSettle();
    Main().SelectPort(2);
    dialogs.messages.clear();
    Main().btnRstClick();
    EXPECT_EQ(dialogs.messages, QStringList{"COM port error, please check COM port setting!"});
    EXPECT_EQ(Main().cCom.Tag.load(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !Main().tmPoll.isActive(); }));

    // Choosing a port that opens brings reading back.
    Main().SelectPort(1);
    EXPECT_TRUE(Main().cCom.Connected());
    EXPECT_TRUE(Main().tmPoll.isActive());
    player->PrintText("back");
    auto* memo = Find<TLogMemo>("meLog");
    EXPECT_TRUE(PumpUntil([&] { return memo->Lines().Count() > 0 && memo->Lines()[0] == "back"; }));
}

TEST_F(LinkTest, UnpluggedPlayerLeavesTheProgramWorking) {
    // COM 1 is a link to the player's pty, so that a player plugged in again is found there.
    const std::string com1 = WorkPath("com1").toStdString();
    sim::PlayerOptions options;
    options.linkPath = com1;
    player = std::make_unique<sim::Player>(options);
    settings.portPaths[0] = com1;
    program = std::make_unique<TVindle>("", settings);
    program->Show();
    ASSERT_EQ(WireAfter(12).size(), 12u);

    player->Unplug();
    ASSERT_TRUE(PumpUntil([&] { return !Main().cCom.Connected(); }));
    Pump(100);
    EXPECT_TRUE(Main().tmPoll.isActive());
    // The device node is gone (another test's pty may take its number at once, so what the
    // reset finds there is not asserted): nothing hangs.
    Main().btnRstClick();
    Pump(100);
    EXPECT_TRUE(dialogs.exceptions.isEmpty());

    // Plugged in again: "Reset" opens the port, and the player is heard again.
    player.reset();
    player = std::make_unique<sim::Player>(options);
    dialogs.messages.clear();
    Find<QToolButton>("btnRst")->click();
    EXPECT_EQ(WireAfter(6), LinkResetBytes(0x00));
    EXPECT_TRUE(Main().cCom.Connected());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(Main().tmPoll.isActive());
    player->PrintText("again\n");
    auto* memo = Find<TLogMemo>("meLog");
    EXPECT_TRUE(
        PumpUntil([&] { return memo->Lines().Count() > 0 && memo->Lines()[0] == "again"; }));
}

// Start-up resets the link silently: a missing COM 1 shows no port error.
TEST_F(LinkTest, MissingComOneAtStartUpShowsNoMessage) {
    player = std::make_unique<sim::Player>();
    settings.portPaths[0] = WorkPath("no-com1").toStdString();
    program = std::make_unique<TVindle>("", settings);
    program->Show();
    Pump(100);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_TRUE(dialogs.exceptions.isEmpty()) << dialogs.exceptions.join("|").toStdString();
    EXPECT_EQ(Main().cCom.Tag.load(), -1);
    EXPECT_FALSE(Main().cCom.Connected());
    EXPECT_EQ(Ports()->currentText(), "COM 1");
    EXPECT_TRUE(Main().tmPoll.isActive());
}

// Every port choice, rate change and link reset drops a partly received frame: the reply that
// follows begins a frame of its own instead of completing the old one.
TEST_F(LinkTest, PortRateAndResetChoicesDropAPartlyReceivedFrame) {
    struct Case {
        const char* what;
        std::function<void()> choose;
        Bytes wire;
    };
    const Case cases[] = {
        {"Reset", [this] { Find<QToolButton>("btnRst")->click(); }, LinkResetBytes(0x00)},
        {"port choice",
         [this] {
             Ports()->setCurrentIndex(1);
             Main().cbComChange();
         },
         {0x02, 0x00}},
        {"rate change", [this] { ChooseRate(1); }, {0x02, 0x00}},
        {"rate menu", [this] { Find<QAction>("m57600")->trigger(); }, {0x02, 0x04}},
    };
    for (const auto& c : cases) {
        StartAndSettle();
        auto* data = Find<QLineEdit>("eData");
        Main().Rx.PendingRequest = rkRead;
        player->SendRaw(Bytes{0x02, 0x12});  // a reply of two bytes, its second still to come
        ASSERT_TRUE(PumpUntil([&] { return Main().Rx.InPayload; })) << c.what;
        c.choose();
        EXPECT_EQ(WireAfter(c.wire.size()), c.wire) << c.what;
        EXPECT_FALSE(Main().Rx.InPayload) << c.what;
        EXPECT_EQ(Main().Rx.PendingRequest, rkRead) << c.what;  // the read still waits
        player->SendRaw(Bytes{0x01, 0x77});
        EXPECT_TRUE(PumpUntil([&] { return Main().Rx.PendingRequest == rkNone; })) << c.what;
        EXPECT_EQ(data->text(), "77") << c.what;
        program.reset();
        player.reset();
    }
}

}  // namespace
}  // namespace vindle::test
