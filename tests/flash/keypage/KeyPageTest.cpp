#include "KeyPage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Des.h"

namespace vindle {
namespace {

// The page positions written out as the firmware reads them.
constexpr std::size_t kShiftByte = 0x10;
constexpr std::size_t kBase = 0x40;

std::uint8_t Reversed(std::uint8_t b) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>((r << 1) | ((b >> i) & 1));
    return r;
}

// What a player's firmware does: the shift, the key (bits reversed back), the record deciphered.
std::vector<std::uint8_t> FieldFromPage(const KeyPage& page) {
    const std::size_t keyAt = kBase - (page[kShiftByte] & 3);
    std::array<std::uint8_t, 8> key{};
    for (int j = 0; j < 8; ++j) key[j] = Reversed(page[keyAt + j]);
    DesKeyStore store;
    DesSetKey(store, key, DesMode::Decipher);
    std::vector<std::uint8_t> field(176);
    for (std::size_t i = 0; i < 176; i += 8) {
        DesBlock(store, std::span<const std::uint8_t, 8>(page.data() + keyAt + 8 + i, 8),
                 std::span<std::uint8_t, 8>(field.data() + i, 8));
    }
    return field;
}

// Hands out a fixed script of values and records how it was used.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> values) : values_(std::move(values)) {}
    void Seed(std::uint32_t seed) override { seeds.push_back(seed); }
    std::uint32_t Next() override {
        ++draws;
        return draws <= values_.size() ? values_[draws - 1] : 0;
    }
    std::vector<std::uint32_t> seeds;
    std::size_t draws = 0;

private:
    std::vector<std::uint32_t> values_;
};

SecondsSource At(std::int64_t seconds) {
    return [seconds] { return seconds; };
}

// A key file whose byte k is k % 251, so every record and every offset differs.
std::vector<std::uint8_t> Fixture(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<std::uint8_t>(k % 251);
    return bytes;
}

class KeyFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("vindle-keypage-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path dir_;
};

TEST(ReverseBits, MirrorsTheBitOrder) {
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {
        {0x00, 0x00}, {0x01, 0x80}, {0x80, 0x01}, {0x02, 0x40}, {0x10, 0x08}, {0x2C, 0x34},
        {0xF0, 0x0F}, {0xA5, 0xA5}, {0x12, 0x48}, {0xFE, 0x7F}, {0xFF, 0xFF}, {0x6F, 0xF6},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ReverseBits(in), out) << int(in);
    }
}

TEST(RunTimeRandom, TheReferenceSequence) {
    RunTimeRandom random;
    random.Seed(1);
    EXPECT_EQ(random.Next(), 16838U);
    EXPECT_EQ(random.Next(), 5758U);
    EXPECT_EQ(random.Next(), 10113U);
    EXPECT_EQ(random.Next(), 17515U);
    random.Seed(1);
    EXPECT_EQ(random.Next(), 16838U);
}

TEST(RunTimeRandom, EachObjectHasItsOwnState) {
    RunTimeRandom a;
    RunTimeRandom b;
    a.Seed(1);
    b.Seed(1);
    EXPECT_EQ(a.Next(), 16838U);
    EXPECT_EQ(a.Next(), 5758U);
    EXPECT_EQ(b.Next(), 16838U);
}

// The draws in order: key bytes with redraws, then the page bytes; every value modulo 255.
TEST(BuildKeyPage, LayoutFromAScriptedSource) {
    std::vector<std::uint32_t> script = {
        510,   // 0x00
        255,   // 0x00 again: redrawn
        766,   // 0x01
        0x80,  //
        0x2C,  //
        299,   // 0x2C again: redrawn
        0x3A, 0x4D, 0x5E, 0x6F,
    };
    // page byte i draws (7i + 3) % 255, with a multiple of 255 added
    for (std::uint32_t i = 0; i < 256; ++i) script.push_back(7 * i + 3 + 255 * (i % 4));
    ScriptedRandom random(script);
    KeyRecordField field{};
    for (std::size_t i = 0; i < field.size(); ++i) field[i] = static_cast<std::uint8_t>(i);

    const KeyPage page = BuildKeyPage(field, random, At(1767225600));

    EXPECT_EQ(random.seeds, std::vector<std::uint32_t>{1767225600U});
    EXPECT_EQ(random.draws, 10U + 256U);
    // shift byte 0x73: s = 3, key run 0x3D..0x44, record run 0x45..0xF4
    EXPECT_EQ(page[0x10], 0x73);
    const std::vector<std::uint8_t> keyRun(page.begin() + 0x3D, page.begin() + 0x45);
    EXPECT_EQ(keyRun, (std::vector<std::uint8_t>{0x00, 0x80, 0x01, 0x34, 0x5C, 0xB2, 0x7A, 0xF6}));
    // DES of 0001020304050607 and A8A9AAABACADAEAF under 0001802C3A4D5E6F
    const std::vector<std::uint8_t> first(page.begin() + 0x45, page.begin() + 0x4D);
    EXPECT_EQ(first, (std::vector<std::uint8_t>{0x47, 0x98, 0xA4, 0x93, 0xEE, 0xAE, 0x2A, 0x31}));
    const std::vector<std::uint8_t> last(page.begin() + 0xED, page.begin() + 0xF5);
    EXPECT_EQ(last, (std::vector<std::uint8_t>{0x7C, 0x5E, 0xAD, 0x94, 0x56, 0x6F, 0xE0, 0xD5}));
    // random bytes stay where nothing else goes
    EXPECT_EQ(page[0x00], 0x03);
    EXPECT_EQ(page[0x0F], 0x6C);
    EXPECT_EQ(page[0x3C], 0xA8);
    EXPECT_EQ(page[0xF5], 0xBC);
    EXPECT_EQ(page[0xFF], 0x03);
}

