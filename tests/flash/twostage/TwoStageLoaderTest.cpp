// The first stage of the two-stage upgrade against the simulated chips: identification by the
// three command-address sets, the special names, the key page, the loader landing in the first
// 64 KB with the last page kept, the checks made before anything is erased, cancel and a lost
// port.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Des.h"
#include "LoaderBanks.h"
#include "TwoStageFixture.h"

namespace vindle::test {
namespace {

constexpr std::uint32_t K = 1024;

// A chip of the tests' own that answers only the set 0AAA/0555, with either bus set-up.
sim::FlashPersonality SetZeroPart() {
    return {"set0 part",
            2 * K * K,
            {0x01, 0x01, 0x49, 0x49},
            0xAAA,
            0x555,
            0xFFF,
            sim::BusSetupNeed::Either,
            {2, 20},
            {4, 0},
            sim::FlashFault::None,
            "test part"};
}
// ... and one that answers only AAAA/5555.
sim::FlashPersonality SetTwoPart() {
    return {"set2 part",
            2 * K * K,
            {0xC2, 0xC2, 0xC4, 0xC4},
            0xAAAA,
            0x5555,
            0xFFFF,
            sim::BusSetupNeed::Either,
            {2, 20},
            {4, 0},
            sim::FlashFault::None,
            "test part"};
}

// A chip that never sees the erase command: its last cycle arrives as a reset.
class EraseNeverArrives final : public FlashBusFilter {
public:
    using FlashBusFilter::FlashBusFilter;
    void Write(std::uint32_t address, std::uint8_t value) override {
        inner_.Write(address, value == 0x10 ? 0xF0 : value);
    }
};

class TwoStageLoader : public TwoStageFixture {
protected:
    void UseEraseNeverArrives(const Bytes& content) {
        UseChip(Personality("SST39SF040"), content);
        UseFilter<EraseNeverArrives>();
        loader = std::make_unique<ScriptedLoaderPort>(*port);
    }
};

TEST_F(TwoStageLoader, IdentificationByEachCommandSet) {
    struct Case {
        sim::FlashPersonality part;
        std::vector<std::string> idLines;
        std::string type;
        std::uint8_t set;  // byte 1 of the head frame
        std::uint8_t busSetup;
    };
    const Case cases[] = {
        {Personality("SST39SF040"), {"bManuId=191,bDevId=183"}, "SST(SST39SF040)", 1, 2},
        {SetZeroPart(),
         {"bManuId=255,bDevId=255", "bManuId=1,bDevId=73"},
         "AMD(AM29LV160M/B/DB)",
         0,
         2},
        {SetTwoPart(),
         {"bManuId=255,bDevId=255", "bManuId=255,bDevId=255", "bManuId=194,bDevId=196"},
         "MXIC(MX29LV160/1(A)T)",
         2,
         2},
        // Silent on the narrow bus: the three sets again with the wide set-up.
        {Personality("Am29LV160DB"),
         {"bManuId=255,bDevId=255", "bManuId=255,bDevId=255", "bManuId=255,bDevId=255",
          "bManuId=255,bDevId=255", "bManuId=1,bDevId=73"},
         "AMD(AM29LV160M/B/DB)",
         0,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part.name));
        UseChip(c.part);
        Run(WriteFile(Pattern(300)));
        std::vector<std::string> head = {"LOG: Start to upgrade", "Init: OK"};
        head.insert(head.end(), c.idLines.begin(), c.idLines.end());
        head.push_back("LOG: Flash Type - " + c.type);
        const auto lines = Lines();
        ASSERT_GE(lines.size(), head.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
        ASSERT_EQ(loader->head.size(), 6u);
        EXPECT_EQ(loader->head[1], c.set);
        EXPECT_EQ(Register(0x20), c.busSetup);
        EXPECT_EQ(lines.back(), "7264Finish");
    }
}

TEST_F(TwoStageLoader, NoSetFindsAListedChip) {
    UseChip(Personality("unlisted"));
    Run(WriteFile(Pattern(300)));
    // The first set leaves the chip showing its ids: no read-mode command between the sets.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"LOG: Start to upgrade", "Init: OK",
                                                 "bManuId=60,bDevId=90", "bManuId=60,bDevId=0",
                                                 "bManuId=60,bDevId=0", "bManuId=60,bDevId=90",
                                                 "bManuId=60,bDevId=0", "bManuId=60,bDevId=0",
                                                 "ERR: fail to identify the flash type!"}));
    EXPECT_EQ(session.FlashChipIndex, 0) << "keeps its value";
    EXPECT_TRUE(report.restartTexts.empty());
}

