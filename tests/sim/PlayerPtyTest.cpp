#include "Player.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "MonitorOpcodes.h"
#include "ToolPort.h"

namespace vindle::sim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

Bytes Monitor(const Bytes& packet) {
    Bytes wire;
    for (std::uint8_t b : packet) {
        wire.push_back(0x50);
        wire.push_back(b);
    }
    return wire;
}

TEST(PlayerPty, ReadPacketIsAnswered) {
    Player player;
    player.Poke(spXData, 0x1234, 0x5A);
    player.Poke(spSrvType2, 0x05, 0x0102);
    ToolPort port(player.SlavePath());
    port.Write(Monitor({0x00, 0x12, 0x34}));
    EXPECT_EQ(port.Read(2), (Bytes{0x01, 0x5A}));
    port.Write(Monitor({0x02, 0x05}));
    EXPECT_EQ(port.Read(3), (Bytes{0x02, 0x02, 0x01}));

    // The two packets have three and two bytes, which makes ten on the wire with the "P" prefixes.
    ASSERT_TRUE(player.WaitForWireBytes(10, 1s));
    EXPECT_EQ(player.WireBytes(),
              (Bytes{0x50, 0x00, 0x50, 0x12, 0x50, 0x34, 0x50, 0x02, 0x50, 0x05}));
    EXPECT_EQ(player.SentBytes(), (Bytes{0x01, 0x5A, 0x02, 0x02, 0x01}));
    const auto commands = player.Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, LinkCommand::Kind::MonitorPacket);
    EXPECT_EQ(commands[0].bytes, (Bytes{0x00, 0x12, 0x34}));
    EXPECT_EQ(commands[0].baud, 115200u);
    EXPECT_LE(commands[0].time, commands[1].time);
}

TEST(PlayerPty, WriteLandsInTheMemorySpace) {
    Player player;
    ToolPort port(player.SlavePath());
    port.Write(Monitor({0x84, 0x11, 0x22, 0x33, 0x44, 0xA1, 0xB2, 0xC3, 0xD4}));
    // A write has no reply to wait for, so its entry in the command log shows that it has been
    // carried out.
    ASSERT_TRUE(player.WaitUntil([&] { return player.Commands().size() == 1; }, 2s));
    EXPECT_EQ(player.Peek(spRiscReg, 0x11223344), 0xA1B2C3D4u);
    EXPECT_TRUE(player.SentBytes().empty());
}

TEST(PlayerPty, KeepsServingWhileThePortIsClosedAndReopened) {
    Player player;
    ToolPort port(player.SlavePath());
    // Writing 0x04 to register 0x02 switches the chip to 57600 baud; 0x00 selects 115200.
    port.Write({0x02, 0x04});
    ASSERT_TRUE(player.WaitUntil([&] { return player.UartBaud() == 57600; }, 2s));
    port.Close();
    std::this_thread::sleep_for(30ms);  // the master reports a hang-up meanwhile
    port.Open(player.SlavePath(), B57600);
    // Writes 0x66 to register 0x2A and reads it back; the read code is the register number plus
    // 0x80.
    port.Write({0x2A, 0x66, 0xAA});
    EXPECT_EQ(port.Read(1), Bytes{0x66});
    const auto commands = player.Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].baud, 115200u) << "the rate pair went at the old rate";
    EXPECT_EQ(commands[2].baud, 57600u) << "the sampled rate is logged";
    // Closing and reopening many times does not stop it either.
    for (int i = 0; i < 5; ++i) {
        port.Close();
        port.Open(player.SlavePath(), B57600);
    }
    port.Write({0xAA});
    EXPECT_EQ(port.Read(1), Bytes{0x66});
}