// 1E E0 1F E1 0E F0 0F F1 are eight different bytes but a semi-weak key: its last byte is drawn
// again.
TEST(BuildKeyPage, NoWeakKeyIsDrawn) {
    std::vector<std::uint32_t> script = {0x1E, 0xE0, 0x1F, 0xE1, 0x0E,
                                         0xF0, 0x0F, 0xF1, 0xF0, 0x42};
    for (int i = 0; i < 256; ++i) script.push_back(0);  // shift 0
    ScriptedRandom random(script);
    const KeyPage page = BuildKeyPage(KeyRecordField{}, random, At(1));
    EXPECT_EQ(random.draws, 10U + 256U);
    const std::vector<std::uint8_t> keyRun(page.begin() + 0x40, page.begin() + 0x48);
    // reversed 1E E0 1F E1 0E F0 0F 42 (F0 repeats byte 5)
    EXPECT_EQ(keyRun, (std::vector<std::uint8_t>{0x78, 0x07, 0xF8, 0x87, 0x70, 0x0F, 0xF0, 0x42}));
}

TEST(BuildKeyPage, SeedIsTheSecondsModulo32Bits) {
    ScriptedRandom random({1, 2, 3, 4, 5, 6, 7, 8});
    BuildKeyPage(KeyRecordField{}, random, At(0x100000005LL));
    EXPECT_EQ(random.seeds, std::vector<std::uint32_t>{5U});
}

TEST_F(KeyFileTest, DecipheringTheRecordRunGivesTheRecordField) {
    const auto bytes = Fixture(3 * 204);
    const std::string path = Write("keys.bin", bytes);
    // Record n's field is file bytes 204n - 191 to 204n - 16.
    const std::pair<int, std::size_t> records[] = {{1, 13}, {2, 217}, {3, 421}};
    for (const auto& [record, from] : records) {
        for (std::int64_t second = 1767225600; second < 1767225600 + 40; ++second) {
            RunTimeRandom random;
            const KeyPageBuild build = BuildKeyPageFromFile(path, record, random, At(second));
            ASSERT_EQ(build.error, KeyPageError::None);
            ASSERT_TRUE(build.page.has_value());
            const std::vector<std::uint8_t> expected(bytes.begin() + from,
                                                     bytes.begin() + from + 176);
            EXPECT_EQ(FieldFromPage(*build.page), expected) << record << " at " << second;
        }
    }
    // spot checks of the fixture itself: record 2 runs from 0xD9 to 0x8D
    EXPECT_EQ(bytes[217], 0xD9);
    EXPECT_EQ(bytes[392], 0x8D);
}

TEST_F(KeyFileTest, NoByteOutsideTheRecordRunIsFF) {
    // an all-0xFF record: its run is all the more likely to hold 0xFF bytes
    const std::string path = Write("ff.bin", std::vector<std::uint8_t>(204, 0xFF));
    int shifts[4] = {};
    for (std::int64_t second = 0; second < 400; ++second) {
        RunTimeRandom random;
        const KeyPageBuild build = BuildKeyPageFromFile(path, 1, random, At(second));
        ASSERT_TRUE(build.page.has_value());
        const KeyPage& page = *build.page;
        const std::size_t s = page[kShiftByte] & 3;
        ++shifts[s];
        for (std::size_t i = 0; i < 256; ++i) {
            const bool inRecordRun = i >= kBase - s + 8 && i < kBase - s + 8 + 176;
            if (!inRecordRun) {
                EXPECT_NE(page[i], 0xFF) << "position " << i << " at " << second;
            }
        }
    }
    for (int s = 0; s < 4; ++s) EXPECT_GT(shifts[s], 0) << "shift " << s;
}

TEST_F(KeyFileTest, PagesOfTheSameSecondAreEqualOthersDiffer) {
    const std::string path = Write("keys.bin", Fixture(3 * 204));
    RunTimeRandom first;
    RunTimeRandom second;
    const auto a = BuildKeyPageFromFile(path, 2, first, At(1767225600));
    const auto b = BuildKeyPageFromFile(path, 2, second, At(1767225600));
    const auto c = BuildKeyPageFromFile(path, 2, first, At(1767225601));
    ASSERT_TRUE(a.page && b.page && c.page);
    EXPECT_EQ(*a.page, *b.page);
    EXPECT_NE(*a.page, *c.page);
    // the one generator, seeded again, gives the first page again
    const auto d = BuildKeyPageFromFile(path, 2, first, At(1767225600));
    ASSERT_TRUE(d.page);
    EXPECT_EQ(*a.page, *d.page);
}

