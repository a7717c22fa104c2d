// The loader on the simulated player: stage 1's result (the image at flash address 0), the
// technician's restart, the tool's link reset, then head and data frames as monitor commands
// ("P" before each byte). Every reply and the flash after it are checked; the simulator's
// flash chips and its 8051 core are the player's own, nothing of the tool.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Chip.h"
#include "FlashChip.h"
#include "FlashPersonalities.h"
#include "LoaderImage.h"

namespace vindle {
namespace {

using sim::FlashChip;
using sim::FlashDuration;
using sim::FlashFault;
using sim::FlashPersonality;

constexpr std::uint32_t KB = 1024;

const FlashPersonality& Personality(std::string_view name) {
    const FlashPersonality* personality = sim::FindFlashPersonality(name);
    if (personality == nullptr) {
        throw std::logic_error("no flash personality " + std::string(name));
    }
    return *personality;
}

// A chip that decodes only the unlock pair 0xAAAA/0x5555 on sixteen address lines, so only
// the third command set reaches it; it shows the ids of an Am29LV160DB (2 MB).
FlashPersonality ThirdSetOnly() {
    FlashPersonality p = Personality("Am29LV160DB");
    p.name = "AAAA/5555";
    p.unlock1 = 0xAAAA;
    p.unlock2 = 0x5555;
    p.mask = 0xFFFF;
    return p;
}

// An SST39SF040 (listed, 512 KB, 5555/2AAA) with an erase fault.
FlashPersonality Sst040With(FlashFault fault, FlashDuration erase) {
    FlashPersonality p = Personality("SST39SF040");
    p.name = "SST39SF040-faulty";
    p.fault = fault;
    p.erase = erase;
    return p;
}

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 37 + seed);
    }
    return bytes;
}

bool AllErased(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
}

class Player {
public:
    explicit Player(const FlashPersonality& personality) : flash_(personality), chip_(&flash_) {}

    FlashChip& Flash() { return flash_; }
    std::span<const std::uint8_t> Content() const { return flash_.Content(); }
    std::vector<std::uint8_t> Range(std::uint32_t from, std::uint32_t size) const {
        const auto content = flash_.Content();
        return {content.begin() + from, content.begin() + from + size};
    }

    // What stage 1 leaves behind (the loader at 0, the rest of the first 64 KB erased), then
    // the technician's restart.
    void InstallAndRestart() {
        const std::vector<std::uint8_t> blank(64 * KB, 0xFF);
        flash_.Load(blank, 0);
        flash_.Load(LoaderImage(), 0);
        Restart();
    }
    void Restart() {
        chip_.Restart();
        sim::ChipOutput out;
        Pump(out);
        replies_ += std::string(out.reply.begin(), out.reply.end());
    }

    // Raw link bytes; what the player sends back meanwhile.
    std::string Send(std::initializer_list<std::uint8_t> bytes) {
        return Send(std::vector<std::uint8_t>(bytes));
    }
    std::string Send(std::span<const std::uint8_t> bytes) {
        sim::ChipOutput out;
        chip_.Receive(bytes, out);
        Pump(out);
        std::string reply = replies_ + std::string(out.reply.begin(), out.reply.end());
        replies_.clear();
        return reply;
    }
    // The bytes as one monitor command: "P" before each.
    std::string Monitor(std::span<const std::uint8_t> bytes) {
        std::vector<std::uint8_t> wire;
        for (std::uint8_t b : bytes) {
            wire.push_back(0x50);
            wire.push_back(b);
        }
        return Send(wire);
    }
    std::string Monitor(std::initializer_list<std::uint8_t> bytes) {
        return Monitor(std::vector<std::uint8_t>(bytes));
    }
    // The bytes arrive while the core gets only `cycles` per monitor byte, so they pile up in
    // the link's queue; afterwards the loader runs on as usual.
    std::string SendStarved(std::span<const std::uint8_t> bytes, std::uint64_t cycles) {
        chip_.Loader().SetSliceCycles(cycles);
        sim::ChipOutput out;
        chip_.Receive(bytes, out);
        chip_.Loader().SetSliceCycles(sim::LoaderHost::kDefaultSliceCycles);
        Pump(out);
        return std::string(out.reply.begin(), out.reply.end());
    }
    // The tool's link reset: reply mode.
    std::string ResetLink() { return Send({0x00, 0x13, 0x01, 0x00}); }
    // 256 bytes of the image from offset, 0xFF past its end.
    std::string Frame(std::span<const std::uint8_t> image, std::size_t offset) {
        std::vector<std::uint8_t> frame(256, 0xFF);
        for (std::size_t i = 0; i < 256 && offset + i < image.size(); ++i) {
            frame[i] = image[offset + i];
        }
        return Monitor(frame);
    }

