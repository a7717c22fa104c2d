// Backups of the simulated flash: each name form gives the file of the flash bytes it names,
// and the sum line of those bytes.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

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
    TempDir dir;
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
    EXPECT_EQ(report.lines.back(), "ERR: terminate upgrade/backup flash!");
    EXPECT_EQ(ReadAll(dir.File("b.bin")), "earlier backup") << "a good backup is never replaced";
    EXPECT_EQ(FileBytes("b.bin.part"), Flash(0, 768)) << "the whole blocks read before";
}

TEST_F(Backup, CancelDuringIdentificationEndsBeforeTheFirstBlock) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    port->onByteTaken = [&](std::size_t) { terminate = true; };
    DoBackup(dir.File("b.bin"));
    EXPECT_EQ(report.lines.back(), "ERR: terminate upgrade/backup flash!");
    EXPECT_EQ(report.progress, std::vector<std::uint16_t>{0});
    struct stat st {};
    EXPECT_EQ(stat(dir.File("b.bin.part").c_str(), &st), 0) << "the file is created";
    EXPECT_EQ(st.st_size, 0);
    EXPECT_NE(stat(dir.File("b.bin").c_str(), &st), 0);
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
    EXPECT_EQ(report.lines.back(), "ERR: serial port lost! (/dev/sim: read: hang-up)");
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

TEST_F(Backup, OutputThatCannotBeAFileFailsWithCodeOne) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("adir").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(dir.File("p.bin.part").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/null", dir.File("d.bin.part").c_str()), 0);
    for (const std::string name : {"fifo", "adir", "p.bin", "d.bin", "missing/b.bin"}) {
        SCOPED_TRACE(name);
        report = {};
        DoBackup(dir.File(name) + ";0:256");
        EXPECT_EQ(report.lines.back(), "ERR: fail to open output file!");
        EXPECT_EQ(report.progress, std::vector<std::uint16_t>{0}) << "nothing read";
    }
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
    EXPECT_EQ(report.lines.back(), "ERR: fail to write output file!");
    EXPECT_EQ(report.progress, (std::vector<std::uint16_t>{0, 0, 0, 0})) << "three blocks went";
    struct stat st {};
    EXPECT_NE(stat(dir.File("f.bin").c_str(), &st), 0);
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