struct RecordCase {
    const char* name;
    std::size_t fileSize;
    int record;
    KeyPageError error;
};

TEST_F(KeyFileTest, RecordsTheFileDoesNotHoldFailWithCode4AndBuildNothing) {
    const RecordCase cases[] = {
        {"record 2 of a 204-byte file", 204, 2, KeyPageError::ReadFailed},
        {"record 1 of 189 bytes is enough", 189, 1, KeyPageError::None},
        {"record 1 of 188 bytes", 188, 1, KeyPageError::ReadFailed},
        {"record 2 of 393 bytes is enough", 393, 2, KeyPageError::None},
        {"record 2 of 392 bytes", 392, 2, KeyPageError::ReadFailed},
        {"record 3 of three records", 612, 3, KeyPageError::None},
        {"record 4 of three records", 612, 4, KeyPageError::ReadFailed},
        {"an empty file", 0, 1, KeyPageError::ReadFailed},
        {"record -1", 612, -1, KeyPageError::ReadFailed},
        {"the lowest record number", 612, INT_MIN, KeyPageError::ReadFailed},
        {"record 0", 612, 0, KeyPageError::ReadFailed},
        {"the highest record number", 612, INT_MAX, KeyPageError::ReadFailed},
    };
    for (const auto& c : cases) {
        const auto bytes = Fixture(c.fileSize);
        const std::string path = Write("keys.bin", bytes);
        EXPECT_EQ(static_cast<int>(KeyPageError::ReadFailed), 4);

        ScriptedRandom fromFile({1, 2, 3, 4, 5, 6, 7, 8});
        const auto built = BuildKeyPageFromFile(path, c.record, fromFile, At(5));
        EXPECT_EQ(built.error, c.error) << c.name;
        EXPECT_EQ(built.page.has_value(), c.error == KeyPageError::None) << c.name;

        ScriptedRandom fromBytes({1, 2, 3, 4, 5, 6, 7, 8});
        const auto same = BuildKeyPageFromBytes(bytes, c.record, fromBytes, At(5));
        EXPECT_EQ(same.error, c.error) << c.name;
        EXPECT_EQ(same.page.has_value(), c.error == KeyPageError::None) << c.name;

        if (c.error != KeyPageError::None) {
            // nothing was drawn: no page was begun
            EXPECT_TRUE(fromFile.seeds.empty()) << c.name;
            EXPECT_EQ(fromFile.draws, 0U) << c.name;
            EXPECT_TRUE(fromBytes.seeds.empty()) << c.name;
        }
    }
}

TEST_F(KeyFileTest, RecordReaderTakesTheFieldOnly) {
    const auto bytes = Fixture(3 * 204);
    const std::string path = Write("keys.bin", bytes);
    const KeyRecordRead read = ReadKeyRecord(path, 2);
    ASSERT_EQ(read.error, KeyPageError::None);
    ASSERT_TRUE(read.field);
    EXPECT_EQ((*read.field)[0], 0xD9);    // file byte 217
    EXPECT_EQ((*read.field)[175], 0x8D);  // file byte 392
    const KeyRecordRead same = KeyRecordFromBytes(bytes, 2);
    ASSERT_TRUE(same.field);
    EXPECT_EQ(*same.field, *read.field);
}

TEST_F(KeyFileTest, WhatCannotBeOpenedAsAFileFailsWithCode2) {
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string unreadable = Write("locked.bin", Fixture(204));
    ::chmod(unreadable.c_str(), 0);
    const bool rootReadsAnyway = ::access(unreadable.c_str(), R_OK) == 0;

    const std::pair<const char*, std::string> cases[] = {
        {"missing", (dir_ / "missing.bin").string()},
        {"a directory", dir_.string()},
        {"a FIFO with no writer, without waiting", fifo},
        {"a character device", "/dev/null"},
        {"an empty name", ""},
    };
    for (const auto& [name, path] : cases) {
        EXPECT_EQ(ReadKeyRecord(path, 1).error, KeyPageError::OpenFailed) << name;
        EXPECT_EQ(BuildKeyPageFromFile(path, 1).error, KeyPageError::OpenFailed) << name;
    }
    if (!rootReadsAnyway) {
        EXPECT_EQ(ReadKeyRecord(unreadable, 1).error, KeyPageError::OpenFailed);
    }
    EXPECT_EQ(static_cast<int>(KeyPageError::OpenFailed), 2);
}

TEST_F(KeyFileTest, ANegativeRecordFailsBeforeTheFileIsLookedAt) {
    EXPECT_EQ(ReadKeyRecord((dir_ / "missing.bin").string(), -3).error, KeyPageError::ReadFailed);
}

}  // namespace
}  // namespace vindle