    // Installed, restarted and greeted.
    void Connect() {
        InstallAndRestart();
        ASSERT_EQ(ResetLink(), "LD7264");
    }

private:
    // A loader with work left gets further slices, as the player gives them when idle.
    void Pump(sim::ChipOutput& out) {
        for (int slice = 0; chip_.Loader().Busy(); ++slice) {
            if (slice == 1000) {
                ADD_FAILURE() << "the loader is still busy after 1000 slices";
                return;
            }
            chip_.RunLoader(out);
        }
    }

    FlashChip flash_;
    sim::Chip chip_;
    std::string replies_;
};

TEST(LoaderRunTest, GreetsOnceWhenTheLinkResetSetsReplyMode) {
    Player player(Personality("SST39SF040"));
    player.InstallAndRestart();
    EXPECT_EQ(player.Send({0x00, 0x10}), "");  // flash mode is not reply mode
    EXPECT_EQ(player.Send({0x20, 0x02}), "");
    EXPECT_EQ(player.ResetLink(), "LD7264");
    EXPECT_EQ(player.Send({0x00, 0x10, 0x00, 0x13}), "");  // once per restart
    player.Restart();
    EXPECT_EQ(player.ResetLink(), "LD7264");
}

TEST(LoaderRunTest, UpgradesByEachCommandSet) {
    struct Case {
        FlashPersonality chip;
        std::uint8_t set;
        std::uint8_t otherSet;  // a set the chip does not decode
        std::uint32_t lastPage;
    };
    const Case cases[] = {
        {Personality("SST39SF040"), 1, 0, 0x7FF00},
        {Personality("Am29LV160DB"), 0, 1, 0x1FFF00},
        {ThirdSetOnly(), 2, 0, 0x1FFF00},
    };
    const std::vector<std::uint8_t> image = Pattern(300, 11);
    const std::vector<std::uint8_t> keyPage = Pattern(256, 0x40);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chip.name));
        Player player(c.chip);
        player.Flash().Load(keyPage, c.lastPage);
        player.Flash().Load(std::vector<std::uint8_t>(64 * KB, 0xA5), 0x10000);  // old firmware
        player.Connect();

        // The wrong set finds no chip, so nothing is erased.
        EXPECT_EQ(player.Monitor({0x55, c.otherSet, 0x2C, 0x01, 0x00, 0x00}), "HD7264BKCHIP");
        EXPECT_EQ(player.Flash().EraseCommands(), 0u);

        // 300 bytes: head, then its own backup, erase and restore without further bytes.
        EXPECT_EQ(player.Monitor({0x55, c.set, 0x2C, 0x01, 0x00, 0x00}),
                  "HD7264BK7264ER7264RS7264");
        EXPECT_EQ(player.Flash().Erases(), 1u);
        EXPECT_EQ(player.Frame(image, 0), "WR7264");
        EXPECT_EQ(player.Frame(image, 256), "WR7264");

        EXPECT_EQ(player.Range(0, 300), image);
        EXPECT_TRUE(AllErased(player.Content().subspan(300, c.lastPage - 300)));
        EXPECT_EQ(player.Range(c.lastPage, 256), keyPage);
    }
}

TEST(LoaderRunTest, RepliesToADataFrameOnlyOnceItIsComplete) {
    Player player(Personality("SST39SF040"));
    player.Connect();
    ASSERT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x01, 0x00, 0x00}), "HD7264BK7264ER7264RS7264");
    const std::vector<std::uint8_t> frame = Pattern(256, 3);
    EXPECT_EQ(player.Monitor(std::span(frame).first(255)), "");
    EXPECT_EQ(player.Monitor({frame[255]}), "WR7264");
    EXPECT_EQ(player.Range(0, 256), frame);
}

