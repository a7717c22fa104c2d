/*
 * Checks a buffered log writer by its effect on disk: the tests open it on a path, write lines,
 * and compare the raw bytes of the file with the expected text. Contents are mostly read after
 * Close, destruction or a second Open, since those are the points where held lines reach the disk.
 * Failures are judged by the errno value that EInOutError carries, which OpenError collects for
 * refused opens. Several tests depend on POSIX features such as fifos, permission bits and
 * /dev/full.
 */
#include "LogFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "Exceptions.h"
#include "TempDir.h"

namespace vindle {
namespace {

using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

// Returns 0 when the open succeeds, so comparing the result with an errno constant also fails if
// no exception came. A refused open must leave the object closed, which is checked here for each
// caller.
int OpenError(const std::string& fileName, FileMode mode) {
    LogFile file;
    try {
        file.Open(fileName, mode);
    } catch (const EInOutError& e) {
        EXPECT_FALSE(file.IsOpen());
        return e.ErrorCode();
    }
    return 0;
}

TEST(LogFile, WritesLatin1LinesEndedByCrLf) {
    TempDir dir;
    LogFile file;
    file.Open(dir.File("a.log"), FileMode::Truncate);
    file.WriteLine("abc");
    file.WriteLine("");
    file.WriteLine(
        "caf\xE9 \xA1"
        "x");
    // The inner line feed passes through as a single byte; CR LF is added once per call, at the
    // end.
    file.WriteLine("one\ntwo");
    file.Close();
    EXPECT_EQ(ReadAll(dir.File("a.log")), "abc\r\n\r\ncaf\xE9 \xA1x\r\none\ntwo\r\n");
}

TEST(LogFile, HoldsLinesUntilClose) {
    TempDir dir;
    LogFile file;
    file.Open(dir.File("a.log"), FileMode::Truncate);
    file.WriteLine("first");
    // Reading while the file is still open shows the buffering: the file exists, but the seven
    // bytes of this line are not in it yet.
    EXPECT_EQ(ReadAll(dir.File("a.log")), "");
    file.Close();
    EXPECT_EQ(ReadAll(dir.File("a.log")), "first\r\n");
}

TEST(LogFile, ManyLinesArriveWholeAndInOrder) {
    TempDir dir;
    std::string expected;
    LogFile file;
    file.Open(dir.File("a.log"), FileMode::Truncate);
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "line " + std::to_string(i) + std::string(i % 97, 'x');
        file.WriteLine(line);
        expected += line + "\r\n";
    }
    file.Close();
    EXPECT_EQ(ReadAll(dir.File("a.log")), expected);
}

TEST(LogFile, AppendContinuesCreateEmpties) {
    struct Case {
        bool exists;
        bool append;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, "old\r\nnew\r\n"},
        {true, false, "new\r\n"},
        {false, true, "new\r\n"},
        {false, false, "new\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string name = dir.File("a.log");
        if (c.exists) {
            WriteAll(name, "old\r\n");
        }
        LogFile file;
        file.Open(name, c.append ? FileMode::Append : FileMode::Truncate);
        file.WriteLine("new");
        file.Close();
        EXPECT_EQ(ReadAll(name), c.expected) << "exists " << c.exists << " append " << c.append;
    }
}

TEST(LogFile, OpenFailuresCarryTheSystemError) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "sub");
    EXPECT_EQ(OpenError(dir.File("sub"), FileMode::Truncate), EISDIR);
    EXPECT_EQ(OpenError(dir.File("sub"), FileMode::Append), EISDIR);
    EXPECT_EQ(OpenError(dir.File("missing/a.log"), FileMode::Truncate), ENOENT);
    EXPECT_EQ(OpenError("", FileMode::Truncate), ENOENT);
}

TEST(LogFile, FifoIsRefusedWithoutBlocking) {
    TempDir dir;
    const std::string fifo = dir.File("pipe.log");
    // Asserted because without the fifo the open would simply create a regular file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // No reader: an ordinary open for writing would wait for one for ever.
    EXPECT_EQ(OpenError(fifo, FileMode::Truncate), ENXIO);
    EXPECT_EQ(OpenError(fifo, FileMode::Append), ENXIO);
}

TEST(LogFile, ReadOnlyDirectoryRefusesTheFile) {
    TempDir dir;
    // Permission bits do not stop a privileged user such as root, so the refusal cannot be
    // provoked there.
    if (!testing::MakeReadOnly(dir.Path())) {
        GTEST_SKIP() << "this user may write into read-only directories";
    }
    EXPECT_EQ(OpenError(dir.File("a.log"), FileMode::Truncate), EACCES);
}

TEST(LogFile, WriteFailureIsReportedNotSwallowed) {
    LogFile file;
    file.Open("/dev/full", FileMode::Truncate);
    // /dev/full accepts the open and fails writes with ENOSPC. A short line stays in the buffer,
    // so the error first appears in Close.
    file.WriteLine("short");
    try {
        file.Close();
        FAIL() << "close reported success on a full device";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOSPC);
    }
    EXPECT_FALSE(file.IsOpen());

    // The same object must be usable again after a failed Close.
    file.Open("/dev/full", FileMode::Truncate);
    bool thrown = false;
    // Up to 1000 lines of 102 bytes, enough to overflow the buffer, so the error has to come from
    // WriteLine itself.
    for (int i = 0; i < 1000 && !thrown; ++i) {
        try {
            file.WriteLine(std::string(100, 'x'));
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), ENOSPC);
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown) << "100 KB written to a full device without an error";
    // The failed write does not settle the matter: Close still reports an error.
    EXPECT_THROW(file.Close(), EInOutError);
}

TEST(LogFile, DestructorWritesOutAnOpenFile) {
    TempDir dir;
    {
        LogFile file;
        file.Open(dir.File("a.log"), FileMode::Truncate);
        file.WriteLine("kept");
    }
    EXPECT_EQ(ReadAll(dir.File("a.log")), "kept\r\n");
}

TEST(LogFile, OpeningAgainClosesTheFirstFile) {
    TempDir dir;
    LogFile file;
    file.Open(dir.File("a.log"), FileMode::Truncate);
    file.WriteLine("first");
    // No Close in between: Open itself must write out "first" to a.log before it switches files.
    file.Open(dir.File("b.log"), FileMode::Truncate);
    file.WriteLine("second");
    file.Close();
    EXPECT_EQ(ReadAll(dir.File("a.log")), "first\r\n");
    EXPECT_EQ(ReadAll(dir.File("b.log")), "second\r\n");
}

}  // namespace
}  // namespace vindle
