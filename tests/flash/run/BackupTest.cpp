// Backups of the simulated flash: each name form gives the file of the flash bytes it names,
// and the sum line of those bytes.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "FlashFixture.h"
#include "TempDir.h"

namespace vindle::test {
namespace {

using vindle::testing::ReadAll;
using vindle::testing::TempDir;

constexpr std::uint32_t K = 1024;

class Backup : public FlashFixture {
protected:
    Bytes FileBytes(const std::string& name) const {
        const std::string text = ReadAll(dir.File(name));
        return Bytes(text.begin(), text.end());
    }
    // The flash from `from`, `count` bytes, wrapping at the chip's end as its address lines do.
    Bytes FlashWrapped(std::uint32_t from, std::uint32_t count) const {
        const auto content = chip->Content();
        Bytes bytes(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            bytes[i] = content[(from + i) % content.size()];
        }
        return bytes;
    }
    // The names in the test's directory, sorted.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
};

// Runs in the directory, so that a name can be as long as the run takes (255 bytes in all).
class InDirectory {
public:
    explicit InDirectory(const std::filesystem::path& dir)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

TEST_F(Backup, NamesAndRanges) {
    struct Case {
        const char* chip;
        std::string range;
        std::uint32_t from, size;
        const char* sum;
        std::uint16_t firstProgress, lastProgress;
    };
    const Case cases[] = {
        {"SST39SF040", "", 0, 512 * K, "FD00", 0, 100},
        {"unlisted", ";65536", 65536, 960 * K, "7BC0", 6, 100},
        {"SST39SF040", ";0:4096", 0, 4096, "F696", 0, 0},
        {"SST39SF040", ";100:300", 100, 256, "7FA5", 0, 0},
        {"SST39SF040", ";4096:4096", 0, 0, "0000", 0, 0},
        {"SST39SF040", ";300:100", 300, 64 * K, "80A0", 0, 12},
        {"SST39SF040", ";600000", 600000, 64 * K, "7F40", 114, 126},
        {"SST39SF040", ";0:600000", 0, 512 * K, "FD00", 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + c.range);
        const std::uint32_t chipSize = std::string(c.chip) == "unlisted" ? 1024 * K : 512 * K;
        UseChip(Personality(c.chip), Pattern(chipSize));
        report = {};
        DoBackup(dir.File("backup.bin") + c.range);
        ASSERT_FALSE(report.lines.empty());
        EXPECT_EQ(report.lines.back(), std::string("LOG: Finished!(") + c.sum + ")");
        EXPECT_EQ(FileBytes("backup.bin"), FlashWrapped(c.from, c.size));
        ASSERT_GE(report.progress.size(), 1u);
        EXPECT_EQ(report.progress.front(), 0);
        if (report.progress.size() > 1) {
            EXPECT_EQ(report.progress[1], c.firstProgress);
        }
        EXPECT_EQ(report.progress.back(), c.lastProgress);
        EXPECT_EQ(report.progress.size(), 1 + c.size / 256);
    }
}

TEST_F(Backup, LogLinesInOrder) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    DoBackup(dir.File("b.bin") + ";0:512");
    const std::vector<std::string> lines = {
        "LOG: Start to backup", "LOG: Init OK",         "LOG: Flash Type - SST(SST39SF040)",
        "LOG: Reading....",     "LOG: Finished!(FF44)",
    };
    EXPECT_EQ(report.lines, lines);
    EXPECT_EQ(report.progress, (std::vector<std::uint16_t>{0, 0, 0}));
}

TEST_F(Backup, AnUnknownChipIsReadAsOneMegabyte) {
    UseChip(Personality("Am29F040B"), Pattern(512 * K));
    DoBackup(dir.File("b.bin"));
    EXPECT_EQ(report.lines[2], "LOG: Flash Type - Unknown Flash Memory");
    EXPECT_EQ(FileBytes("b.bin").size(), 1024 * K);
}

TEST_F(Backup, CancelAfterAFewBlocksKeepsThemAsAPartFile) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    testing::WriteAll(dir.File("b.bin"), "earlier backup");
    report.onProgress = [&](std::uint16_t) {
        if (report.progress.size() == 4) {
            terminate = true;  // after the third block
        }
    };
    DoBackup(dir.File("b.bin"));
    ASSERT_GE(report.lines.size(), 2u);
    EXPECT_EQ(report.lines[report.lines.size() - 2], "ERR: terminate upgrade/backup flash!");
    EXPECT_EQ(report.lines.back(),
              "LOG: the blocks read so far (768 bytes) are kept in " + dir.File("b.bin.part"))
        << "the file left on the disk is named";
    EXPECT_EQ(ReadAll(dir.File("b.bin")), "earlier backup") << "a good backup is never replaced";
    EXPECT_EQ(FileBytes("b.bin.part"), Flash(0, 768)) << "the whole blocks read before";
}

TEST_F(Backup, CancelDuringIdentificationEndsBeforeTheFirstBlock) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    port->onByteTaken = [&](std::size_t) { terminate = true; };
    DoBackup(dir.File("b.bin"));
    EXPECT_EQ(report.lines.back(), "ERR: terminate upgrade/backup flash!");
    EXPECT_EQ(report.progress, std::vector<std::uint16_t>{0});
    EXPECT_EQ(Listing(), std::vector<std::string>{}) << "no empty file is left behind";
    for (const Bytes& send : port->Sends()) {
        EXPECT_NE(send, (Bytes{0x25, 0xFF})) << "no block was read";
    }
}