TEST(LoaderRunTest, AnEmptyImageStillGetsEveryPhaseAndTheNextHeadStartsAnother) {
    Player player(Personality("SST39SF040"));
    const std::vector<std::uint8_t> keyPage = Pattern(256, 0x77);
    player.Flash().Load(keyPage, 0x7FF00);
    player.Connect();
    EXPECT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x00, 0x00, 0x00}), "HD7264BK7264ER7264RS7264");
    EXPECT_TRUE(AllErased(player.Content().first(0x7FF00)));
    EXPECT_EQ(player.Range(0x7FF00, 256), keyPage);

    EXPECT_EQ(player.Monitor({0x55, 0x01, 0x01, 0x00, 0x00, 0x00}), "HD7264BK7264ER7264RS7264");
    std::vector<std::uint8_t> frame(256, 0xFF);  // one byte of image, the rest padding
    frame[0] = 0x3C;
    EXPECT_EQ(player.Monitor(frame), "WR7264");
    EXPECT_EQ(player.Content()[0], 0x3C);
    EXPECT_EQ(player.Content()[1], 0xFF);
    EXPECT_EQ(player.Range(0x7FF00, 256), keyPage);
    EXPECT_EQ(player.Flash().Erases(), 2u);
}

TEST(LoaderRunTest, AFullImageKeepsTheLastPageWhereTheImageIsBlank) {
    // Am29F010: 128 KB, the first row of the chip table.
    Player player(Personality("Am29F010"));
    const std::vector<std::uint8_t> keyPage = Pattern(256, 0x21);
    player.Flash().Load(keyPage, 0x1FF00);
    player.Connect();
    std::vector<std::uint8_t> image = Pattern(128 * KB, 5);
    std::fill(image.begin() + 0x1FF00, image.end(), std::uint8_t{0xFF});
    ASSERT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x00, 0x02, 0x00}), "HD7264BK7264ER7264RS7264");
    for (std::size_t offset = 0; offset < image.size(); offset += 256) {
        ASSERT_EQ(player.Frame(image, offset), "WR7264") << "frame at " << offset;
    }
    EXPECT_EQ(player.Range(0, 0x1FF00),
              std::vector<std::uint8_t>(image.begin(), image.end() - 256));
    EXPECT_EQ(player.Range(0x1FF00, 256), keyPage);
}

TEST(LoaderRunTest, ImageDataOverADifferentLastPageFailsItsFrame) {
    Player player(Personality("Am29F010"));
    player.Flash().Load(std::vector<std::uint8_t>(256, 0x00), 0x1FF00);
    player.Connect();
    ASSERT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x00, 0x02, 0x00}), "HD7264BK7264ER7264RS7264");
    const std::vector<std::uint8_t> blank(256, 0xFF);
    for (int frame = 0; frame < 511; ++frame) {
        ASSERT_EQ(player.Monitor(blank), "WR7264") << "frame " << frame;
    }
    EXPECT_EQ(player.Monitor(std::vector<std::uint8_t>(256, 0x5A)), "WRVRFY");
}

TEST(LoaderRunTest, RefusesABadHeadAndTakesTheNextOne) {
    Player player(Personality("SST39SF040"));
    player.Connect();
    EXPECT_EQ(player.Monitor({0x54, 0x01, 0x00, 0x01, 0x00, 0x00}), "HDHEAD");
    EXPECT_EQ(player.Monitor({0x55, 0x03, 0x00, 0x01, 0x00, 0x00}), "HDCSET");
    EXPECT_EQ(player.Flash().EraseCommands(), 0u);
    EXPECT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x01, 0x00, 0x00}), "HD7264BK7264ER7264RS7264");
}

TEST(LoaderRunTest, AnImageLargerThanTheChipIsRefusedBeforeTheErase) {
    Player player(Personality("SST39SF040"));
    player.Connect();
    const std::vector<std::uint8_t> before(player.Content().begin(), player.Content().end());
    EXPECT_EQ(player.Monitor({0x55, 0x01, 0x01, 0x00, 0x08, 0x00}), "HD7264BKSIZE");  // 512 KB + 1
    EXPECT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x00, 0x00, 0x01}), "HD7264BKSIZE");  // 16 MB
    EXPECT_EQ(player.Flash().EraseCommands(), 0u);
    EXPECT_EQ(std::vector<std::uint8_t>(player.Content().begin(), player.Content().end()), before);
}

