// The key page in the ordinary upgrade, against the simulated flash: the page lands in a blank
// last page and nothing else changes; a used last page, a short or missing key file, or a
// record number that names no record leave the flash as it was.

#include <gtest/gtest.h>

#include <array>

#include "Des.h"
#include "FlashFixture.h"
#include "KeyPageRandom.h"
#include "TempDir.h"

namespace vindle::test {
namespace {

using vindle::testing::TempDir;

constexpr std::uint32_t kSstSize = 512 * 1024;

// A key file whose byte k is k % 251, so every record and every offset differs.
Bytes KeyFileBytes(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<std::uint8_t>(k % 251);
    return bytes;
}

std::uint8_t Reversed(std::uint8_t b) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>((r << 1) | ((b >> i) & 1));
    return r;
}

// What a player's firmware does with the page: the shift from byte 0x10, the key at 0x40 less
// the shift (bits reversed back), the 176 bytes after it deciphered.
Bytes FieldFromPage(const Bytes& page) {
    const std::size_t keyAt = 0x40 - (page[0x10] & 3);
    std::array<std::uint8_t, 8> key{};
    for (int j = 0; j < 8; ++j) key[j] = Reversed(page[keyAt + j]);
    DesKeyStore store;
    DesSetKey(store, key, DesMode::Decipher);
    Bytes field(176);
    for (std::size_t i = 0; i < 176; i += 8) {
        DesBlock(store, std::span<const std::uint8_t, 8>(page.data() + keyAt + 8 + i, 8),
                 std::span<std::uint8_t, 8>(field.data() + i, 8));
    }
    return field;
}

class UpgradeKeyPage : public FlashFixture {
protected:
    std::string WriteKeyFile(std::size_t size) {
        const Bytes bytes = KeyFileBytes(size);
        testing::WriteAll(dir.File("keys.bin"), std::string(bytes.begin(), bytes.end()));
        return dir.File("keys.bin");
    }
    void RunKeyPage(const std::string& path, std::int32_t record) {
        FlashParams params = Params(path, kFlashModeUpgrade);
        params.CppmKey = record;
        RunUpgrade(params, *port, report, terminate, session, timings,
                   KeyPageSources{&random, [] { return std::int64_t{1767225600}; }});
    }
    int Erases() const { return port->CountCommands(sim::LinkCommand::Kind::ChipErase); }
    int BurstWrites() const { return port->CountCommands(sim::LinkCommand::Kind::BurstWrite); }
    int BlockReads() const {
        return port->CountCommands(sim::LinkCommand::Kind::BurstRead, "burst read 256 ");
    }
    void ExpectFlashIs(const Bytes& before) {
        EXPECT_EQ(Erases(), 0) << "no erase command";
        EXPECT_EQ(BurstWrites(), 0) << "no burst write";
        EXPECT_TRUE(Flash(0, kSstSize) == before) << "the flash is as it was";
    }

    RunTimeRandom random;
    TempDir dir;
};

TEST_F(UpgradeKeyPage, ABlankLastPageTakesThePageAndNothingElseChanges) {
    Bytes old = Pattern(kSstSize - 256);
    old.insert(old.end(), 256, 0xFF);
    UseChip(Personality("SST39SF040"), old);
    RunKeyPage(WriteKeyFile(3 * 204), 2);

    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "LOG: Start to upgrade", "LOG: Flash Type - SST(SST39SF040)",
                           "LOG:Check & Backup...", "LOG: Updating....", "LOG: begin : <time>",
                           "LOG: end : <time>", "Finished!(0000)"}));
    EXPECT_EQ(Erases(), 0);
    EXPECT_EQ(BurstWrites(), 1) << "the page alone";
    EXPECT_EQ(Flash(0, kSstSize - 256), Bytes(old.begin(), old.end() - 256));
    const Bytes page = Flash(kSstSize - 256, 256);
    EXPECT_NE(page, Bytes(256, 0xFF));
    // Record 2 of the file is its bytes 217 to 392: 0xD9, 0xDA ... then 0x00 at 251 on.
    Bytes record2(176);
    for (std::size_t i = 0; i < 176; ++i) {
        record2[i] = static_cast<std::uint8_t>(i < 34 ? 0xD9 + i : i - 34);
    }
    EXPECT_EQ(FieldFromPage(page), record2);
    ASSERT_FALSE(report.progress.empty());
    EXPECT_EQ(report.progress.front(), 0);
    EXPECT_EQ(report.progress.back(), 100);
}

TEST_F(UpgradeKeyPage, AUsedLastPageGetsTheTwoLinesAndNothingWritten) {
    const Bytes old = Pattern(kSstSize);
    UseChip(Personality("SST39SF040"), old);
    RunKeyPage(WriteKeyFile(204), 1);

    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "LOG: Start to upgrade", "LOG: Flash Type - SST(SST39SF040)",
                           "LOG:Check & Backup...",
                           "Addr 524032 alsready has data,please erase chip and try again!",
                           "erase chip:bin file=\"erase\" and press \"update\""}));
    ExpectFlashIs(old);
}

TEST_F(UpgradeKeyPage, ARecordThatCannotBeReadTouchesNothing) {
    struct Case {
        const char* what;
        std::size_t fileSize;  // 0: no file at all
        std::int32_t record;
        const char* error;
    };
    const Case cases[] = {
        {"record 2 of one record", 204, 2, "ERR: fail to read input file!"},
        {"a negative record", 3 * 204, -1, "ERR: fail to read input file!"},
        {"the file missing", 0, 1, "ERR: fail to open input file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes old = Pattern(kSstSize - 256);
        old.insert(old.end(), 256, 0xFF);
        UseChip(Personality("SST39SF040"), old);
        report.lines.clear();
        const std::string path = c.fileSize ? WriteKeyFile(c.fileSize) : dir.File("none.bin");
        RunKeyPage(path, c.record);

        EXPECT_EQ(Lines(),
                  (std::vector<std::string>{"LOG: Start to upgrade",
                                            "LOG: Flash Type - SST(SST39SF040)", c.error}));
        EXPECT_EQ(BlockReads(), 0) << "the last page is not even read";
        ExpectFlashIs(old);
    }
}

}  // namespace
}  // namespace vindle::test
