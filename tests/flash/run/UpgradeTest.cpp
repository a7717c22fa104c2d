// Upgrades of the simulated flash: what ends up in the flash, the lines in order, and the
// faults that must leave the flash as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>


#include "FlashFixture.h"
#include "TempDir.h"

namespace vindle::test {
namespace {

using vindle::testing::TempDir;

constexpr std::uint32_t K = 1024;

class Upgrade : public FlashFixture {
protected:
    // The image of the tests: bytes unlike the flash's own content.
    static Bytes Image(std::size_t size) { return Pattern(size, 0x55555); }

    std::string WriteImage(const Bytes& bytes, const std::string& name = "image.bin") {
        testing::WriteAll(dir.File(name), std::string(bytes.begin(), bytes.end()));
        return dir.File(name);
    }
    // The lines from the begin line on.
    std::vector<std::string> LinesFromBegin() const {
        const auto all = Lines();
        auto begin = std::find(all.begin(), all.end(), "LOG: begin : <time>");
        return std::vector<std::string>(begin, all.end());
    }
    int Erases() const { return port->CountCommands(sim::LinkCommand::Kind::ChipErase); }
    int BurstWrites() const { return port->CountCommands(sim::LinkCommand::Kind::BurstWrite); }
    int BlockReads() const {
        return port->CountCommands(sim::LinkCommand::Kind::BurstRead, "burst read 256 ");
    }
    int BusWrites() const {
        return port->CountCommands(sim::LinkCommand::Kind::RegisterWrite, "reg 0x29 ");
    }
    void ExpectNothingErased(const Bytes& before) {
        EXPECT_EQ(Erases(), 0) << "no erase command";
        EXPECT_EQ(BurstWrites(), 0) << "no burst write";
        EXPECT_EQ(chip->Content().size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), chip->Content().begin()));
        for (const std::string& line : report.lines) {
            EXPECT_NE(line, "LOG: Erasing....");
        }
    }

    TempDir dir;
};

const std::vector<std::string> kSstHead = {
    "LOG: Start to upgrade", "LOG: Flash Type - SST(SST39SF040)",
    "LOG:Check & Backup...", "LOG: Erasing....",
    "LOG:Restore...",        "LOG: Updating....",
    "LOG: begin : <time>",
};

TEST_F(Upgrade, HundredBytesAreOneChunkAndTheLastPageSurvives) {
    const Bytes old = Pattern(512 * K);
    UseChip(Personality("SST39SF040"), old);
    DoUpgrade(WriteImage(Image(100)));

    std::vector<std::string> lines = kSstHead;
    lines.insert(lines.end(), {"LOG: end : <time>", "Finished!(CD18)"});
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(Flash(0, 100), Image(100));
    EXPECT_EQ(Flash(100, 156), Bytes(156, 0xFF)) << "the first block is filled up with 0xFF";
    EXPECT_EQ(Flash(256, 0x10000 - 256), Bytes(0x10000 - 256, 0xFF));
    EXPECT_EQ(Flash(0x7FF00, 256), Bytes(old.end() - 256, old.end())) << "last page restored";
    EXPECT_EQ(Bytes(session.LastPage.begin(), session.LastPage.end()),
              Bytes(old.end() - 256, old.end()));
    // Progress: 0, 99 at the first block and every one after it, 100 at the end.
    ASSERT_EQ(report.progress.size(), 258u);
    EXPECT_EQ(report.progress.front(), 0);
    EXPECT_EQ(report.progress[1], 99);
    EXPECT_EQ(report.progress[256], 99);
    EXPECT_EQ(report.progress.back(), 100);
    // One burst for the page and one for the block; the other 255 blocks are blank.
    EXPECT_EQ(BurstWrites(), 2);
    EXPECT_EQ(Register(0x20), 2);
}

TEST_F(Upgrade, ChunkBoundaries) {
    struct Case {
        std::size_t size;
        std::size_t blocks;  // whole chunks of 256 blocks
        const char* sum;
    };
    const Case cases[] = {{131072, 512, "FFD0"}, {131073, 768, "FE22"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        UseChip(Personality("SST39SF040"), Pattern(512 * K));
        report = {};
        DoUpgrade(WriteImage(Image(c.size)));
        EXPECT_EQ(report.lines.back(), std::string("Finished!(") + c.sum + ")");
        EXPECT_EQ(report.progress.size(), c.blocks + 2);
        EXPECT_EQ(Flash(0, static_cast<std::uint32_t>(c.size)), Image(c.size));
        EXPECT_EQ(Flash(static_cast<std::uint32_t>(c.size), 255), Bytes(255, 0xFF));
    }
}

TEST_F(Upgrade, ABlankBlockInTheMiddleIsSkipped) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    Bytes image = Image(768);
    std::fill(image.begin() + 256, image.begin() + 512, 0xFF);
    DoUpgrade(WriteImage(image));
    EXPECT_EQ(report.lines.back(), "Finished!(FF98)") << "the skipped block adds nothing";
    EXPECT_EQ(Flash(0, 768), image);
    EXPECT_EQ(BurstWrites(), 3) << "the page, block 0 and block 2";
    for (const auto& c : port->Commands()) {
        EXPECT_NE(c.text, "burst write 256 bytes after 0x0000FF") << "the block at 256 went";
    }
}

