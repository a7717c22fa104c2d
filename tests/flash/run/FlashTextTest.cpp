// The texts of a run that do not need the player: error texts, the backup name forms, the
// time of the begin and end lines, the file name limit.

#include <gtest/gtest.h>

#include "BackupRange.h"
#include "FlashErrors.h"
#include "FlashRun.h"
#include "FlashTimeText.h"

namespace vindle {
namespace {

TEST(FlashErrors, TextsByCode) {
    const std::pair<int, const char*> texts[] = {
        {1, "fail to open output file!"},
        {2, "fail to open input file!"},
        {3, "fail to write output file!"},
        {4, "fail to read input file!"},
        {7, "fail to write flash!"},
        {8, "fail to erase flash!"},
        {9, "verify flash failed!"},
        {10, "fail to allocate memory!"},
        {11, "fail to identify the flash type!"},
        {13, "terminate upgrade/backup flash!"},
    };
    for (const auto& [code, text] : texts) {
        EXPECT_EQ(FlashErrorText(code, false), text) << code;
        EXPECT_EQ(FlashErrorText(code, true), "terminate upgrade/backup flash!") << code;
    }
    EXPECT_EQ(FlashErrors.size(), 15u);
    EXPECT_EQ(FlashErrorText(99, false), "");
}

TEST(BackupRange, NameAndRangeForms) {
    struct Case {
        const char* text;
        const char* name;
        std::optional<std::uint32_t> start, end;
    };
    const Case cases[] = {
        {"backup.bin", "backup.bin", {}, {}},
        {"backup.bin;65536", "backup.bin", 65536, {}},
        {"backup.bin;0:4096", "backup.bin", 0, 4096},
        {"backup.bin;100:300", "backup.bin", 100, 300},
        {"backup.bin;4096:4096", "backup.bin", 4096, 4096},
        {"backup.bin;300:100", "backup.bin", 300, 100},
        {"C:\\dumps\\a.bin", "C:\\dumps\\a.bin", {}, {}},
        {"C:\\dumps\\a.bin;16:32", "C:\\dumps\\a.bin", 16, 32},
        {"b.bin;:512", "b.bin", {}, 512},
        {"b.bin;", "b.bin", {}, {}},
        {"b.bin;12:", "b.bin", 12, {}},
        {"b.bin; +77xyz: \t-1", "b.bin", 77, 0xFFFFFFFFu},
        {"b.bin;abc:x", "b.bin", 0, 0},
        {"b.bin;4294967297", "b.bin", 1, {}},
        {"a;b;c:d:e", "a", 0, 0},
        {"", "", {}, {}},
        {";5", "", 5, {}},
    };
    for (const Case& c : cases) {
        const BackupRange r = ParseBackupName(c.text);
        EXPECT_EQ(r.name, c.name) << c.text;
        EXPECT_EQ(r.start, c.start) << c.text;
        EXPECT_EQ(r.end, c.end) << c.text;
    }
}

TEST(FlashTimeText, AsTheBeginLineShowsIt) {
    std::tm t{};
    t.tm_year = 103;
    t.tm_mon = 0;
    t.tm_mday = 7;
    t.tm_wday = 2;
    t.tm_hour = 14;
    t.tm_min = 3;
    t.tm_sec = 9;
    EXPECT_EQ(FlashTimeText(t), "Tue Jan 07 14:03:09 2003");
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 26;
    t.tm_wday = 6;
    t.tm_hour = 0;
    t.tm_min = 0;
    t.tm_sec = 0;
    EXPECT_EQ(FlashTimeText(t), "Sat Dec 26 00:00:00 2026");
}

TEST(FlashFileName, AtMost255Characters) {
    EXPECT_TRUE(FlashFileNameFits(std::string(255, 'a')));
    EXPECT_FALSE(FlashFileNameFits(std::string(256, 'a')));
    EXPECT_TRUE(FlashFileNameFits(""));
}

}  // namespace
}  // namespace vindle

namespace vindle {
namespace {

TEST(FlashTimings, TheProgramWaitsFiveSecondsAfterAnEraseCommand) {
    const FlashTimings timings;
    EXPECT_EQ(timings.eraseSettle, std::chrono::milliseconds(5000));
    EXPECT_EQ(timings.erasePause, std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace vindle
