/*
 * Checks the text form of a dump and its saving to disk. Counting builds a buffer with predictable
 * entries, MemDataText lays it out in lines of sixteen, and SaveMemData writes that text and
 * returns either nothing or the message to show. The failure cases cover paths that cannot be
 * opened as a regular file and a write that fails midway, after which the old content must still
 * be there.
 */
#include "MemDataFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "TempDir.h"

namespace vindle {
namespace {

using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

// The mask keeps the result to two digits, which with the NUL fill the three characters: 256 gives
// "00".
std::string Hex2(int value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// A dump of `length` bytes whose entry k holds the low byte of k.
DumpBuffer Counting(std::int32_t length) {
    DumpBuffer buffer;
    // The length has to be set before the loop, because a reply at or beyond the length is not
    // stored.
    buffer.SetLength(length);
    for (std::int32_t k = 0; k < length; ++k) {
        buffer.StoreReply(Hex2(k));
    }
    return buffer;
}

TEST(MemDataText, TwentyBytes) {
    // Each entry is followed by a blank and each sixteenth by CR LF as well, so the four entries
    // left over end without a line break.
    EXPECT_EQ(MemDataText(Counting(20)),
              "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n"
              "10 11 12 13 ");
}

TEST(MemDataText, SixteenBytesEndWithALineBreak) {
    EXPECT_EQ(MemDataText(Counting(16)), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n");
}

TEST(MemDataText, EntriesWithoutTextGiveTheirBlankAndEarlierDumpsShowThrough) {
    DumpBuffer buffer;
    buffer.SetLength(12);
    for (const char* text : {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"}) {
        buffer.StoreReply(text);
    }
    buffer.Restart();  // a new, shorter dump: entries 2 to 7 stay from the first one
    buffer.SetLength(12);
    buffer.StoreReply("B0");
    buffer.StoreReply("B1");
    // Eight entries have text; the other four add one blank each, which with the blank behind A7
    // makes five at the end.
    EXPECT_EQ(MemDataText(buffer), "B0 B1 A2 A3 A4 A5 A6 A7     ");
}

TEST(MemDataText, AFreshBufferIsAllBlanks) {
    DumpBuffer buffer;
    buffer.SetLength(20);
    // Entries without text still count towards the sixteen of a line, so the break comes after 16
    // blanks.
    EXPECT_EQ(MemDataText(buffer), std::string(16, ' ') + "\r\n" + std::string(4, ' '));
}

class SaveMemDataTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture object for each test, so every test gets a directory
    // of its own.
    TempDir dir_;
};

TEST_F(SaveMemDataTest, TwentyBytesByteForByte) {
    const std::string path = dir_.File("dump.mem");
    ASSERT_EQ(SaveMemData(path, Counting(20)), std::nullopt);
    EXPECT_EQ(ReadAll(path),
              "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n"
              "10 11 12 13 ");
}

TEST_F(SaveMemDataTest, A1024ByteDumpIs64Lines) {
    const std::string path = dir_.File("dump.mem");
    ASSERT_EQ(SaveMemData(path, Counting(1024)), std::nullopt);
    const std::string content = ReadAll(path);
    std::string expected;
    for (int line = 0; line < 64; ++line) {
        for (int i = 0; i < 16; ++i) {
            // The number runs on past 255 and Hex2 keeps its low byte: the last line starts at 63
            // * 16 = 1008, which is written as F0.
            expected += Hex2(line * 16 + i) + " ";
        }
        expected += "\r\n";
    }
    EXPECT_EQ(content, expected);
    // A line is 16 * 3 + 2 = 50 bytes, so 64 lines make 3200 and the last one starts at 3150.
    EXPECT_EQ(content.size(), 3200u);
    EXPECT_EQ(content.substr(0, 50), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n");
    EXPECT_EQ(content.substr(3150), "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF \r\n");
}

TEST_F(SaveMemDataTest, AnExistingFileIsReplacedWhole) {
    const std::string path = dir_.File("dump.mem");
    // The old content is much longer than the new, so anything left behind it would show.
    WriteAll(path, std::string(5000, 'x'));
    ASSERT_EQ(SaveMemData(path, Counting(4)), std::nullopt);
    EXPECT_EQ(ReadAll(path), "00 01 02 03 ");
}

TEST_F(SaveMemDataTest, ANameWithoutAnExtensionIsUsedUnchanged) {
    ASSERT_EQ(SaveMemData(dir_.File("dump"), Counting(4)), std::nullopt);
    EXPECT_EQ(ReadAll(dir_.File("dump")), "00 01 02 03 ");
}

TEST_F(SaveMemDataTest, WhatCannotBeCreatedIsReportedAndNothingIsWritten) {
    const std::string inMissing = dir_.File("missing/dump.mem");
    EXPECT_EQ(SaveMemData(inMissing, Counting(4)),
              "Can't Save File\nI/O error 2: No such file or directory (" + inMissing + ")");

    const std::string directory = dir_.File("sub");
    ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
    EXPECT_EQ(SaveMemData(directory, Counting(4)),
              "Can't Save File\nI/O error 21: Is a directory (" + directory + ")");

    // A FIFO with no reader would block a plain open for writing.
    const std::string fifo = dir_.File("fifo.mem");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(SaveMemData(fifo, Counting(4)),
              "Can't Save File\nI/O error 22: Invalid argument (" + fifo + ")");

    EXPECT_EQ(SaveMemData("/dev/null", Counting(4)),
              "Can't Save File\nI/O error 22: Invalid argument (/dev/null)");
}

TEST_F(SaveMemDataTest, AReadOnlyDirectoryIsReported) {
    const std::string path = dir_.File("ro/dump.mem");
    ASSERT_EQ(::mkdir(dir_.File("ro").c_str(), 0755), 0);
    // A superuser is not held back by the permission bits, and the save would then succeed.
    if (!testing::MakeReadOnly(dir_.File("ro"))) {
        GTEST_SKIP() << "this user can write anywhere";
    }
    EXPECT_EQ(SaveMemData(path, Counting(4)),
              "Can't Save File\nI/O error 13: Permission denied (" + path + ")");
}

// A file size limit stands in for a full disk: the write fails after the open succeeded.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Exceeding the limit raises SIGXFSZ, which by default ends the process; ignored, it lets
        // the write fail with error 27 instead.
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered, so the destructor can raise it again without special
        // rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(SaveMemDataTest, NoRoomLeavesAnExistingFileAsItWasAndCreatesNoNewOne) {
    const std::string existing = dir_.File("old.mem");
    WriteAll(existing, "11 22 33 44 ");
    const std::string fresh = dir_.File("new.mem");
    {
        // The limit holds for the whole process, so the block keeps it to the two saves; a failed
        // ASSERT inside also lifts it through the destructor. At 100 bytes it is well below the
        // 3200 that the dump needs.
        FileSizeLimit limit(100);
        const auto error = SaveMemData(existing, Counting(1024));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, "Can't Save File\nI/O error 27: File too large (" + existing + ")");
        EXPECT_TRUE(SaveMemData(fresh, Counting(1024)).has_value());
    }
    EXPECT_EQ(ReadAll(existing), "11 22 33 44 ");
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

}  // namespace
}  // namespace vindle