TEST_F(Upgrade, SpecialNamesInAnyCase) {
    for (const char* name : {"identify", "IDENTIFY", "IdEnTiFy"}) {
        SCOPED_TRACE(name);
        const Bytes old = Pattern(512 * K);
        UseChip(Personality("SST39SF040"), old);
        report = {};
        DoUpgrade(name);
        EXPECT_EQ(Lines(), (std::vector<std::string>{"LOG: Start to upgrade",
                                                     "LOG: Flash Type - SST(SST39SF040)"}));
        ExpectNothingErased(old);
    }
    for (const char* name : {"erase", "ERASE", "eRaSe"}) {
        SCOPED_TRACE(name);
        UseChip(Personality("SST39SF040"), Pattern(512 * K));
        report = {};
        DoUpgrade(name);
        EXPECT_EQ(Lines(), (std::vector<std::string>{"LOG: Start to upgrade",
                                                     "LOG: Flash Type - SST(SST39SF040)",
                                                     "LOG: Erasing....", "LOG: Erase Finished"}));
        EXPECT_EQ(Flash(0, 512 * K), Bytes(512 * K, 0xFF)) << "the last page too";
    }
    // A name that only begins with one of them is a file name.
    const Bytes old = Pattern(512 * K);
    UseChip(Personality("SST39SF040"), old);
    report = {};
    DoUpgrade(dir.File("identify.bin"));
    EXPECT_EQ(report.lines.back(), "ERR: fail to open input file!");
    ExpectNothingErased(old);
}

TEST_F(Upgrade, SpecialNamesWinOverACppmKey) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    FlashParams params = Params("Identify", kFlashModeUpgrade);
    params.CppmKey = 3;
    RunFlash(params, *port, report, terminate, session, timings);
    EXPECT_EQ(report.lines.size(), 2u);
}

TEST_F(Upgrade, ACppmKeyRunFailsCleanlyWithoutTouchingTheFlash) {
    const Bytes old = Pattern(512 * K);
    UseChip(Personality("SST39SF040"), old);
    FlashParams params = Params(WriteImage(Image(176), "keys.bin"), kFlashModeUpgrade);
    params.CppmKey = 1;
    RunFlash(params, *port, report, terminate, session, timings);
    EXPECT_EQ(report.lines.back(), "ERR: fail to read input file!") << "176 bytes hold no record";
    ExpectNothingErased(old);
}

TEST_F(Upgrade, TheLastPageOfAnUnknownChipFollowsTheChipRecognisedLast) {
    const auto pageReadAt = [&](const std::string& address) {
        return port->CountCommands(sim::LinkCommand::Kind::BurstRead,
                                   "burst read 256 bytes at " + address);
    };
    // Nothing recognised since the program started: the first row's 128 KB.
    UseChip(Personality("Am29F040B"), Pattern(512 * K));
    DoUpgrade(WriteImage(Image(300)));
    // Read, read again to confirm it, read back after its restore.
    EXPECT_EQ(pageReadAt("0x01FF00"), 3);
    EXPECT_EQ(session.FlashChipIndex, 0);
    // After a 512 KB chip was recognised, its size.
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    DoUpgrade("identify");
    EXPECT_EQ(session.FlashChipIndex, 9);
    UseChip(Personality("unlisted"), Pattern(1024 * K));
    report = {};
    DoUpgrade(WriteImage(Image(300)));
    EXPECT_EQ(report.lines[1], "LOG: Flash Type - Unknown Flash Memory");
    EXPECT_EQ(pageReadAt("0x07FF00"), 3);
    EXPECT_EQ(session.FlashChipIndex, 9);
}

TEST_F(Upgrade, TheTwoStageModeWithoutABuiltInLoaderErasesNothing) {
    const Bytes old = Pattern(512 * K);
    UseChip(Personality("SST39SF040"), old);
    FlashParams params = Params(WriteImage(Image(1000)), kFlashModeUpgrade);
    params.SwMode = true;
    RunFlash(params, *port, report, terminate, session, timings, {});
    EXPECT_EQ(report.lines, (std::vector<std::string>{
                                "ERR: this program carries no loader for the two-stage upgrade; "
                                "nothing erased!"}));
    ExpectNothingErased(old);
    // A backup ignores the mode.
    report = {};
    params = Params(dir.File("b.bin") + ";0:256", kFlashModeBackup);
    params.SwMode = true;
    RunFlash(params, *port, report, terminate, session, timings);
    EXPECT_EQ(report.lines.back().rfind("LOG: Finished!(", 0), 0u);
}