// Bytes written just before the slave is closed arrive together with the hang-up; the
// player still reads them. Each round writes, closes at once and waits with the slave closed.
TEST(PlayerPty, BytesWrittenRightBeforeTheCloseAreRead) {
    Player player;
    ToolPort port(player.SlavePath());
    port.Close();
    std::this_thread::sleep_for(30ms);  // the player has seen the hang-up
    Bytes expected;
    // The log is cumulative, so expected grows by three bytes per round. The round number makes a
    // lost or repeated round visible in the final comparison.
    for (std::uint8_t round = 1; round <= 5; ++round) {
        port.Open(player.SlavePath(), B115200);
        port.Write({0x00, 0x13, round});
        port.Close();
        expected.insert(expected.end(), {0x00, 0x13, round});
        EXPECT_TRUE(player.WaitForWireBytes(expected.size(), 1000ms)) << int(round);
    }
    EXPECT_EQ(player.WireBytes(), expected);
}

TEST(PlayerPty, RateMismatchGarblesWhenChecked) {
    Player player;
    player.SetRateCheck(true);
    player.Poke(spIData, 0x10, 0x42);
    ToolPort port(player.SlavePath());
    port.Write({0x02, 0x04});  // the chip goes to 57600, the port stays at 115200
    ASSERT_TRUE(player.WaitUntil([&] { return player.UartBaud() == 57600; }, 2s));
    port.Write(Monitor({0x03, 0x10}));
    ASSERT_TRUE(player.WaitUntil([&] { return player.Commands().size() == 2; }, 2s));
    // Entry 0 is the rate pair, which still went at the matching rate, so the garbled input is
    // entry 1.
    EXPECT_EQ(player.Commands()[1].kind, LinkCommand::Kind::Garbled);
    EXPECT_TRUE(port.Read(2, 100ms).empty()) << "the read was not understood";

    port.Close();
    // With the port at 57600 both sides agree again, and the same packet is answered.
    port.Open(player.SlavePath(), B57600);
    port.Write(Monitor({0x03, 0x10}));
    EXPECT_EQ(port.Read(2), (Bytes{0x01, 0x42}));
}

// The tool tells the rate, closes its port at once and reopens it at the new rate; the pty
// hands the pair over only after the reopen. That is the right order and nothing is garbled.
TEST(PlayerPty, RateCheckAcceptsThePairBeforeTheReopen) {
    Player player;
    player.SetRateCheck(true);
    player.Poke(spIData, 0x10, 0x42);
    ToolPort port(player.SlavePath());
    struct Step {
        std::uint8_t code;
        speed_t speed;
        unsigned baud;
    };
    // The steps alternate between the two rates, so each of the twenty passes is a real change,
    // including the step from one round to the next.
    const Step steps[] = {{0x04, B57600, 57600}, {0x00, B115200, 115200}};
    port.Write(Monitor({0x03, 0x10}));  // the player has seen the port at 115200
    ASSERT_EQ(port.Read(2), (Bytes{0x01, 0x42}));
    for (int round = 0; round < 10; ++round) {
        for (const Step& step : steps) {
            port.Write({0x02, step.code});
            port.Close();
            port.Open(player.SlavePath(), step.speed);
            port.Write(Monitor({0x03, 0x10}));
            ASSERT_EQ(port.Read(2), (Bytes{0x01, 0x42})) << round << " at " << step.baud;
            EXPECT_EQ(player.UartBaud(), step.baud);
        }
    }
    for (const auto& c : player.Commands()) {
        EXPECT_NE(c.kind, LinkCommand::Kind::Garbled) << c.text;
    }
}

// Changing the PC's rate without telling the player garbles what comes back at once.
TEST(PlayerPty, RateCheckGarblesAReopenWithoutThePair) {
    Player player;
    player.SetRateCheck(true);
    player.Poke(spIData, 0x10, 0x42);
    ToolPort port(player.SlavePath());
    port.Write(Monitor({0x03, 0x10}));
    ASSERT_EQ(port.Read(2), (Bytes{0x01, 0x42}));
    port.Close();
    port.Open(player.SlavePath(), B57600);
    for (int i = 0; i < 2; ++i) {
        port.Write(Monitor({0x03, 0x10}));
        // Either silence or wrong bytes will do, so the check is for inequality and not for an
        // empty result. The second try shows that the mismatch does not settle by itself.
        EXPECT_NE(port.Read(2, 200ms), (Bytes{0x01, 0x42})) << i;
    }
}