TEST(LoaderRunTest, AChipOutsideTheTableIsNeverErased) {
    // "unlisted" shows made-up ids (manufacturer 0x3C has even parity, so no JEDEC code is it).
    Player player(Personality("unlisted"));
    player.Connect();
    EXPECT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x01, 0x00, 0x00}), "HD7264BKCHIP");
    EXPECT_EQ(player.Flash().EraseCommands(), 0u);
    EXPECT_EQ(player.Flash().ProgrammedBytes(), 0u);
    EXPECT_EQ(player.Content()[0], 0x02);  // the loader is still there
}

TEST(LoaderRunTest, AnEraseThatNeverEndsIsReportedAndNotRepeated) {
    Player player(Sst040With(FlashFault::EraseNeverEnds, {sim::kForever, 0}));
    player.Connect();
    EXPECT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x01, 0x00, 0x00}), "HD7264BK7264ERTIME");
    EXPECT_EQ(player.Flash().EraseCommands(), 1u);
}

TEST(LoaderRunTest, AnEraseThatLeavesDataFailsAfterSixAttempts) {
    Player player(Sst040With(FlashFault::EraseIgnored, {2, 100}));
    player.Connect();
    EXPECT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x01, 0x00, 0x00}), "HD7264BK7264ERVRFY");
    EXPECT_EQ(player.Flash().EraseCommands(), 6u);
    EXPECT_EQ(player.Content()[0], 0x02);
    // The loader is ready for another head.
    EXPECT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x01, 0x00, 0x00}), "HD7264BK7264ERVRFY");
}

TEST(LoaderRunTest, AnEraseIgnoredOnceSucceedsOnTheSecondAttempt) {
    Player player(Personality("Am29LV160DB-erase-second"));
    player.Connect();
    EXPECT_EQ(player.Monitor({0x55, 0x00, 0x00, 0x01, 0x00, 0x00}), "HD7264BK7264ER7264RS7264");
    EXPECT_EQ(player.Flash().EraseCommands(), 2u);
    EXPECT_EQ(player.Flash().Erases(), 1u);
}

TEST(LoaderRunTest, AProgramThatNeverEndsFailsTheRestoreOrTheFrame) {
    {
        SCOPED_TRACE("a last page with data");
        Player player(Personality("SST39SF040"));
        player.Flash().Load(Pattern(256, 1), 0x7FF00);
        player.Connect();
        player.Flash().SetProgramDuration({sim::kForever, 0});
        EXPECT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x01, 0x00, 0x00}), "HD7264BK7264ER7264RSTIME");
    }
    {
        SCOPED_TRACE("a blank last page");
        Player player(Personality("SST39SF040"));
        player.Connect();
        player.Flash().SetProgramDuration({sim::kForever, 0});
        EXPECT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x01, 0x00, 0x00}), "HD7264BK7264ER7264RS7264");
        EXPECT_EQ(player.Monitor(Pattern(256, 9)), "WRTIME");
    }
}

TEST(LoaderRunTest, AFrameWithLostBytesIsNotProgrammedAndTheRestIsDropped) {
    Player player(Personality("SST39SF040"));
    player.Connect();
    ASSERT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x21, 0x00, 0x00}), "HD7264BK7264ER7264RS7264");
    // 33 frames at once to a loader that cannot keep up: more than the 4096 bytes the link
    // holds are waiting, so some of them are lost.
    std::vector<std::uint8_t> wire;
    for (int i = 0; i < 33 * 256; ++i) {
        wire.push_back(0x50);
        wire.push_back(0x11);
    }
    const std::string replies = player.SendStarved(wire, 1);
    ASSERT_GE(replies.size(), 6u);
    ASSERT_EQ(replies.size() % 6, 0u);
    EXPECT_EQ(replies.substr(replies.size() - 6), "WRLOST");
    const std::size_t programmed = replies.size() / 6 - 1;
    for (std::size_t frame = 0; frame < programmed; ++frame) {
        EXPECT_EQ(replies.substr(frame * 6, 6), "WR7264");
    }
    if (programmed > 0) {
        EXPECT_EQ(player.Content()[programmed * 256 - 1], 0x11);
    }
    EXPECT_TRUE(AllErased(player.Content().subspan(programmed * 256, 0x7FF00 - programmed * 256)));
    // Nothing of the broken stream is taken for a head: the next head starts afresh.
    EXPECT_EQ(player.Monitor({0x55, 0x01, 0x00, 0x01, 0x00, 0x00}), "HD7264BK7264ER7264RS7264");
}

}  // namespace
}  // namespace vindle