TEST_F(Upgrade, EraseThatWorksOnlyAtTheSecondCallKeepsTheWideBus) {
    UseChip(Personality("Am29F010"), Pattern(128 * K));
    UseFilter<EraseOnlyWide>();
    const Bytes old = Pattern(128 * K);
    DoUpgrade(WriteImage(Image(4096)));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "LOG: Start to upgrade", "LOG: Flash Type - AMD(AM29F010)/NEX(NX29F010)",
                           "LOG:Check & Backup...", "LOG: Erasing....", "LOG: Erasing....",
                           "LOG:Restore...", "LOG: Updating....", "LOG: begin : <time>",
                           "LOG: end : <time>", "Finished!(F6F9)"}));
    EXPECT_EQ(Erases(), 7) << "six attempts, then the first of the second call";
    EXPECT_EQ(Register(0x20), 6) << "kept for the restore and the programming";
    EXPECT_EQ(Flash(0, 4096), Image(4096));
    EXPECT_EQ(Flash(4096, 0x1FF00 - 4096), Bytes(0x1FF00 - 4096, 0xFF));
    EXPECT_EQ(Flash(0x1FF00, 256), Bytes(old.end() - 256, old.end()));
}

TEST_F(Upgrade, AnEraseThatNeverWorksFailsAfterThreeCalls) {
    // Every sector protected: the erase runs and leaves the data.
    UseChip(Personality("Am29F040B-protected"), Pattern(512 * K));
    DoUpgrade(WriteImage(Image(4096)));
    const auto lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "LOG: Erasing...."), 3);
    EXPECT_EQ(lines.back(), "ERR: fail to erase flash!");
    EXPECT_EQ(Erases(), 18);
    EXPECT_EQ(chip->EraseCommands(), 18u);
    EXPECT_EQ(BurstWrites(), 0) << "nothing programmed, nothing restored";
}

TEST_F(Upgrade, ABlockThatFailsSixTimes) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    Bytes image = Image(8192);
    image[0x1010] = 0x00;
    UseFilter<StuckCell>(0x1010u, std::uint8_t{0x01});
    DoUpgrade(WriteImage(image));
    EXPECT_EQ(LinesFromBegin(),
              (std::vector<std::string>{
                  "LOG: begin : <time>", "process 1", "process 2", "process 3", "process 4",
                  "process 5", "ERR: verify flash failed!", "Fail Addr : 4096", "retry 5"}));
}

TEST_F(Upgrade, ABlockWhoseLastByteStaysWrongFailsSixTimes) {
    // No echo carries a block's last byte: only its read-back can tell.
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    Bytes image = Image(8192);
    image[0x10FF] = 0x00;
    UseFilter<StuckCell>(0x10FFu, std::uint8_t{0x01});
    DoUpgrade(WriteImage(image));
    EXPECT_EQ(LinesFromBegin(),
              (std::vector<std::string>{
                  "LOG: begin : <time>", "process 1", "process 2", "process 3", "process 4",
                  "process 5", "ERR: verify flash failed!", "Fail Addr : 4096", "retry 5"}));
}

TEST_F(Upgrade, AnEchoGarbledOnTheLineIsMendedByTheNextTry) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    const Bytes image = Image(1024);
    report.onLine = [&](const std::string& line) {
        if (line.rfind("LOG: begin : ", 0) == 0) {
            port->CorruptAnswer(257 + 40, 0x10);  // an echo of block 1
        }
    };
    DoUpgrade(WriteImage(image));
    EXPECT_EQ(LinesFromBegin(), (std::vector<std::string>{"LOG: begin : <time>", "process 1",
                                                          "LOG: end : <time>", "Finished!(FE3F)"}));
    EXPECT_EQ(Flash(0, 1024), image);
}

TEST_F(Upgrade, DirectControlWithVerifyOffProgramsByBusCyclesAlone) {
    UseChip(Am29F080B(), Pattern(1024 * K));
    direct = true;
    verify = false;
    DoUpgrade(WriteImage(Image(600)));
    EXPECT_EQ(report.lines[1], "LOG: Flash Type - AMD(AM29F080B)");
    EXPECT_EQ(report.lines.back(), "Finished!(D142)");
    EXPECT_EQ(Flash(0, 600), Image(600));
    EXPECT_EQ(Erases(), 0) << "erased by bus cycles";
    EXPECT_EQ(chip->EraseCommands(), 1u);
    EXPECT_EQ(BurstWrites(), 1) << "only the last page goes by burst";
    // Identification 3, read mode 3, erase 6, three blocks of 256 bytes by 4 cycles each.
    EXPECT_EQ(BusWrites(), 3 + 3 + 6 + 3 * 256 * 4);
    EXPECT_EQ(BlockReads(), 1) << "no read-back: the last page's read alone";
}