TEST(PlayerPty, PacedReplyTakesTheLineTime) {
    Player player;
    player.SetPacing(true);
    ToolPort port(player.SlavePath());
    // A burst read returns one byte more than register 0x25 holds: 0xFF gives 256 bytes, and four
    // bursts give 1024.
    port.Write({0x25, 0xFF});
    // The register must be set before the clock starts, so that the measured time covers the
    // bursts alone.
    ASSERT_TRUE(player.WaitUntil([&] { return player.Register(0x25) == 0xFF; }, 2s));
    const auto start = Clock::now();
    port.Write({0xA4, 0xA4, 0xA4, 0xA4});  // four burst reads of 256 erased bytes
    const Bytes reply = port.Read(1024, 5s);
    const auto took = Clock::now() - start;
    EXPECT_EQ(reply, Bytes(1024, 0xFF));
    // 1024 bytes of 10 bits at 115200 baud: 88.9 ms.
    EXPECT_GE(took, 80ms);
}

TEST(PlayerPty, UnplugHangsUpTheSlave) {
    Player player;
    ToolPort port(player.SlavePath());
    player.Unplug();
    pollfd p{port.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    // poll reports POLLHUP even though only POLLIN was asked for.
    EXPECT_NE(p.revents & POLLHUP, 0);
}

TEST(PlayerPty, LineFaults) {
    Player player;
    player.Poke(spXData, 0x1234, 0x5A);
    player.Poke(spXData, 0x1235, 0x77);
    ToolPort port(player.SlavePath());

    // Fault positions count from the call, with 0 as the next byte in that direction, and each
    // fault hits one byte only: the later replies here arrive complete.
    player.DropOutgoing(0);
    port.Write(Monitor({0x00, 0x12, 0x34}));
    EXPECT_EQ(port.Read(1), Bytes{0x5A}) << "header dropped";

    // The mask is applied with XOR to the second reply byte: 0x5A ^ 0xFF = 0xA5.
    player.CorruptOutgoing(1, 0xFF);
    port.Write(Monitor({0x00, 0x12, 0x34}));
    EXPECT_EQ(port.Read(2), (Bytes{0x01, 0xA5}));

    // Position 5 is the last of the six wire bytes 50 00 50 12 50 34, and 0x34 ^ 0x01 = 0x35.
    player.CorruptIncoming(5, 0x01);  // the address's low byte becomes 0x35
    port.Write(Monitor({0x00, 0x12, 0x34}));
    EXPECT_EQ(port.Read(2), (Bytes{0x01, 0x77}));
    EXPECT_EQ(player.WireBytes().back(), 0x34) << "the log keeps what the PC sent";

    player.DropIncoming(0);  // the first "P" is lost: 0x00 0x50 becomes a register write
    port.Write(Monitor({0x00, 0x12, 0x34}));
    // Four packets of six wire bytes make 24, so the dropped byte is still counted in the log.
    ASSERT_TRUE(player.WaitForWireBytes(24, 2s));
    ASSERT_TRUE(player.WaitUntil([&] { return player.Register(0x00) == 0x50; }, 2s));
}

TEST(PlayerPty, SilentSwallowsReads) {
    Player player;
    ToolPort port(player.SlavePath());
    player.SetSilent(true);
    port.Write({0x2A, 0x01, 0xAA});
    // The register write and the swallowed read are both logged, so two commands show that the
    // read was processed and not merely late.
    ASSERT_TRUE(player.WaitUntil([&] { return player.Commands().size() == 2; }, 2s));
    EXPECT_TRUE(port.Read(1, 50ms).empty());
    EXPECT_EQ(player.Register(0x2A), 0x01) << "writes still take effect";
    player.SetSilent(false);
    port.Write({0xAA});
    EXPECT_EQ(port.Read(1), Bytes{0x01});
}

TEST(PlayerPty, DelayedOutput) {
    Player player;
    ToolPort port(player.SlavePath());
    player.DelayOutgoing(60ms);
    // Taken before the write, so the measured span cannot be shorter than the delay itself.
    const auto start = Clock::now();
    port.Write({0x81});
    EXPECT_EQ(port.Read(1), Bytes{0x00});
    EXPECT_GE(Clock::now() - start, 60ms);
}

TEST(PlayerPty, PrintFramesInReplyModeAndBannerAfterRestart) {
    PlayerOptions options;
    options.banner = true;
    Player player(options);
    ToolPort port(player.SlavePath());
    // Text printed before the link is set up is kept. Once registers 0x00 and 0x01 are written it
    // comes out after the banner, as a frame of 0xB0, the length and the text.
    player.PrintText("OK");
    EXPECT_TRUE(port.Read(1, 50ms).empty()) << "link mode 0: nothing yet";
    port.Write({0x00, 0x13, 0x01, 0x00});
    const Bytes expected = [] {
        Bytes b = TextFrames(kBootBanner);
        b.insert(b.end(), {0xB0, 0x02, 'O', 'K'});
        return b;
    }();
    EXPECT_EQ(port.Read(expected.size()), expected);

    port.Write(Monitor({0xFF, 0xF0, 0xF0, 0xF0}));
    ASSERT_TRUE(player.WaitUntil([&] { return player.OutputStopped(); }, 2s));
    // Output printed while stopped is held back, not dropped: the resume below releases it as a
    // frame with header 0xA0 for raw bytes.
    player.PrintBytes(Bytes{0x01, 0x02});
    EXPECT_TRUE(port.Read(1, 50ms).empty()) << "stopped";
    port.Write(Monitor({0xFF, 0xF1, 0xF1, 0xF1}));
    EXPECT_EQ(port.Read(4), (Bytes{0xA0, 0x02, 0x01, 0x02}));

    player.Restart();
    EXPECT_EQ(player.Register(0x00), 0);
    // The restart cleared register 0x00, so it has to be written again before the banner is sent a
    // second time.
    port.Write({0x00, 0x13});
    EXPECT_EQ(port.Read(TextFrames(kBootBanner).size()), TextFrames(kBootBanner));
}

TEST(PlayerPty, FloodKeepsTheLineBusy) {
    Player player;
    ToolPort port(player.SlavePath());
    port.Write({0x00, 0x13});
    player.SetFlood(true);
    // Nothing was printed by the test, so all 2000 bytes come from the flood; it begins with a
    // text frame header.
    const Bytes got = port.Read(2000, 3s);
    ASSERT_EQ(got.size(), 2000u);
    EXPECT_EQ(got[0], 0xB0);
    player.SetFlood(false);
}

TEST(PlayerPty, LinkPathIsASymlinkForTheLifetime) {
    // The process id in the name keeps test runs that happen at the same time from using the same
    // link.
    const auto link =
        std::filesystem::temp_directory_path() / ("vindle-player-test-" + std::to_string(getpid()));
    {
        PlayerOptions options;
        options.linkPath = link.string();
        Player player(options);
        ASSERT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link).string(), player.SlavePath());
    }
    // symlink_status looks at the link itself. A plain exists would follow it and report a
    // leftover dangling link as absent.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(PlayerPtyFlash, ChipPersonalityOnTheWire) {
    PlayerOptions options;
    // The name is matched without regard to case, and ChipName gives it in its own spelling.
    options.chip = "sst39sf040";
    options.flash = {0x02, 0x10, 0x00};
    Player player(options);
    EXPECT_EQ(player.ChipName(), "SST39SF040");
    // The second argument is the offset. This byte sits just below the burst's target and turns up
    // as its first echo.
    player.LoadFlash(Bytes{0x5A}, 0x0FFF);
    ToolPort port(player.SlavePath());
    // Autoselect by the chip-driven command at 0x5555, read address 1, back to read mode, then
    // a burst of two bytes at 0x1000 and its echoes.
    port.Write(Bytes{0x00, 0x10, 0x20, 0x02, 0x2A, 0x0B, 0x21, 0x55, 0x22, 0x55, 0x23,
                     0x00, 0x28, 0x90, 0x21, 0x01, 0x22, 0x00, 0x25, 0x00, 0xA4});
    EXPECT_EQ(port.Read(1), (Bytes{0xB7}));
    // The address registers are set to 0x0FFF, and the two bytes land one higher, at 0x1000 and
    // 0x1001. The echoes trail the data by one: first 0x5A from 0x0FFF, then 0xC3 from 0x1000.
    port.Write(Bytes{0x21, 0x55, 0x22, 0x55, 0x28, 0xF0, 0x21, 0xFF, 0x22, 0x0F, 0x25, 0x01, 0x24,
                     0xC3, 0x3C});
    EXPECT_EQ(port.Read(2), (Bytes{0x5A, 0xC3}));
    ASSERT_TRUE(player.WaitUntil([&] { return player.FlashStats().programmedBytes == 2; }, 2s));
    const Bytes flash = player.FlashContent();
    ASSERT_EQ(flash.size(), 0x80000u);
    EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 4), (Bytes{0x02, 0x10, 0x00, 0xFF}));
    EXPECT_EQ(Bytes(flash.begin() + 0x0FFF, flash.begin() + 0x1003),
              (Bytes{0x5A, 0xC3, 0x3C, 0xFF}));
}

