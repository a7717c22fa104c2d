/*
 * Pins the exact bytes of the auto-read log at three levels: one padded field, the stop line built
 * from a RefreshList, and a whole file written through AutoReadFile. The fixture gives each test a
 * folder of its own and reads the path back through a second stream. Lines may still sit in the
 * writer's buffer, so the tests close the file before they compare, except where Clear() itself is
 * checked.
 */
#include "AutoReadFile.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RefreshList.h"

namespace vindle {
namespace {

std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

struct FieldCase {
    std::string text;
    std::string field;
};

// The 24 is a minimum width, not a limit. "8032 XDATA : 10" has 15 characters and gets 9 blanks,
// 24 characters get none, and 30 pass whole, so a field of 24 or more touches the next one.
TEST(AutoReadField, PadsToTwentyFourAndNeverCuts) {
    const FieldCase cases[] = {
        {"", Blanks(24)},
        {"5A", "5A" + Blanks(22)},
        {"8032 XDATA : 10", "8032 XDATA : 10" + Blanks(9)},
        {std::string(23, 'x'), std::string(23, 'x') + " "},
        {std::string(24, 'x'), std::string(24, 'x')},
        {std::string(30, 'x'), std::string(30, 'x')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutoReadField(c.text), c.field) << '"' << c.text << '"';
    }
}

TEST(AutoReadStopLine, RowsTheGridLacksAreEmptyFields) {
    RefreshList list;
    list.Add({true, "8032 XDATA", "10", ""});
    list.SetData(1, "3C");
    // The second argument is the last row to print, counted from 1. Rows 1 to 7 give seven fields,
    // 3C and then six blank ones, 168 characters in all; 0 gives no field.
    EXPECT_EQ(AutoReadStopLine(list, 7), "3C" + Blanks(22) + Blanks(6 * 24));
    EXPECT_EQ(AutoReadStopLine(list, 0), "");
}

class AutoReadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run side by side out of each other's
        // files. The folder is removed first in case an earlier process with the same id left one
        // behind.
        dir_ = std::filesystem::temp_directory_path() /
               ("vindle-autoread-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / kAutoReadFileName).string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Contents() const {
        // Binary mode keeps "\r\n" as two characters on every platform. A file that cannot be
        // opened reads as an empty string.
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
    std::string path_;
};

// The file's lines as the register window writes them during a run: the header at the start,
// a value line after the reply to a pass's last entry, the stop line at the end. The walk that
// decides when is the window's (its own tests check the file it leaves).
TEST_F(AutoReadFileTest, WriteThenReadOfXData) {
    RefreshList list;
    list.Add({false, "8032 XDATA", "10", "5A"});
    list.Add({true, "8032 XDATA", "11", ""});
    AutoReadFile file(path_);
    ASSERT_TRUE(file.Open());
    file.WriteHeader(list);
    // Only row 2, the read entry, changes between the passes; the 5A of the write entry is
    // repeated in each line.
    list.SetData(2, "3C");
    file.WriteValueLine(list);
    list.SetData(2, "3D");
    file.WriteValueLine(list);
    file.WriteStopLine(list, 3);  // stopped right after a pass: the blank row below the list too
    file.Close();

    const std::string header = "8032 XDATA : 10" + Blanks(9) + "8032 XDATA : 11" + Blanks(9);
    EXPECT_EQ(Contents(), "\r\n" + header + "\r\n" +                            //
                              "5A" + Blanks(22) + "3C" + Blanks(22) + "\r\n" +  //
                              "5A" + Blanks(22) + "3D" + Blanks(22) + "\r\n" +  //
                              "5A" + Blanks(22) + "3D" + Blanks(22) + Blanks(24) + "\r\n");
}

TEST_F(AutoReadFileTest, StopWhileTheFirstEntryWaitsGivesOneField) {
    RefreshList list;
    list.Add({true, "8032 XDATA", "11", ""});
    list.Add({false, "8032 XDATA", "10", "5A"});
    AutoReadFile file(path_);
    ASSERT_TRUE(file.Open());
    file.WriteHeader(list);
    // The row passed in sets the length of the stop line, not the size of the list: row 1 of two
    // entries gives one field, blank because that read has no value yet.
    file.WriteStopLine(list, 1);
    file.Close();

    const std::string header = "8032 XDATA : 11" + Blanks(9) + "8032 XDATA : 10" + Blanks(9);
    EXPECT_EQ(Contents(), "\r\n" + header + "\r\n" + Blanks(24) + "\r\n");
}

TEST_F(AutoReadFileTest, EmptyListWithFourNumbers) {
    RefreshList list;
    AutoReadFile file(path_);
    ASSERT_TRUE(file.Open());
    file.WriteHeader(list);
    // Even without entries the stop line for row 1 holds one blank field, and the header is still
    // its two line ends.
    file.WriteStopLine(list, 1);
    file.Close();
    EXPECT_EQ(Contents(), "\r\n\r\n" + Blanks(24) + "\r\n");
}

TEST_F(AutoReadFileTest, AppendsToWhatTheFileHeldAndReachesTheDiskAtClose) {
    { std::ofstream(path_, std::ios::binary) << "earlier\r\n"; }
    RefreshList list;
    list.Add({true, "SRV TYPE 0", "7", ""});
    AutoReadFile file(path_);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Open());  // already open: kept
    file.WriteHeader(list);
    file.Close();
    // Open() adds to the file instead of truncating it, so the old bytes stay in front. "SRV TYPE
    // 0 : 7" has 14 characters, hence 10 blanks.
    EXPECT_EQ(Contents(), "earlier\r\n\r\nSRV TYPE 0 : 7" + Blanks(10) + "\r\n");
}

TEST_F(AutoReadFileTest, ClearEmptiesTheFileAlsoOfBufferedLinesAndTheHandleGoesOn) {
    RefreshList list;
    list.Add({false, "8032 XDATA", "10", "5A"});
    AutoReadFile file(path_);
    ASSERT_TRUE(file.Open());
    file.WriteHeader(list);
    // The header may still be buffered here. Clear() has to drop it as well, or it would reach the
    // disk at Close() and stand before the value line.
    ASSERT_TRUE(file.Clear());
    EXPECT_EQ(Contents(), "");
    file.WriteValueLine(list);
    file.Close();
    EXPECT_EQ(Contents(), "5A" + Blanks(22) + "\r\n");
}

TEST_F(AutoReadFileTest, ClearCreatesAMissingFile) {
    AutoReadFile file(path_);
    // Clear() works without Open(): it leaves an empty file on the disk and the object closed.
    ASSERT_TRUE(file.Clear());
    EXPECT_TRUE(std::filesystem::exists(path_));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(AutoReadFileTest, AFileThatCannotBeOpenedStaysClosedAndTakesNoLines) {
    const std::string missing = (dir_ / "no-such-folder" / kAutoReadFileName).string();
    RefreshList list;
    AutoReadFile file(missing);
    // The parent folder does not exist, so the open fails. The writes and Close() that follow must
    // do nothing, and Clear() fails too, as it makes no folders.
    EXPECT_FALSE(file.Open());
    EXPECT_FALSE(file.IsOpen());
    file.WriteHeader(list);
    file.WriteValueLine(list);
    file.WriteStopLine(list, 1);
    file.Close();
    EXPECT_FALSE(file.Clear());
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace vindle