TEST_F(TwoStageLoader, IdentifyInCapitalsOnlyIdentifies) {
    const Bytes old = Pattern(512 * K);
    UseChip(Personality("SST39SF040"), old);
    Run("IDENTIFY");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"LOG: Start to upgrade", "Init: OK",
                                                 "bManuId=191,bDevId=183",
                                                 "LOG: Flash Type - SST(SST39SF040)"}));
    EXPECT_TRUE(report.progress.empty());
    EXPECT_TRUE(report.restartTexts.empty());
    EXPECT_EQ(report.linkResets, 0);
    EXPECT_EQ(Flash(0, 512 * K), old);
    EXPECT_EQ(session.FlashChipIndex, 9);
}

TEST_F(TwoStageLoader, EraseErasesTheWholeChipAndEnds) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    Run("Erase");
    EXPECT_EQ(LinesAfter("LOG: Flash Type - SST(SST39SF040)"),
              (std::vector<std::string>{"LOG: Erasing....", "LOG: Erase chip finished"}));
    EXPECT_TRUE(Erased(0, 512 * K)) << "the last page too";
    EXPECT_TRUE(report.progress.empty());
    EXPECT_TRUE(report.restartTexts.empty());
    // By bus cycles: the chip's own erase command is never used.
    EXPECT_EQ(port->CountCommands(sim::LinkCommand::Kind::ChipErase), 0);
}

TEST_F(TwoStageLoader, EraseThatNeverCompletes) {
    Bytes old = Pattern(512 * K);
    old[0] = 0x00;  // DQ7 of address 0 stays clear
    UseEraseNeverArrives(old);
    Run("erase");
    EXPECT_EQ(LinesAfter("LOG: Flash Type - SST(SST39SF040)"),
              (std::vector<std::string>{"LOG: Erasing....", "ERR: fail to erase flash!"}));

    UseEraseNeverArrives(old);
    Run(WriteFile(Pattern(300)));
    EXPECT_EQ(LinesAfter("LOG: Flash Type - SST(SST39SF040)"),
              (std::vector<std::string>{"LOG:Check & Backup...", "LOG: Erasing....",
                                        "ERR: fail to erase flash!"}));
    EXPECT_EQ(Flash(0, 512 * K), old);
    EXPECT_TRUE(report.restartTexts.empty());
}

TEST_F(TwoStageLoader, TheLoaderLandsInTheFirst64KAndTheLastPageIsKept) {
    const Bytes old = Pattern(512 * K, 0x777);
    UseChip(Personality("SST39SF040"), old);
    loaderImage = PlaceholderLoader(40000);  // across the two banks
    Run(WriteFile(Pattern(300)));

    EXPECT_EQ(Flash(0, 40000), loaderImage);
    EXPECT_EQ(Flash(0x1000, 256), Bytes(256, 0xFF)) << "the blank block stays erased";
    EXPECT_TRUE(Erased(40000, 0x10000 - 40000)) << "the rest of the region";
    EXPECT_TRUE(Erased(0x10000, 0x7FF00 - 0x10000)) << "the rest of the chip";
    EXPECT_EQ(Flash(0x7FF00, 256), Bytes(old.end() - 256, old.end())) << "the last page";
    EXPECT_EQ(Bytes(session.LastPage.begin(), session.LastPage.end()),
              Bytes(old.end() - 256, old.end()));
    // Every byte by single write cycles: no burst and no chip erase command.
    EXPECT_EQ(port->CountCommands(sim::LinkCommand::Kind::BurstWrite), 0);
    EXPECT_EQ(port->CountCommands(sim::LinkCommand::Kind::ChipErase), 0);
    EXPECT_EQ(LinesAfter("LOG: Flash Type - SST(SST39SF040)").front(), "LOG:Check & Backup...");
}

TEST_F(TwoStageLoader, Stage1LinesSumAndProgress) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    // Block 0 holds 0..255, block 1 holds 0..43 and 212 bytes of 0xFF; the rest is blank.
    loaderImage.resize(300);
    for (std::size_t i = 0; i < 300; ++i) {
        loaderImage[i] = static_cast<std::uint8_t>(i);
    }
    report.onAskRestart = [] {};  // the player is not restarted: stop at the greeting
    report.onResetLink = [this] { terminate = true; };
    Run(WriteFile(Pattern(300)));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "LOG: Start to upgrade", "Init: OK", "bManuId=191,bDevId=183",
                           "LOG: Flash Type - SST(SST39SF040)", "LOG:Check & Backup...",
                           "LOG: Erasing....", "LOG:Restore...", "LOG: Updating....",
                           "LOG: begin : <time>", "LOG: end : <time>", "Finished!(565E)"}));
    ASSERT_EQ(report.progress.size(), 258u);
    EXPECT_EQ(report.progress[0], 0);
    EXPECT_EQ(report.progress[1], 0) << "256 * 100 / 65536";
    EXPECT_EQ(report.progress[128], 50);
    EXPECT_EQ(report.progress[255], 99);
    EXPECT_EQ(report.progress[256], 100);
    EXPECT_EQ(report.progress[257], 100);
    EXPECT_EQ(
        report.restartTexts,
        (std::vector<std::string>{"Please restart your DVD PLAYER and press OK to continue"}));
    EXPECT_EQ(report.linkResets, 1);
}