TEST(PlayerPtyFlash, OptionsAreChecked) {
    PlayerOptions unknown;
    unknown.chip = "Am29F999";
    EXPECT_THROW(Player{unknown}, std::invalid_argument);
    PlayerOptions tooBig;
    tooBig.chip = "SST39SF010A";
    // One byte more than the 0x20000 bytes of this chip, the smallest content that does not fit.
    tooBig.flash.assign(0x20001, 0x00);
    EXPECT_THROW(Player{tooBig}, std::invalid_argument);
    PlayerOptions contentAlone;
    contentAlone.flash = {0x00};
    EXPECT_THROW(Player{contentAlone}, std::invalid_argument);

    Player erased;  // the stand-in: no array to read back or load
    EXPECT_EQ(erased.ChipName(), "");
    EXPECT_TRUE(erased.FlashContent().empty());
    EXPECT_THROW(erased.LoadFlash(Bytes{0x00}), std::logic_error);
}

TEST(PlayerPtyFlash, RestartPowerCyclesTheChip) {
    PlayerOptions options;
    options.chip = "Am29LV160DB-erase-second";
    options.flash = {0x02};
    Player player(options);
    player.SetFlashDurations({0, 0}, {0, 0});
    ToolPort port(player.SlavePath());
    const Bytes erase{0x20, 0x06, 0x21, 0xAA, 0x22, 0xAA, 0x23, 0x00, 0x28,
                      0xF0, 0x21, 0x00, 0x22, 0x00, 0x25, 0x00, 0x26, 0xA4};
    port.Write(erase);
    EXPECT_EQ(port.Read(1), (Bytes{0x02}));  // the first erase is ignored
    // The registers keep the values from the first sequence, so repeating the last two bytes is
    // enough to erase again and read one byte.
    port.Write(Bytes{0x26, 0xA4});
    EXPECT_EQ(port.Read(1), (Bytes{0xFF}));
    // Puts 0x02 back, because after the erase the cell reads 0xFF and an ignored erase could not
    // be told from one that worked.
    player.LoadFlash(Bytes{0x02});
    player.Restart();
    port.Write(erase);
    EXPECT_EQ(port.Read(1), (Bytes{0x02}));  // ignored again after the power cycle
    // Of the three commands, ignored, done and ignored, just one erased anything. The counts cover
    // the time before the restart too.
    EXPECT_EQ(player.FlashStats().eraseCommands, 3u);
    EXPECT_EQ(player.FlashStats().erases, 1u);
}

}  // namespace
}  // namespace vindle::sim
