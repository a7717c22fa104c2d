// The memory dump window in the real program against the simulated player: who enables it,
// the lengths, the reads of each type on the wire, what the grids show in each view, Save,
// paging, cancelling, a type change and the register window's Read during a dump.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <cstdio>

#include "AccessTypes.h"
#include "MemDumpFixture.h"
#include "TempDir.h"
#include "log.h"
#include "main.h"

namespace vindle::test {
namespace {

const QStringList kByteHeaders = {" 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7",
                                  " 8", " 9", " A", " B", " C", " D", " E", " F"};
const QStringList kCharHeaders = {"0", "1", "2", "3", "4", "5", "6", "7",
                                  "8", "9", "A", "B", "C", "D", "E", "F"};

QStringList Blanks(int count, const QString& blank = {}) {
    QStringList cells;
    for (int i = 0; i < count; ++i) cells << blank;
    return cells;
}

TEST_F(MemDumpTest, CreatedDisabledAndEnabledOnlyByTheExtendedModesButton) {
    Start("quenby");
    ASSERT_EQ(WireAfter(12).size(), 12u);
    QMdiSubWindow* frame = Dump().Frame();
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_EQ(Dump().windowTitle(), "Memory Dump");
    EXPECT_EQ(Addr()->text(), "0");
    EXPECT_EQ(Addr()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(Length()->text(), "256");
    EXPECT_EQ(StartButton()->text(), "Start");
    EXPECT_EQ(Types()->title(), "Type ");
    EXPECT_EQ(Types()->Items(),
              (QStringList{"8032 XDATA", "8032 IDATA", "SRV TYPE 1", "SRV TYPE 2", "RISC  Reg",
                           "RISC DRAM", "DRAM (BYTE)", "DRAM (DWORD)"}));
    EXPECT_EQ(Types()->Columns(), 2);
    EXPECT_EQ(Types()->ItemIndex(), 0);
    EXPECT_EQ(Progress()->minimum(), 0);
    EXPECT_EQ(Progress()->maximum(), 255);
    EXPECT_FALSE(LittleEndian()->isChecked());
    EXPECT_FALSE(DoubleWord()->isChecked());
    EXPECT_EQ(Child<QPushButton>("SaveMemData")->text(), "Save");
    EXPECT_EQ(Child<QPushButton>("btnLoadMemData")->text(), "Load");
    EXPECT_EQ(FileName()->text(), "");
    EXPECT_EQ(HexGrid()->columnCount(), 17);
    EXPECT_EQ(HexGrid()->rowCount(), 17);
    EXPECT_EQ(HeaderRow(HexGrid()), kByteHeaders);
    EXPECT_EQ(HeaderColumn(HexGrid()), kByteHeaders);
    EXPECT_EQ(HeaderRow(CharGrid()), kCharHeaders);
    EXPECT_EQ(HeaderColumn(CharGrid()), kCharHeaders);
    EXPECT_EQ(HexGrid()->columnWidth(3), 26);
    EXPECT_EQ(CharGrid()->columnWidth(3), 14);
    EXPECT_EQ(HexGrid()->rowHeight(5), 20);
    EXPECT_EQ(HexRow(1), Blanks(16));

    auto* button = Find<QToolButton>("btnMemDump");
    ASSERT_TRUE(button->isVisibleTo(&Main()));
    button->click();
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(Main().MdiArea()->activeSubWindow(), frame);

    // Without the extended mode there is no button, and the window stays disabled.
    program.reset();
    player.reset();
    Start("");
    EXPECT_FALSE(Find<QToolButton>("btnMemDump")->isVisibleTo(&Main()));
    EXPECT_FALSE(Dump().Frame()->isEnabled());
}

// At the window's own size every cell of both grids lies in view, with nothing to scroll,
// in the byte and in the double-word view.
TEST_F(MemDumpTest, AtItsDefaultSizeBothGridsShowEveryRowAndColumn) {
    StartIn();
    // A dump with something in it, so that the view boxes reshape the grid.
    Prepare(kXData, "0", "4");
    StartButton()->click();
    ASSERT_TRUE(WaitUntilShown());
    // Restored from the maximized state the maximized flash window gives it: the size it was
    // made with.
    Dump().Frame()->showNormal();
    for (bool doubleWord : {false, true}) {
        if (DoubleWord()->isChecked() != doubleWord) {
            DoubleWord()->click();
        }
        Pump(30);
        ASSERT_EQ(HexGrid()->columnCount(), doubleWord ? 5 : 17);
        for (QTableWidget* grid : {HexGrid(), CharGrid()}) {
            const std::string name = grid->objectName().toStdString();
            const QRect view = grid->viewport()->rect();
            QStringList hidden;  // the cells not wholly in view, as row:column
            for (int r = 0; r < 17; ++r) {
                for (int c = 0; c < grid->columnCount(); ++c) {
                    if (!view.contains(grid->visualRect(grid->model()->index(r, c)))) {
                        hidden << QString("%1:%2").arg(r).arg(c);
                    }
                }
            }
            EXPECT_EQ(hidden, QStringList{}) << name << " double word " << doubleWord;
            EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << name << doubleWord;
            EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0) << name << doubleWord;
        }
    }
}

struct LengthCase {
    const char* typed;
    const char* shown;
};

TEST_F(MemDumpTest, TheLengthBecomesWholeGroupsOfFourAtMost10240AndIsShown) {
    StartIn();
    // No reply comes: every second press stops the dump before its first byte.
    player->SetSilent(true);
    const LengthCase cases[] = {
        {"", "256"},  // an empty box on a fresh window keeps 256
        {"1", "4"},     {"2", "4"},         {"3", "4"},         {"5", "8"},
        {"", "8"},  // an empty box keeps the last length
        {"255", "256"}, {"256", "256"},     {"0", "256"},       {"-1", "256"},
        {"-7", "256"},  {"10240", "10240"}, {"10241", "10240"}, {"2147483647", "10240"},
        {" 12", "12"},
    };
    for (const auto& c : cases) {
        Length()->setText(QString::fromLatin1(c.typed));
        StartButton()->click();
        EXPECT_EQ(Length()->text(), c.shown) << '"' << c.typed << '"';
        EXPECT_EQ(Progress()->maximum(), QString::fromLatin1(c.shown).toInt() - 1) << c.typed;
        EXPECT_EQ(StartButton()->text(), "Cancel");
        StartButton()->click();
        EXPECT_FALSE(Dump().FDumpRunning) << c.typed;
    }
    EXPECT_TRUE(dialogs.exceptions.isEmpty()) << dialogs.exceptions.join("|").toStdString();
}

TEST_F(MemDumpTest, ALengthThatIsNoNumberIsShownAndTheDumpStillRunsWithTheOldLength) {
    StartIn();
    player->Poke(atXData, 0x0010, 0x5A);
    Prepare(kXData, "10", "12x");
    StartButton()->click();
    EXPECT_EQ(dialogs.exceptions, QStringList{"'12x' is not a valid integer value"});
    EXPECT_EQ(StartButton()->text(), "Cancel");
    EXPECT_EQ(HexRow(1), Blanks(16, " "));
    EXPECT_EQ(Length()->text(), "12x");
    EXPECT_EQ(Progress()->maximum(), 255);
    // No read yet: the next tick with nothing awaited sends the first one.
    EXPECT_TRUE(Packets().empty());
    ASSERT_TRUE(PumpUntil([&] { return Dump().FDumpCount() >= 1; }));
    EXPECT_EQ(Packets().front(), (Bytes{0x00, 0x00, 0x10}));
    EXPECT_EQ(Dump().FDumpLength(), 256);
}

struct TypeCase {
    int item;
    std::vector<Bytes> packets;
};

TEST_F(MemDumpTest, EachTypeReadsWithItsPacketAndItsAddressStep) {
    StartIn();
    const TypeCase cases[] = {
        {kXData, {{0x00, 0xFF, 0xFE}, {0x00, 0xFF, 0xFF}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x01}}},
        {kIData, {{0x03, 0xFE}, {0x03, 0xFF}, {0x03, 0x00}, {0x03, 0x01}}},
        {kRiscReg, {{0x04, 0x00, 0x00, 0xFF, 0xFE}}},
        {kRiscDram, {{0x05, 0x00, 0x00, 0xFF, 0xFE}}},
        {kDramByte,
         {{0x08, 0x00, 0xFF, 0xFE},
          {0x08, 0x00, 0xFF, 0xFF},
          {0x08, 0x01, 0x00, 0x00},
          {0x08, 0x01, 0x00, 0x01}}},
        {kDramDword, {{0x09, 0x00, 0xFF, 0xFE}}},
    };
    for (const auto& c : cases) {
        player->ClearLogs();
        Prepare(c.item, "FFFE", "4");
        StartButton()->click();
        ASSERT_TRUE(WaitUntilShown()) << c.item;
        EXPECT_EQ(Packets(), c.packets) << c.item;
        EXPECT_EQ(Dump().FDumpCount(), 4) << c.item;
    }
    // Two reads of a four-byte type move the address by 4 each.
    player->ClearLogs();
    Prepare(kDramDword, "100", "8");
    StartButton()->click();
    ASSERT_TRUE(WaitUntilShown());
    EXPECT_EQ(Packets(), (std::vector<Bytes>{{0x09, 0x00, 0x01, 0x00}, {0x09, 0x00, 0x01, 0x04}}));