TEST_F(TwoStageLoader, LoadLoaderImageForAnySizeUpTo64K) {
    for (std::size_t size : {1u, 32768u, 32769u, 62599u, 65536u}) {
        SCOPED_TRACE(size);
        const Bytes image = Pattern(size, 0x99);
        HeldImage held;
        ASSERT_TRUE(LoadLoaderImage(image, held));
        EXPECT_EQ(held.Size(), size);
        const auto bytes = held.Bytes(0, 65536);
        const Bytes region(bytes.begin(), bytes.end());
        ASSERT_EQ(region.size(), 65536u);
        EXPECT_TRUE(held.Bytes(0, 65537).empty()) << "one region, no more";
        EXPECT_EQ(Bytes(region.begin(), region.begin() + static_cast<long>(size)), image);
        EXPECT_EQ(Bytes(region.begin() + static_cast<long>(size), region.end()),
                  Bytes(65536 - size, 0xFF));
    }
    HeldImage held;
    EXPECT_FALSE(LoadLoaderImage(Bytes(65537, 0), held));
    EXPECT_FALSE(LoadLoaderImage(Bytes(), held));
}

TEST_F(TwoStageLoader, The64KLoaderFillsTheRegion) {
    UseChip(Personality("Am29F010"));
    // Data only in the first and the last block keeps the run short.
    loaderImage = Bytes(65536, 0xFF);
    const Bytes ends = Pattern(512, 0x5150);
    std::copy(ends.begin(), ends.begin() + 256, loaderImage.begin());
    std::copy(ends.begin() + 256, ends.end(), loaderImage.end() - 256);
    Run(WriteFile(Pattern(300)));
    EXPECT_EQ(Flash(0, 65536), loaderImage);
    EXPECT_EQ(Lines().back(), "7264Finish");
}

// ---- Checks before anything is touched ---------------------------------------------------

TEST_F(TwoStageLoader, AnUnusableImageIsRefusedBeforeStage1) {
    struct Case {
        const char* what;
        std::string name;
        const char* line;
    };
    ::mkdir(dir.File("folder").c_str(), 0755);
    ::mkfifo(dir.File("fifo").c_str(), 0644);
    const Case cases[] = {
        {"missing", dir.File("missing.bin"), "ERR: fail to open input file!"},
        {"directory", dir.File("folder"), "ERR: fail to open input file!"},
        {"fifo", dir.File("fifo"), "ERR: fail to open input file!"},
        {"empty", WriteFile({}, "empty.bin"), "ERR: fail to read input file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes old = Pattern(512 * K);
        UseChip(Personality("SST39SF040"), old);
        Run(c.name);
        EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
        EXPECT_TRUE(port->Wire().empty()) << "nothing sent to the player";
        EXPECT_EQ(Flash(0, 512 * K), old);
        EXPECT_TRUE(report.restartTexts.empty());
    }
}

TEST_F(TwoStageLoader, AnImageLargerThanTheChipIsRefusedBeforeTheErase) {
    const Bytes old = Pattern(512 * K);
    UseChip(Personality("SST39SF040"), old);
    Run(WriteFile(Pattern(600 * K)));
    EXPECT_EQ(LinesAfter("LOG: Flash Type - SST(SST39SF040)"),
              (std::vector<std::string>{"ERR: image of 614400 bytes is larger than the chip's "
                                        "524288; nothing erased!"}));
    EXPECT_EQ(Flash(0, 512 * K), old);
    EXPECT_TRUE(report.restartTexts.empty());
    // Exactly the chip's size fits.
    UseChip(Personality("SST39SF040"), old);
    Run(WriteFile(Pattern(512 * K)));
    EXPECT_EQ(Lines().back(), "7264Finish");
}

TEST_F(TwoStageLoader, AnImageOnePageLargerThanTheChipIsRefusedBeforeTheErase) {
    const Bytes old = Pattern(512 * K);
    UseChip(Personality("SST39SF040"), old);
    Run(WriteFile(Pattern(512 * K + 256)));
    EXPECT_EQ(LinesAfter("LOG: Flash Type - SST(SST39SF040)"),
              (std::vector<std::string>{"ERR: image of 524544 bytes is larger than the chip's "
                                        "524288; nothing erased!"}));
    EXPECT_EQ(chip->EraseCommands(), 0u);
    EXPECT_EQ(chip->ProgrammedBytes(), 0u);
    EXPECT_TRUE(Flash(0, 512 * K) == old);
    EXPECT_TRUE(report.restartTexts.empty());
}

TEST_F(TwoStageLoader, WithoutALoaderNothingIsErased) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    loaderImage.clear();
    Run(WriteFile(Pattern(300)));
    EXPECT_EQ(Lines(), std::vector<std::string>{
                           "ERR: this program carries no loader for the two-stage upgrade; "
                           "nothing erased!"});
    EXPECT_TRUE(port->Wire().empty());
}

