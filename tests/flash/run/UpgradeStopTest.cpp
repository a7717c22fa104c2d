// An upgrade that must stop: an image that is missing, empty, no file or too big for the chip
// leaves the flash as it was; a cancel or a lost port at any moment ends the run with one
// error line and never with the sum line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FlashFixture.h"
#include "TempDir.h"

namespace vindle::test {
namespace {

using vindle::testing::TempDir;

constexpr std::uint32_t K = 1024;

class UpgradeStop : public FlashFixture {
protected:
    void SetUp() override { UseChip(Personality("SST39SF040"), old); }

    std::string WriteImage(const Bytes& bytes, const std::string& name = "image.bin") {
        testing::WriteAll(dir.File(name), std::string(bytes.begin(), bytes.end()));
        return dir.File(name);
    }
    int BurstWrites() const { return port->CountCommands(sim::LinkCommand::Kind::BurstWrite); }
    void ExpectFlashUntouched() {
        EXPECT_EQ(port->CountCommands(sim::LinkCommand::Kind::ChipErase), 0) << "no erase";
        EXPECT_EQ(BurstWrites(), 0) << "no burst write";
        EXPECT_EQ(chip->EraseCommands(), 0u);
        EXPECT_EQ(chip->ProgrammedBytes(), 0u);
        EXPECT_TRUE(std::equal(old.begin(), old.end(), chip->Content().begin()));
    }
    void ExpectOneErrorLineAtTheEnd(const std::string& error) {
        ASSERT_FALSE(report.lines.empty());
        EXPECT_EQ(report.lines.back(), error);
        int errors = 0;
        for (const std::string& line : report.lines) {
            errors += line.rfind("ERR: ", 0) == 0;
            EXPECT_EQ(line.find("Finished"), std::string::npos) << line;
        }
        EXPECT_EQ(errors, 1);
    }
    std::vector<std::string> Head(std::initializer_list<std::string> more) const {
        std::vector<std::string> lines = {"LOG: Start to upgrade",
                                          "LOG: Flash Type - SST(SST39SF040)"};
        lines.insert(lines.end(), more);
        return lines;
    }

    const Bytes old = Pattern(512 * K);
    TempDir dir;
};

TEST_F(UpgradeStop, ImagesThatCannotBeUsedLeaveTheFlashAsItWas) {
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.File("adir").c_str(), 0700), 0);
    WriteImage({}, "empty.bin");
    Bytes beyond(512 * K + 1, 0xFF);
    beyond[512 * K] = 0x7F;
    WriteImage(beyond, "beyond.bin");
    const int sparse = open(dir.File("huge.bin").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(sparse, 0);
    ASSERT_EQ(ftruncate(sparse, 16 * K * K + 1), 0);
    close(sparse);

    struct Case {
        std::string name;
        std::string error;
    };
    const Case cases[] = {
        {"missing.bin", "ERR: fail to open input file!"},
        {"fifo", "ERR: fail to open input file!"},
        {"adir", "ERR: fail to open input file!"},
        {"empty.bin", "ERR: fail to read input file!"},
        {"beyond.bin",
         "ERR: image has data at 524288, beyond the chip's 524288 bytes; "
         "nothing erased!"},
        {"huge.bin", "ERR: image larger than the 16 MB the link can address, nothing erased!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        report = {};
        DoUpgrade(dir.File(c.name));
        EXPECT_EQ(report.lines, Head({c.error}));
        ExpectFlashUntouched();
    }
}

TEST_F(UpgradeStop, BlankBytesBeyondTheChipAreTaken) {
    Bytes fresh = Pattern(512 * K);
    std::fill(fresh.end() - 256, fresh.end(), 0xFF);  // a blank last page
    UseChip(Personality("SST39SF040"), fresh);
    Bytes image = Pattern(512 * K - 256, 0x55555);
    image.resize(512 * K + 256, 0xFF);
    DoUpgrade(WriteImage(image));
    EXPECT_EQ(report.lines.back(), "Finished!(8007)");
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 512 * K, chip->Content().begin()));
}

TEST_F(UpgradeStop, AChipNotInTheTableTakesAnyImageAsBefore) {
    UseChip(Personality("Am29F040B"), old);
    Bytes image(768 * K, 0xFF);
    image[700 * K] = 0x00;
    DoUpgrade(WriteImage(image));
    EXPECT_EQ(report.lines[1], "LOG: Flash Type - Unknown Flash Memory");
    EXPECT_EQ(report.lines[3], "LOG: Erasing....");
}

TEST_F(UpgradeStop, ANameOver255CharactersIsRefusedBeforeAnythingIsSent) {
    DoUpgrade(dir.File(std::string(300, 'x')));
    EXPECT_EQ(report.lines,
              (std::vector<std::string>{"ERR: file name longer than 255 characters!"}));
    EXPECT_EQ(port->Sends(), (std::vector<Bytes>{{}})) << "only the end-of-run flush";
}

TEST_F(UpgradeStop, UnreadableImage) {
    const std::string name = WriteImage(Pattern(1000));
    chmod(name.c_str(), 0);
    if (access(name.c_str(), R_OK) == 0) {
        GTEST_SKIP() << "running as root";
    }
    DoUpgrade(name);
    EXPECT_EQ(report.lines, Head({"ERR: fail to open input file!"}));
    ExpectFlashUntouched();
}

