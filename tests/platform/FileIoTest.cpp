// Files: one error policy, and no file kind that could block the user-interface thread.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Exceptions.h"
#include "FileIo.h"
#include "TempDir.h"

namespace vindle {
namespace {

using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

// The error a failing call throws: its code and its text.
template <class Call>
std::pair<int, std::string> FailureOf(Call call) {
    // Only EInOutError is turned into a pair; another exception type leaves this function and
    // fails the test. A call that succeeds gives code 0, which matches none of the expected
    // errors.
    try {
        call();
    } catch (const EInOutError& e) {
        return {e.ErrorCode(), e.what()};
    }
    return {0, "no failure"};
}

TEST(FileIo, RefusesWhatIsNoRegularFileWithoutBlocking) {
    TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO without a writer would block an ordinary open for reading; without a reader, one
    // for writing.
    EXPECT_EQ(FailureOf([&] { FileHandle::Open(fifo, FileMode::Read); }).first, EINVAL);
    // A non-blocking open for writing fails with ENXIO by itself when a FIFO has no reader. For
    // reading such an open succeeds, so there the refusal depends on a check of the file kind and
    // gives EINVAL.
    EXPECT_EQ(FailureOf([&] { FileHandle::Open(fifo, FileMode::Append); }).first, ENXIO);
    EXPECT_EQ(FailureOf([&] { ReadFileBytes(fifo); }).first, EINVAL);

    const std::string folder = dir.Path().string();
    EXPECT_EQ(FailureOf([&] { FileHandle::Open(folder, FileMode::Read); }),
              (std::pair<int, std::string>{21, "I/O error 21: Is a directory (" + folder + ")"}));
    // This device opens without blocking but never reaches an end, so a read of the whole file
    // would not finish.
    EXPECT_EQ(FailureOf([&] { FileHandle::Open("/dev/zero", FileMode::Read); }).first, EINVAL);
}

TEST(FileIo, MissingFileNamesTheFileAndTheError) {
    TempDir dir;
    const std::string name = dir.File("missing.map");
    EXPECT_EQ(
        FailureOf([&] { ReadFileBytes(name); }),
        (std::pair<int, std::string>{2, "I/O error 2: No such file or directory (" + name + ")"}));
}

TEST(FileIo, TruncateEmptiesAndAppendAddsAtTheEnd) {
    TempDir dir;
    const std::string name = dir.File("log.txt");
    WriteAll(name, "old content");
    {
        FileHandle file = FileHandle::Open(name, FileMode::Truncate);
        EXPECT_EQ(file.WriteSome("ab", 2), 2u);
        file.Close();
    }
    {
        // Unlike the handle before it, this one is never closed by hand; it ends with the block,
        // before the file is read back.
        FileHandle file = FileHandle::Open(name, FileMode::Append);
        EXPECT_EQ(file.WriteSome("cd", 2), 2u);
    }
    EXPECT_EQ(ReadAll(name), "abcd");
    EXPECT_EQ(ReadFileBytes(name), "abcd");
    const std::string created = dir.File("new.txt");
    // Append also creates a file that does not exist yet, and leaves it empty when nothing is
    // written.
    FileHandle::Open(created, FileMode::Append).Close();
    EXPECT_EQ(ReadAll(created), "");
}

TEST(FileIo, ReadFileBytesKeepsBinaryAndRefusesTooMuch) {
    TempDir dir;
    const std::string name = dir.File("image.bin");
    // The length 5 has to be given because the first byte is zero; without it the string would be
    // built empty.
    WriteAll(name, std::string("\x00\xFF\r\n\x1A", 5));
    EXPECT_EQ(ReadFileBytes(name), std::string("\x00\xFF\r\n\x1A", 5));
    // The limit is inclusive: five bytes pass with a limit of 5 and fail with a limit of 4.
    EXPECT_EQ(ReadFileBytes(name, 5).size(), 5u);
    EXPECT_EQ(FailureOf([&] { ReadFileBytes(name, 4); }).first, EFBIG);
}

TEST(FileIo, FullDeviceFailsTheWriteNotTheOpen) {
    // This device accepts an open and fails each write with ENOSPC, so the error has to come from
    // WriteSome.
    FileHandle file = FileHandle::Open("/dev/full", FileMode::Truncate);
    EXPECT_EQ(
        FailureOf([&] { file.WriteSome("x", 1); }),
        (std::pair<int, std::string>{28, "I/O error 28: No space left on device (/dev/full)"}));
}

TEST(FileIo, ReplaceFileContentKeepsTheFileItselfAndRefusesAllElse) {
    TempDir dir;
    const std::string name = dir.File("dump.mem");
    // The old content is much longer than the new six bytes, so a replacement that did not shorten
    // the file would leave a tail of x.
    WriteAll(name, std::string(300, 'x'));
    ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
    // A second hard link tells rewriting in place from renaming a new file over the old name:
    // after a rename this link would still show the old content.
    const std::string link = dir.File("second-name.mem");
    ASSERT_EQ(::link(name.c_str(), link.c_str()), 0);
    ReplaceFileContent(name, "12 34 ");
    EXPECT_EQ(ReadAll(name), "12 34 ");
    EXPECT_EQ(ReadAll(link), "12 34 ");  // the same file, not a new one under the old name
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ReplaceFileContent(name, "");
    EXPECT_EQ(ReadAll(name), "");

    ReplaceFileContent(dir.File("new.mem"), "AB ");
    EXPECT_EQ(ReadAll(dir.File("new.mem")), "AB ");

    const std::string fifo = dir.File("pipe.mem");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(FailureOf([&] { ReplaceFileContent(fifo, "x"); }),
              (std::pair<int, std::string>{22, "I/O error 22: Invalid argument (" + fifo + ")"}));
    // A write to this device would succeed and lose the data, so it is refused by kind.
    EXPECT_EQ(FailureOf([&] { ReplaceFileContent("/dev/null", "x"); }).first, EINVAL);
    EXPECT_EQ(FailureOf([&] { ReplaceFileContent(dir.Path().string(), "x"); }).first, EISDIR);
    // A missing file is created, as above, but a missing folder is not.
    EXPECT_EQ(FailureOf([&] { ReplaceFileContent(dir.File("no/such.mem"), "x"); }).first, ENOENT);
}

}  // namespace
}  // namespace vindle