// ---- The key page ----------------------------------------------------------------------

class TwoStageKeyPage : public TwoStageLoader {
protected:
    // Two records of 204 bytes: byte i of the file is i * 7 + 3.
    std::string KeyFile() {
        Bytes file(408);
        for (std::size_t i = 0; i < file.size(); ++i) {
            file[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        return WriteFile(file, "keys.bin");
    }
    static std::uint8_t Reversed(std::uint8_t b) {
        std::uint8_t r = 0;
        for (int i = 0; i < 8; ++i) {
            r = static_cast<std::uint8_t>((r << 1) | ((b >> i) & 1));
        }
        return r;
    }
    // The record field as the player's firmware reads it back from the page: the shift at
    // 0x10, the key bit-reversed at 0x40 - shift, the enciphered field right after.
    static Bytes FieldFromPage(const Bytes& page) {
        const std::size_t keyAt = 0x40 - (page[0x10] & 3);
        std::array<std::uint8_t, 8> key{};
        for (int j = 0; j < 8; ++j) {
            key[j] = Reversed(page[keyAt + j]);
        }
        DesKeyStore store;
        DesSetKey(store, key, DesMode::Decipher);
        Bytes field(176);
        for (std::size_t i = 0; i < 176; i += 8) {
            DesBlock(store, std::span<const std::uint8_t, 8>(page.data() + keyAt + 8 + i, 8),
                     std::span<std::uint8_t, 8>(field.data() + i, 8));
        }
        return field;
    }
};

TEST_F(TwoStageKeyPage, OnABlankLastPage) {
    Bytes old = Pattern(512 * K);
    std::fill(old.end() - 256, old.end(), 0xFF);
    UseChip(Personality("SST39SF040"), old);
    Run(KeyFile(), 2);
    EXPECT_EQ(LinesAfter("LOG: Flash Type - SST(SST39SF040)"),
              (std::vector<std::string>{"LOG:Check & Backup...", "CppmKey:Updating...",
                                        "CppmKey:Finished"}));
    EXPECT_EQ(report.progress, (std::vector<std::uint16_t>{0, 100}));
    EXPECT_TRUE(report.restartTexts.empty());
    EXPECT_EQ(report.linkResets, 0);

    const Bytes page = Flash(0x7FF00, 256);
    // Record 2's field: file bytes 217 to 392.
    Bytes field(176);
    for (std::size_t i = 0; i < 176; ++i) {
        field[i] = static_cast<std::uint8_t>((217 + i) * 7 + 3);
    }
    EXPECT_EQ(FieldFromPage(page), field);
    EXPECT_EQ(Bytes(session.LastPage.begin(), session.LastPage.end()), page);
    EXPECT_EQ(Flash(0, 0x7FF00), Bytes(old.begin(), old.end() - 256)) << "nothing else written";
}

TEST_F(TwoStageKeyPage, AKeyPageCutShortIsNoSuccess) {
    struct Case {
        bool unplug;  // else cancel
        const char* line;
    };
    const Case cases[] = {{false, "ERR: terminate upgrade/backup flash!"},
                          {true, "ERR: serial port lost! (/dev/sim: read: hang-up)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Bytes old = Pattern(512 * K);
        std::fill(old.end() - 256, old.end(), 0xFF);
        UseChip(Personality("SST39SF040"), old);
        report.onLine = [&](const std::string& line) {
            if (line == "CppmKey:Updating...") {
                if (c.unplug) {
                    port->Unplug();
                } else {
                    terminate = true;
                }
            }
        };
        Run(KeyFile(), 1);
        EXPECT_EQ(LinesAfter("LOG:Check & Backup..."),
                  (std::vector<std::string>{"CppmKey:Updating...", c.line}));
        EXPECT_EQ(report.progress, (std::vector<std::uint16_t>{0}));
        report.onLine = nullptr;
    }
}

TEST_F(TwoStageKeyPage, OnAUsedLastPageNothingIsWritten) {
    const Bytes old = Pattern(2 * K * K);
    UseChip(Personality("MX29LV160DT"), old);
    Run(KeyFile(), 1);
    EXPECT_EQ(
        LinesAfter("LOG: Flash Type - MXIC(MX29LV160/1(A)T)"),
        (std::vector<std::string>{"LOG:Check & Backup...",
                                  "Addr 2096896 alsready has data,please erase chip and try again!",
                                  "erase chip:bin file=\"erase\" and press \"update\""}));
    EXPECT_EQ(Flash(0, 2 * K * K), old);
    EXPECT_EQ(report.progress, (std::vector<std::uint16_t>{0}));
    EXPECT_TRUE(report.restartTexts.empty());
}

TEST_F(TwoStageKeyPage, TheRecordIsReadBeforeTheChipIsTouched) {
    struct Case {
        std::int32_t record;
        bool fileThere;
        const char* line;
    };
    const Case cases[] = {
        {-1, true, "ERR: fail to read input file!"},
        {3, true, "ERR: fail to read input file!"},  // the file holds two records
        {1, false, "ERR: fail to open input file!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        UseChip(Personality("SST39SF040"));
        Run(c.fileThere ? KeyFile() : dir.File("nokeys.bin"), c.record);
        EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
        EXPECT_TRUE(port->Wire().empty()) << "nothing sent, nothing written";
    }
}

TEST_F(TwoStageKeyPage, SpecialNamesWinOverTheKeyRecord) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    Run("identify", 1);
    EXPECT_EQ(Lines().back(), "LOG: Flash Type - SST(SST39SF040)");
}

// ---- Cancel and a lost port during stage 1 -----------------------------------------------

TEST_F(TwoStageLoader, CancelDuringStage1) {
    struct Case {
        const char* at;  // the line or progress at which the user cancels
        std::vector<std::string> end;
    };
    const Case cases[] = {
        {"LOG: Erasing....", {"LOG: Erasing....", "ERR: terminate upgrade/backup flash!"}},
        {"LOG:Restore...",
         {"LOG:Restore...", "LOG: Updating....", "LOG: begin : <time>",
          "ERR: terminate upgrade/backup flash!"}},
        {"progress 1", {"LOG: begin : <time>", "ERR: terminate upgrade/backup flash!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const Bytes old = Pattern(512 * K);
        UseChip(Personality("SST39SF040"), old);
        loaderImage = PlaceholderLoader(4000);
        report.onLine = [&](const std::string& line) {
            if (line == c.at) {
                terminate = true;
            }
        };
        report.onProgress = [&](std::uint16_t percent) {
            if (percent == 1 && std::string(c.at) == "progress 1") {
                terminate = true;
            }
        };
        Run(WriteFile(Pattern(300)));
        const auto lines = Lines();
        ASSERT_GE(lines.size(), c.end.size());
        EXPECT_EQ(
            std::vector<std::string>(lines.end() - static_cast<long>(c.end.size()), lines.end()),
            c.end);
        EXPECT_TRUE(report.restartTexts.empty());
        report.onLine = nullptr;
        report.onProgress = nullptr;
    }
}

TEST_F(TwoStageLoader, PortLostDuringStage1) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    report.onLine = [this](const std::string& line) {
        if (line.rfind("LOG: begin : ", 0) == 0) {
            port->Unplug();
        }
    };
    Run(WriteFile(Pattern(300)));
    EXPECT_EQ(Lines().back(), "ERR: serial port lost! (/dev/sim: read: hang-up)");
    EXPECT_TRUE(report.restartTexts.empty());
}

TEST_F(TwoStageLoader, BackupIgnoresTheMode) {
    UseChip(Personality("SST39SF040"), Pattern(512 * K));
    FlashParams p = Params(dir.File("backup.bin") + ";0:256", kFlashModeBackup);
    p.SwMode = true;
    RunFlash(p, *loader, report, terminate, session, timings, loaderImage);
    for (const std::string& line : report.lines) {
        EXPECT_NE(line, "Init: OK");
    }
    EXPECT_TRUE(report.restartTexts.empty());
}

}  // namespace
}  // namespace vindle::test