    // The two service types do not dump: nothing goes out, nothing changes.
    for (int item : {kSrvType1, kSrvType2}) {
        player->ClearLogs();
        Prepare(item, "10", "4");
        StartButton()->click();
        Pump(120);
        EXPECT_TRUE(Packets().empty()) << item;
        EXPECT_EQ(StartButton()->text(), "Start");
        EXPECT_FALSE(Dump().FDumpRunning);
    }
}

TEST_F(MemDumpTest, RiscDramRepliesAreStoredLastReceivedByteFirstInEveryView) {
    StartIn();
    // Each word goes out least significant byte first: 11 22 33 44, then 55 66 77 88.
    player->Poke(atRiscDram, 0x1000, 0x44332211);
    player->Poke(atRiscDram, 0x1004, 0x88776655);
    Prepare(kRiscDram, "1000", "8");
    StartButton()->click();
    ASSERT_TRUE(WaitUntilShown());
    EXPECT_EQ(Packets(),
              (std::vector<Bytes>{{0x05, 0x00, 0x00, 0x10, 0x00}, {0x05, 0x00, 0x00, 0x10, 0x04}}));
    EXPECT_EQ(HexRow(1), (QStringList{"44", "33", "22", "11", "88", "77", "66", "55"} + Blanks(8)));
    EXPECT_EQ(HexRow(2), Blanks(16));
    EXPECT_EQ(CharRow(1),
              (QStringList{"D ", "3 ", "\" ", ". ", ". ", "w ", "f ", "U "} + Blanks(8, "  ")));

    LittleEndian()->click();
    EXPECT_EQ(HexRow(1), (QStringList{"11", "22", "33", "44", "55", "66", "77", "88"} + Blanks(8)));
    EXPECT_EQ(CharRow(1),
              (QStringList{". ", "\" ", "3 ", "D ", "U ", "f ", "w ", ". "} + Blanks(8, "  ")));

    DoubleWord()->click();
    EXPECT_EQ(HexGrid()->columnCount(), 5);
    EXPECT_EQ(HeaderRow(HexGrid()), (QStringList{" 0000", " 0004", " 0008", " 000C"}));
    EXPECT_EQ(HeaderColumn(HexGrid()), kByteHeaders);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(HexGrid()->columnWidth(c), 100) << c;
    EXPECT_EQ(HexRow(1), (QStringList{"11223344", "55667788", "", ""}));
    // The character grid keeps one byte per cell.
    EXPECT_EQ(CharGrid()->columnCount(), 17);
    EXPECT_EQ(HeaderRow(CharGrid()), kCharHeaders);

    LittleEndian()->click();
    EXPECT_EQ(HexRow(1), (QStringList{"44332211", "88776655", "", ""}));

    DoubleWord()->click();
    EXPECT_EQ(HexGrid()->columnCount(), 17);
    EXPECT_EQ(HeaderRow(HexGrid()), kByteHeaders);
    EXPECT_EQ(HexGrid()->columnWidth(16), 26);
    EXPECT_EQ(HexRow(1), (QStringList{"44", "33", "22", "11", "88", "77", "66", "55"} + Blanks(8)));

    // After a complete dump an empty address box goes on after the last unit read.
    player->ClearLogs();
    Addr()->clear();
    StartButton()->click();
    ASSERT_TRUE(WaitUntilShown());
    EXPECT_EQ(Packets(),
              (std::vector<Bytes>{{0x05, 0x00, 0x00, 0x10, 0x08}, {0x05, 0x00, 0x00, 0x10, 0x0C}}));
}

// The dump keeps its own order of the received bytes; the register window's "Little endian"
// orders only that window's values.
TEST_F(MemDumpTest, TheRegisterWindowsLittleEndianBoxLeavesTheDumpsOrder) {
    StartIn();
    player->Poke(atRiscDram, 0x1000, 0x44332211);  // goes out as 11 22 33 44
    fReg->findChild<QCheckBox*>("cbLittleEndian")->setChecked(true);
    Prepare(kRiscDram, "1000", "4");
    StartButton()->click();
    ASSERT_TRUE(WaitUntilShown());
    EXPECT_EQ(HexRow(1), (QStringList{"44", "33", "22", "11"} + Blanks(12)));
    // The register window's own read of the same word follows the box.
    RegisterRead(kRiscDram, "1000");
    ASSERT_TRUE(PumpUntil([&] { return !RegisterData()->text().isEmpty(); }));
    EXPECT_EQ(RegisterData()->text(), "11223344");
}

TEST_F(MemDumpTest, TheCharacterGridShowsPrintableBytesAndDotsAndBlanksBeyondTheEnd) {
    StartIn();
    const std::uint8_t bytes[] = {'H', 'i', '!', 0x1F, 0x7F, 0x7E, 0x20, 0x80};
    for (std::uint32_t i = 0; i < 8; ++i) player->Poke(atXData, 0x0100 + i, bytes[i]);
    Prepare(kXData, "100", "8");
    StartButton()->click();
    ASSERT_TRUE(WaitUntilShown());
    EXPECT_EQ(HexRow(1), (QStringList{"48", "69", "21", "1F", "7F", "7E", "20", "80"} + Blanks(8)));
    EXPECT_EQ(CharRow(1),
              (QStringList{"H ", "i ", "! ", ". ", ". ", "~ ", "  ", ". "} + Blanks(8, "  ")));
    EXPECT_EQ(CharRow(16), Blanks(16, "  "));
    LittleEndian()->click();
    EXPECT_EQ(CharRow(1),
              (QStringList{". ", "! ", "i ", "H ", ". ", "  ", "~ ", ". "} + Blanks(8, "  ")));
}

TEST_F(MemDumpTest, AByteTypeStoresAFourByteReplyWholeAndDropsTwoAndThreeByteReplies) {
    StartIn();
    player->SetSilent(true);  // the test answers each read itself
    Prepare(kDramByte, "20", "8");
    StartButton()->click();
    const Bytes replies[] = {
        {0x04, 0x11, 0x22, 0x33, 0x44},  // four entries: 44 33 22 11
        {0x02, 0xAA, 0xBB},              // dropped
        {0x03, 0xAA, 0xBB, 0xCC},        // dropped
        {0x01, 0x5A},
        {0x01, 0x5B},
        {0x01, 0x5C},
        {0x01, 0x5D},
    };
    std::size_t sent = 0;
    for (const auto& reply : replies) {
        ASSERT_TRUE(WaitForPackets(++sent)) << sent;
        Reply(reply);
    }
    ASSERT_TRUE(WaitUntilShown());
    EXPECT_EQ(Packets(), (std::vector<Bytes>{{0x08, 0x00, 0x00, 0x20},
                                             {0x08, 0x00, 0x00, 0x21},
                                             {0x08, 0x00, 0x00, 0x22},
                                             {0x08, 0x00, 0x00, 0x23},
                                             {0x08, 0x00, 0x00, 0x24},
                                             {0x08, 0x00, 0x00, 0x25},
                                             {0x08, 0x00, 0x00, 0x26}}));
    EXPECT_EQ(HexRow(1), (QStringList{"44", "33", "22", "11", "5A", "5B", "5C", "5D"} + Blanks(8)));
    EXPECT_EQ(Dump().FDumpAddr, 0x27u);
}

TEST_F(MemDumpTest, SaveWritesTwentyBytesAsOneFullLineAndOneOfFourTokens) {
    StartIn();
    const std::uint32_t words[] = {0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F, 0x10111213};
    for (std::uint32_t i = 0; i < 5; ++i) player->Poke(atRiscDram, 0x3000 + 4 * i, words[i]);
    Prepare(kRiscDram, "3000", "20");
    StartButton()->click();
    ASSERT_TRUE(WaitUntilShown());
    dialogs.fileNames.push_back(WorkPath("dump.mem"));
    Child<QPushButton>("SaveMemData")->click();
    EXPECT_EQ(dialogs.lastFileRequest.filter, "Memory Data|*.mem");
    EXPECT_EQ(dialogs.lastFileRequest.defaultExt, "");  // a name typed without one stays so
    EXPECT_EQ(testing::ReadAll(WorkPath("dump.mem").toStdString()),
              "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n"
              "10 11 12 13 ");
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A cancelled dialog saves nothing; a file that cannot be made is reported.
    Child<QPushButton>("SaveMemData")->click();
    const QString missing = WorkPath("no-such-folder/dump.mem");
    dialogs.fileNames.push_back(missing);
    Child<QPushButton>("SaveMemData")->click();
    EXPECT_EQ(dialogs.messages, QStringList{"Can't Save File\nI/O error 2: No such file or "
                                            "directory (" +
                                            missing + ")"});
}

TEST_F(MemDumpTest, A1024ByteDumpShowsItsFirst256BytesAndSavesAll64Lines) {
    StartIn();
    // Entry k holds the low byte of k + k / 256, so that each quarter differs.
    const auto entry = [](std::uint32_t k) { return (k + k / 256) & 0xFF; };
    for (std::uint32_t j = 0; j < 256; ++j) {
        const std::uint32_t k = 4 * j;
        player->Poke(atRiscDram, 0x4000 + k,
                     entry(k) << 24 | entry(k + 1) << 16 | entry(k + 2) << 8 | entry(k + 3));
    }
    Prepare(kRiscDram, "4000", "1024");
    StartButton()->click();
    EXPECT_EQ(Progress()->maximum(), 1023);
    ASSERT_TRUE(WaitUntilShown(30000));
    EXPECT_EQ(Dump().FDumpCount(), 1024);
    EXPECT_EQ(HexCell(1, 1), "00");
    EXPECT_EQ(HexCell(16, 16), "FF");  // entry 255; entry 256 would be 01
    EXPECT_EQ(HexRow(16), (QStringList{"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
                                       "FA", "FB", "FC", "FD", "FE", "FF"}));

    dialogs.fileNames.push_back(WorkPath("big.mem"));
    Child<QPushButton>("SaveMemData")->click();
    const std::string content = testing::ReadAll(WorkPath("big.mem").toStdString());
    std::string expected;
    for (std::uint32_t k = 0; k < 1024; ++k) {
        char token[4];
        std::snprintf(token, sizeof token, "%02X ", static_cast<unsigned>(entry(k)));
        expected += token;
        if (k % 16 == 15)
            expected += "\r\n";
    }
    EXPECT_EQ(content, expected);
    EXPECT_EQ(content.size(), 3200u);
    EXPECT_EQ(content.substr(0, 50), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n");
    EXPECT_EQ(content.substr(800, 50), "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 \r\n");
    EXPECT_EQ(content.substr(3150), "F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF 00 01 02 \r\n");
}

struct PageCase {
    const char* address;
    int position;  // of the arrows before the press
    TUDBtnType arrow;
    const char* shown;  // nullptr: the press is not reported
    Bytes firstRead;
};

TEST_F(MemDumpTest, TheArrowsPageBy256AndStartADumpThere) {
    StartIn();
    using B = TUDBtnType;
    const PageCase cases[] = {
        {"80", 50, B::btPrev, "00000000", {0x00, 0x00, 0x00}},
        {"100", 50, B::btPrev, "00000000", {0x00, 0x00, 0x00}},
        {"180", 50, B::btPrev, "00000080", {0x00, 0x00, 0x80}},
        {"", 50, B::btNext, "00000000", {0x00, 0x00, 0x00}},  // an empty box: 0, no step
        {"180", 50, B::btNext, "00000280", {0x00, 0x02, 0x80}},
        {"80", 100, B::btPrev, "00000000", {0x00, 0x00, 0x00}},
        // The arrows report nothing where their own position cannot move.
        {"180", 0, B::btPrev, nullptr, {}},
        {"180", 100, B::btNext, nullptr, {}},
    };
    ChooseType(kXData);
    Length()->setText("4");
    for (const auto& c : cases) {
        player->ClearLogs();
        Addr()->setText(QString::fromLatin1(c.address));
        Arrows()->SetPosition(c.position);
        (c.arrow == B::btNext ? Arrows()->UpButton() : Arrows()->DownButton())->click();
        if (c.shown == nullptr) {
            Pump(120);
            EXPECT_EQ(Addr()->text(), c.address);
            EXPECT_TRUE(Packets().empty()) << c.address;
            EXPECT_FALSE(Dump().FDumpRunning);
            continue;
        }
        EXPECT_EQ(Addr()->text(), c.shown) << c.address;
        ASSERT_TRUE(WaitUntilShown()) << c.address;
        ASSERT_FALSE(Packets().empty());
        EXPECT_EQ(Packets().front(), c.firstRead) << c.address;
    }
}

TEST_F(MemDumpTest, CancelBeforeTheFirstReplyDrawsNothingAndTheNextPressStartsAgain) {
    StartIn();
    player->SetSilent(true);
    for (std::uint32_t a : {0x41u, 0x42u, 0x43u}) player->Poke(atXData, a, a + 0x20);
    Prepare(kXData, "40", "4");
    StartButton()->click();
    ASSERT_TRUE(WaitForPackets(1));
    EXPECT_EQ(HexRow(1), Blanks(16, " "));
    EXPECT_EQ(CharRow(1), Blanks(16, " "));

    StartButton()->click();  // "Cancel"
    EXPECT_EQ(StartButton()->text(), "Cancel");
    EXPECT_FALSE(Dump().FDumpRunning);
    EXPECT_TRUE(Dump().FDumpActive);
    Pump(150);
    EXPECT_EQ(Packets().size(), 1u);  // no further read
    EXPECT_EQ(HexRow(1), Blanks(16, " "));

    StartButton()->click();  // a new dump
    EXPECT_TRUE(Dump().FDumpRunning);
    ASSERT_TRUE(WaitForPackets(2));
    player->SetSilent(false);
    Reply({0x01, 0x42});  // the reply to the new dump's first read
    ASSERT_TRUE(WaitUntilShown());
    EXPECT_EQ(Packets().front(), (Bytes{0x00, 0x00, 0x40}));
    EXPECT_EQ(Packets()[1], (Bytes{0x00, 0x00, 0x40}));
    EXPECT_EQ(HexRow(1).mid(0, 4), (QStringList{"42", "61", "62", "63"}));
}

TEST_F(MemDumpTest, CancelEndsARunningDumpWhicheverTypeIsChosenMeanwhile) {
    StartIn();
    for (int item : {kSrvType1, kSrvType2}) {
        player->ClearLogs();
        Prepare(kXData, "0", "64");
        StartButton()->click();
        ASSERT_TRUE(PumpUntil([&] { return Dump().FDumpCount() >= 4; })) << item;
        ChooseType(item);
        StartButton()->click();  // "Cancel"
        EXPECT_FALSE(Dump().FDumpRunning) << item;
        EXPECT_FALSE(Dump().FDumpActive) << item;
        EXPECT_EQ(StartButton()->text(), "Start") << item;
        EXPECT_EQ(HexCell(1, 1).size(), 2) << item;  // drawn, no longer blank
        // The read sent before the press has been answered, so the player has had it.
        ASSERT_TRUE(PumpUntil([&] { return Main().Rx.PendingRequest == rkNone; })) << item;
        const std::size_t sent = Packets().size();
        Pump(150);
        EXPECT_EQ(Packets().size(), sent) << item;
        // A start with that type still does nothing.
        StartButton()->click();
        Pump(120);
        EXPECT_EQ(Packets().size(), sent) << item;
        EXPECT_FALSE(Dump().FDumpRunning) << item;
        EXPECT_EQ(StartButton()->text(), "Start") << item;
    }
}

TEST_F(MemDumpTest, ATypeChangeDuringADumpGoesOnAtAddressZeroWithTheNewType) {
    StartIn();
    player->SetSilent(true);
    Prepare(kXData, "40", "8");
    StartButton()->click();
    ASSERT_TRUE(WaitForPackets(1));
    ChooseType(kRiscDram);
    EXPECT_EQ(Addr()->text(), "00000000");
    EXPECT_TRUE(Dump().FDumpRunning);
    Reply({0x01, 0xAB});
    ASSERT_TRUE(WaitForPackets(2));
    Reply({0x04, 0x11, 0x22, 0x33, 0x44});
    ASSERT_TRUE(WaitForPackets(3));
    Reply({0x04, 0x55, 0x66, 0x77, 0x88});  // its last piece lies beyond the length
    ASSERT_TRUE(WaitUntilShown());
    EXPECT_EQ(Packets(), (std::vector<Bytes>{{0x00, 0x00, 0x40},
                                             {0x05, 0x00, 0x00, 0x00, 0x00},
                                             {0x05, 0x00, 0x00, 0x00, 0x04}}));
    EXPECT_EQ(HexRow(1), (QStringList{"AB", "44", "33", "22", "11", "88", "77", "66"} + Blanks(8)));
}

// The register window's Read while a read of the dump is still unanswered: the player answers
// both in the order asked, and each reply goes where it belongs.
TEST_F(MemDumpTest, TheRegisterWindowsReadTakesTheDumpOverAndShowsItsOwnReply) {
    StartIn();
    player->SetSilent(true);  // the test answers each read itself
    Prepare(kRiscDram, "2000", "256");
    StartButton()->click();
    ASSERT_TRUE(WaitForPackets(1));

    RegisterRead(0, "1234");
    EXPECT_FALSE(Dump().FDumpActive);
    EXPECT_TRUE(Dump().FDumpRunning);
    ASSERT_TRUE(WaitForPackets(2));
    // Both reads go out at once, as they always have.
    EXPECT_EQ(player->WireBytes(), OnTheWire({{0x05, 0x00, 0x00, 0x20, 0x00}, {0x00, 0x12, 0x34}}));

    Reply({0x04, 0x11, 0x22, 0x33, 0x44});  // the dump's read, asked first
    ASSERT_TRUE(PumpUntil([&] { return Dump().FDumpCount() == 4; }));
    EXPECT_EQ(RegisterData()->text(), "");
    Reply({0x01, 0x5A});
    ASSERT_TRUE(PumpUntil([&] { return RegisterData()->text() == "5A"; }));
    EXPECT_EQ(RegisterData()->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(Main().Rx.PendingRequest, rkNone);
    Pump(150);
    // The dump sends no further read and keeps what it had asked for.
    EXPECT_EQ(Packets().size(), 2u);
    EXPECT_EQ(Dump().FDumpCount(), 4);
    EXPECT_EQ(RegisterData()->text(), "5A");
    EXPECT_EQ(StartButton()->text(), "Cancel");

    // The button then ends it as a cancel does.
    StartButton()->click();
    EXPECT_FALSE(Dump().FDumpRunning);
    EXPECT_EQ(StartButton()->text(), "Start");
    EXPECT_EQ(HexRow(1), (QStringList{"44", "33", "22", "11"} + Blanks(12)));
}

TEST_F(MemDumpTest, TransparentModeForgetsTheDumpsUnansweredRead) {
    StartIn();
    player->SetSilent(true);
    Prepare(kXData, "10", "8");
    StartButton()->click();
    ASSERT_TRUE(WaitForPackets(1));
    RegisterRead(0, "1234");
    // Transparent mode switched on forgets every reply awaited; the next Read leaves it.
    fLog->findChild<QCheckBox*>("cbTranMode")->click();
    ASSERT_EQ(Main().Rx.FrameMode, 0);
    EXPECT_EQ(Main().Rx.PendingRequest, rkNone);
    RegisterRead(0, "1235");
    ASSERT_TRUE(PumpUntil([&] { return Packets().size() == 3; }));
    EXPECT_EQ(Packets().back(), (Bytes{0x00, 0x12, 0x35}));
    Reply({0x01, 0x5B});
    ASSERT_TRUE(PumpUntil([&] { return RegisterData()->text() == "5B"; }));
    EXPECT_EQ(Dump().FDumpCount(), 0);
}

TEST_F(MemDumpTest, AViewBoxEndsARunningDumpWithWhatHasArrived) {
    StartIn();
    Prepare(kXData, "0", "64");
    StartButton()->click();
    ASSERT_TRUE(PumpUntil([&] { return Dump().FDumpCount() >= 5; }));
    LittleEndian()->click();
    EXPECT_FALSE(Dump().FDumpRunning);
    EXPECT_FALSE(Dump().FDumpActive);
    EXPECT_EQ(StartButton()->text(), "Start");
    const int count = Dump().FDumpCount();
    EXPECT_EQ(count % 4, 0);
    EXPECT_GE(count, 4);
    EXPECT_NE(HexCell(count, 1), "");
    EXPECT_EQ(HexCell(count + 1, 1), "");
}

TEST_F(MemDumpTest, IdleTicksDrawNothingUntilTheViewOrTheBufferChanges) {
    StartIn();
    Prepare(kXData, "0", "4");
    StartButton()->click();
    ASSERT_TRUE(WaitUntilShown());
    const auto drawn = Dump().GridDrawings();
    Pump(300);  // some idle ticks, each running ShowDump
    EXPECT_EQ(Dump().GridDrawings(), drawn);
    DoubleWord()->click();
    EXPECT_EQ(Dump().GridDrawings(), drawn + 1);
    Pump(300);
    EXPECT_EQ(Dump().GridDrawings(), drawn + 1);
}

}  // namespace
}  // namespace vindle::test