TEST_F(UpgradeStop, CancelDuringIdentification) {
    const std::string image = WriteImage(Pattern(4096, 0x55555));
    port->onByteTaken = [&](std::size_t) { terminate = true; };
    DoUpgrade(image);
    ExpectOneErrorLineAtTheEnd("ERR: terminate upgrade/backup flash!");
    ExpectFlashUntouched();
}

TEST_F(UpgradeStop, CancelDuringTheEraseLogsEachCallAndErasesNothing) {
    const std::string image = WriteImage(Pattern(4096, 0x55555));
    report.onLine = [&](const std::string& line) {
        if (line == "LOG: Erasing....") {
            terminate = true;
        }
    };
    DoUpgrade(image);
    EXPECT_EQ(report.lines, Head({"LOG:Check & Backup...", "LOG: Erasing....", "LOG: Erasing....",
                                  "LOG: Erasing....", "ERR: terminate upgrade/backup flash!"}));
    EXPECT_EQ(port->CountCommands(sim::LinkCommand::Kind::ChipErase), 0);
    EXPECT_EQ(chip->EraseCommands(), 0u);
}

TEST_F(UpgradeStop, CancelBeforeTheFirstBlock) {
    const std::string image = WriteImage(Pattern(4096, 0x55555));
    report.onLine = [&](const std::string& line) {
        if (line.rfind("LOG: begin : ", 0) == 0) {
            terminate = true;
        }
    };
    DoUpgrade(image);
    ExpectOneErrorLineAtTheEnd("ERR: terminate upgrade/backup flash!");
    EXPECT_EQ(report.lines[report.lines.size() - 2].rfind("LOG: begin : ", 0), 0u);
    EXPECT_EQ(BurstWrites(), 1) << "the last page alone";
    EXPECT_EQ(report.progress, std::vector<std::uint16_t>{0});
}

TEST_F(UpgradeStop, CancelBetweenBlocks) {
    const Bytes image = Pattern(4096, 0x55555);
    const std::string name = WriteImage(image);
    report.onProgress = [&](std::uint16_t) {
        if (report.progress.size() == 3) {
            terminate = true;  // after the second block
        }
    };
    DoUpgrade(name);
    ExpectOneErrorLineAtTheEnd("ERR: terminate upgrade/backup flash!");
    EXPECT_EQ(report.lines[report.lines.size() - 2].rfind("LOG: begin : ", 0), 0u);
    EXPECT_EQ(BurstWrites(), 3) << "the last page and two blocks";
    EXPECT_EQ(Flash(0, 512), Bytes(image.begin(), image.begin() + 512));
    EXPECT_EQ(Flash(512, 256), Bytes(256, 0xFF));
}

TEST_F(UpgradeStop, CancelWhileAnEchoIsAwaited) {
    const std::string name = WriteImage(Pattern(4096, 0x55555));
    report.onLine = [&](const std::string& line) {
        if (line.rfind("LOG: begin : ", 0) == 0) {
            // Block 0 answers 256 echoes and its read-back; the last echo of block 1 is lost.
            port->DropAnswer(257 + 255);
        }
    };
    port->onIdle = [&] { terminate = true; };
    DoUpgrade(name);
    const std::vector<std::string> tail = {
        "process 1",       "process 2", "process 3",
        "process 4",       "process 5", "ERR: terminate upgrade/backup flash!",
        "Fail Addr : 256", "retry 5"};
    ASSERT_GE(report.lines.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(report.lines.end() - 8, report.lines.end()), tail);
}

TEST_F(UpgradeStop, APortLostWhileProgrammingEndsWithOneLine) {
    const std::string name = WriteImage(Pattern(64 * K, 0x55555));
    report.onLine = [&](const std::string& line) {
        if (line.rfind("LOG: begin : ", 0) == 0) {
            port->onByteTaken = [&](std::size_t taken) {
                if (taken == 300 + 5000) {
                    port->Unplug();
                }
            };
        }
    };
    DoUpgrade(name);
    ExpectOneErrorLineAtTheEnd("ERR: serial port lost! (/dev/sim: read: hang-up)");
    for (const std::string& line : report.lines) {
        EXPECT_EQ(line.find("process"), std::string::npos);
    }
    EXPECT_FALSE(terminate.load());
}

TEST_F(UpgradeStop, APortLostDuringTheEraseEndsWithOneLine) {
    const std::string name = WriteImage(Pattern(4096, 0x55555));
    report.onLine = [&](const std::string& line) {
        if (line == "LOG: Erasing....") {
            port->Unplug();
        }
    };
    DoUpgrade(name);
    ExpectOneErrorLineAtTheEnd("ERR: serial port lost! (/dev/sim: read: hang-up)");
}

TEST_F(UpgradeStop, APortGoneFromTheStartNamesNoChip) {
    port->Unplug();
    DoUpgrade("identify");
    EXPECT_EQ(report.lines,
              (std::vector<std::string>{"LOG: Start to upgrade",
                                        "ERR: serial port lost! (/dev/sim: read: hang-up)"}));
}

}  // namespace
}  // namespace vindle::test