TEST_F(Upgrade, DirectControlWithVerifyOffDoesNotNoticeABadBlock) {
    UseChip(Am29F080B(), Pattern(1024 * K));
    UseFilter<StuckCell>(0x10u, std::uint8_t{0x80});
    direct = true;
    verify = false;
    Bytes image = Image(600);
    image[0x10] = 0x00;
    DoUpgrade(WriteImage(image));
    // As with Verify off ever since: nothing reads the block back, so nothing notices.
    EXPECT_EQ(report.lines.back().substr(0, 10), "Finished!(");
    for (const std::string& line : report.lines) {
        EXPECT_EQ(line.find("process"), std::string::npos);
    }
}

TEST_F(Upgrade, DirectControlWithVerifyOnReadsEachBlockBack) {
    UseChip(Am29F080B(), Pattern(1024 * K));
    direct = true;
    verify = true;
    DoUpgrade(WriteImage(Image(600)));
    EXPECT_EQ(report.lines.back(), "Finished!(D142)");
    EXPECT_EQ(Flash(0, 600), Image(600));
    EXPECT_EQ(BlockReads(), 6)
        << "the last page (read, confirmed, checked after its restore), then three block "
           "read-backs";
}

TEST_F(Upgrade, DirectControlWithVerifyOnRetriesABadBlockSixTimes) {
    UseChip(Am29F080B(), Pattern(1024 * K));
    UseFilter<StuckCell>(0x210u, std::uint8_t{0x80});
    direct = true;
    verify = true;
    Bytes image = Image(600);
    image[0x210] = 0x00;
    DoUpgrade(WriteImage(image));
    EXPECT_EQ(LinesFromBegin(),
              (std::vector<std::string>{
                  "LOG: begin : <time>", "process 1", "process 2", "process 3", "process 4",
                  "process 5", "ERR: verify flash failed!", "Fail Addr : 512", "retry 5"}));
}

// One cell of the chip's last page that reads differently each time, as a line that garbles
// every read of it would.
class FlickeringCell final : public FlashBusFilter {
public:
    FlickeringCell(sim::FlashBus& inner, std::uint32_t address)
        : FlashBusFilter(inner), address_(address) {}
    std::uint8_t Read(std::uint32_t address) override {
        const std::uint8_t value = inner_.Read(address);
        return address == address_ ? static_cast<std::uint8_t>(value ^ ++reads_) : value;
    }

private:
    std::uint32_t address_;
    std::uint8_t reads_ = 0;
};

TEST_F(Upgrade, AByteGarbledWhileTheLastPageIsReadIsNotWrittenBack) {
    const Bytes old = Pattern(512 * K);
    UseChip(Personality("SST39SF040"), old);
    report.onLine = [&](const std::string& line) {
        if (line == "LOG:Check & Backup...") {
            port->CorruptAnswer(100, 0x40);  // a byte of the page's first read
        }
    };
    DoUpgrade(WriteImage(Image(1000)));
    EXPECT_EQ(report.lines.back().rfind("Finished!(", 0), 0u) << report.lines.back();
    EXPECT_EQ(Flash(0x7FF00, 256), Bytes(old.end() - 256, old.end()));
    EXPECT_EQ(Flash(0, 1000), Image(1000));
}

TEST_F(Upgrade, ALastPageThatNeverReadsAlikeStopsTheRunBeforeTheErase) {
    const Bytes old = Pattern(512 * K);
    UseChip(Personality("SST39SF040"), old);
    UseFilter<FlickeringCell>(0x7FF80u);
    DoUpgrade(WriteImage(Image(1000)));
    EXPECT_EQ(report.lines.back(),
              "ERR: the last page reads differently each time, nothing erased!");
    EXPECT_EQ(Erases(), 0);
    EXPECT_EQ(Flash(0, 512 * K), old);
}

TEST_F(Upgrade, WithVerifyOffTheLastPageIsReadOnce) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    verify = false;
    DoUpgrade(WriteImage(Image(1000)));
    EXPECT_EQ(
        port->CountCommands(sim::LinkCommand::Kind::BurstRead, "burst read 256 bytes at 0x07FF00"),
        1);
}

}  // namespace
}  // namespace vindle::test