TEST_F(Backup, APortThatGoesMidRunEndsWithOneLine) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    port->onByteTaken = [&](std::size_t taken) {
        if (taken == 2000) {
            port->Unplug();
        }
    };
    DoBackup(dir.File("b.bin"));
    ASSERT_GE(report.lines.size(), 2u);
    EXPECT_EQ(report.lines[report.lines.size() - 2],
              "ERR: serial port lost! (/dev/sim: read: hang-up)");
    // The eight whole blocks read before stay, and the last line says where.
    EXPECT_EQ(report.lines.back(),
              "LOG: the blocks read so far (2048 bytes) are kept in " + dir.File("b.bin.part"));
    EXPECT_EQ(FileBytes("b.bin.part"), Flash(0, 2048));
    int errors = 0;
    for (const std::string& line : report.lines) {
        errors += line.rfind("ERR: ", 0) == 0;
        EXPECT_EQ(line.find("Finished"), std::string::npos);
    }
    EXPECT_EQ(errors, 1);
    struct stat st {};
    EXPECT_NE(stat(dir.File("b.bin").c_str(), &st), 0) << "nothing passes for a backup";
}

TEST_F(Backup, APortGoneBeforeTheRunEndsAfterIdentification) {
    UseChip(Personality("SST39SF040"));
    port->Unplug();
    DoBackup(dir.File("b.bin"));
    EXPECT_EQ(report.lines,
              (std::vector<std::string>{"LOG: Start to backup", "LOG: Init OK",
                                        "ERR: serial port lost! (/dev/sim: read: hang-up)"}));
}

TEST_F(Backup, OutputThatCannotBeAFileFailsWithCodeOneAndItsReason) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("adir").c_str(), 0700), 0);
    const std::pair<const char*, const char*> cases[] = {
        {"fifo", "ERR: fail to open output file! (not a regular file)"},
        {"adir", "ERR: fail to open output file! (Is a directory)"},
        {"adir/", "ERR: fail to open output file! (Is a directory)"},
        {"missing/b.bin", "ERR: fail to open output file! (No such file or directory)"},
    };
    for (const auto& [name, line] : cases) {
        SCOPED_TRACE(name);
        report = {};
        DoBackup(dir.File(name) + ";0:256");
        EXPECT_EQ(report.lines.back(), line);
        EXPECT_EQ(report.progress, std::vector<std::uint16_t>{0}) << "nothing read";
    }
    EXPECT_EQ(Listing(), (std::vector<std::string>{"adir", "fifo"}));
}

// Whatever stands at "<name>.part" is left as it is: the backup is made in a new file of its
// own, never through a link, and the name is replaced itself (a link there included).
TEST_F(Backup, WhatStandsAtThePartNameIsNeitherOpenedNorFollowed) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    testing::WriteAll(dir.File("other"), "another file");
    ASSERT_EQ(mkdir(dir.File("adir").c_str(), 0700), 0);
    struct Case {
        const char* what;
        std::function<void(const std::string& part)> place;
        std::function<bool(const std::string& part)> unchanged;
    };
    const auto linkTo = [&](const std::string& target) {
        return [target](const std::string& part) {
            ASSERT_EQ(symlink(target.c_str(), part.c_str()), 0);
        };
    };
    const auto stillLinkTo = [&](const std::string& target) {
        return [target](const std::string& part) {
            std::error_code error;
            return std::filesystem::is_symlink(part) &&
                   std::filesystem::read_symlink(part, error).string() == target;
        };
    };
    const Case cases[] = {
        {"a link to another file", linkTo(dir.File("other")), stillLinkTo(dir.File("other"))},
        {"a link to nowhere", linkTo(dir.File("nowhere")), stillLinkTo(dir.File("nowhere"))},
        {"a link to a directory", linkTo(dir.File("adir")), stillLinkTo(dir.File("adir"))},
        {"a FIFO", [](const std::string& part) { ASSERT_EQ(mkfifo(part.c_str(), 0600), 0); },
         [](const std::string& part) {
             struct stat st {};
             return lstat(part.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
         }},
        {"an earlier part file",
         [](const std::string& part) { testing::WriteAll(part, "left over"); },
         [](const std::string& part) { return ReadAll(part) == "left over"; }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "b" + std::to_string(n++) + ".bin";
        const std::string part = dir.File(name + ".part");
        c.place(part);
        report = {};
        DoBackup(dir.File(name) + ";0:512");
        EXPECT_EQ(report.lines.back(), "LOG: Finished!(FF44)");
        EXPECT_EQ(FileBytes(name), Flash(0, 512));
        EXPECT_TRUE(c.unchanged(part));
        struct stat st {};
        EXPECT_FALSE(lstat(dir.File(name + ".1.part").c_str(), &st) == 0)
            << "the backup's own file took the name";
    }
    EXPECT_EQ(ReadAll(dir.File("other")), "another file");
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("adir")));

    // A link at the name itself is replaced by the backup; its target stays as it was.
    ASSERT_EQ(symlink(dir.File("other").c_str(), dir.File("l.bin").c_str()), 0);
    report = {};
    DoBackup(dir.File("l.bin") + ";0:512");
    EXPECT_EQ(report.lines.back(), "LOG: Finished!(FF44)");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("l.bin")));
    EXPECT_EQ(FileBytes("l.bin"), Flash(0, 512));
    EXPECT_EQ(ReadAll(dir.File("other")), "another file");
}

// Every name that the run takes (255 bytes at most) takes a backup, however long the name of
// the file beside it would be.
TEST_F(Backup, NamesUpTo255BytesTakeABackup) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    const InDirectory here(dir.Path());
    for (const std::size_t length : {250u, 251u, 254u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        report = {};
        DoBackup(name);
        ASSERT_FALSE(report.lines.empty());
        EXPECT_EQ(report.lines.back(), "LOG: Finished!(FD00)");
        EXPECT_EQ(FileBytes(name), Flash(0, 512 * K));
        EXPECT_EQ(Listing(), std::vector<std::string>{name}) << "nothing beside it";
        std::filesystem::remove(name);
    }
}

// A name cut for the file beside it is cut between two characters, and a cancelled run names
// that file.
TEST_F(Backup, ALongNameCancelledKeepsItsBlocksUnderAShorterName) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    const InDirectory here(dir.Path());
    std::string name = "a";
    for (int i = 0; i < 127; ++i) {
        name += "\xC3\xA9";  // U+00E9 in UTF-8: 255 bytes in all
    }
    std::string kept = "a";
    for (int i = 0; i < 124; ++i) {
        kept += "\xC3\xA9";
    }
    kept += ".part";  // 254 bytes: one more character would not fit
    report.onProgress = [&](std::uint16_t) {
        if (report.progress.size() == 2) {
            terminate = true;  // after the first block
        }
    };
    DoBackup(name);
    EXPECT_EQ(report.lines.back(), "LOG: the blocks read so far (256 bytes) are kept in " + kept);
    EXPECT_EQ(Listing(), std::vector<std::string>{kept});
    EXPECT_EQ(FileBytes(kept), Flash(0, 256));
}

TEST_F(Backup, AFullDiskIsOneFailureLine) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    // A file size limit makes writes fail as a full disk does.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    DoBackup(dir.File("f.bin") + ";0:4096");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(report.lines.back(), "ERR: fail to write output file! (File too large)");
    EXPECT_EQ(report.progress, (std::vector<std::uint16_t>{0, 0, 0, 0})) << "three blocks went";
    EXPECT_EQ(Listing(), std::vector<std::string>{}) << "no file is left filling the disk";
}

TEST_F(Backup, ANameOver255CharactersIsRefusedBeforeAnythingIsSent) {
    UseChip(Personality("SST39SF040"));
    DoBackup(std::string(256, 'n'));
    EXPECT_EQ(report.lines,
              (std::vector<std::string>{"ERR: file name longer than 255 characters!"}));
    EXPECT_EQ(port->Sends(), (std::vector<Bytes>{{}})) << "only the end-of-run flush";
}

}  // namespace
}  // namespace vindle::test
