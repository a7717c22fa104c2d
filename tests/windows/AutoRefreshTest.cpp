// The auto-refresh list: its grid as the user edits it, the controls of each state, the walk's
// packets and the exact bytes of "autoread.txt".

#include <QFile>

#include <fstream>
#include <iterator>
#include <sstream>

#include "RegisterFixture.h"
#include "main.h"

namespace vindle::test {
namespace {

using Grid = std::vector<QStringList>;

const QStringList kHeader = {"No", "R/W", "Type", "Addr", "Data"};
const QStringList kBlank = {"", "", "", "", ""};

std::string Spaces(std::size_t n) {
    return std::string(n, ' ');
}

class AutoRefreshTest : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        StartIn("quenby");
    }
    QCheckBox* AutoBox() { return Child<QCheckBox>("chkARfsh"); }
    QTableWidget* Table() { return Child<QTableWidget>("sgAReg"); }

    void SetInterval(const char* ms) { Type(Child<QLineEdit>("eShowTime"), ms); }
    void SetEntry(bool read, int type, const QString& address, const QString& data = {}) {
        Child<TRadioGroup>("rgRWOption")->Button(read ? 0 : 1)->click();
        ChooseType(type);
        Type(Addr(), address);
        Data()->setText(data);
    }
    void AddEntry(bool read, int type, const QString& address, const QString& data = {}) {
        SetEntry(read, type, address, data);
        Button("btnAdd")->click();
    }
    // What the grid shows, row by row.
    Grid Shown() {
        Grid grid;
        for (int r = 0; r < Table()->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < Table()->columnCount(); ++c) {
                QTableWidgetItem* item = Table()->item(r, c);
                row << (item ? item->text() : QString());
            }
            grid.push_back(row);
        }
        return grid;
    }
    void PressCell(int row, int column, Qt::MouseButton button = Qt::LeftButton) {
        const QRect cell = Table()->visualRect(Table()->model()->index(row, column));
        QTest::mousePress(Table()->viewport(), button, {}, cell.center());
    }
    std::string AutoReadBytes() {
        std::ifstream in(WorkPath("autoread.txt").toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t CountPackets(const Bytes& packet) {
        std::size_t n = 0;
        for (const auto& p : Packets()) n += p == packet;
        return n;
    }
};

TEST_F(AutoRefreshTest, GridStartsWithTheHeaderAndFourBlankRows) {
    EXPECT_EQ(Shown(), (Grid{kHeader, kBlank, kBlank, kBlank, kBlank}));
    EXPECT_EQ(Table()->columnWidth(2), 123);
    EXPECT_EQ(Child<QWidget>("autoGroup")->property("title").toString(), "Auto Refresh Function");
}

TEST_F(AutoRefreshTest, AddInsertAndRemoveEditTheGrid) {
    AutoBox()->click();
    AddEntry(true, 0, "A1");
    AddEntry(false, 4, "A2", "5A");
    AddEntry(true, 6, "3.17");
    EXPECT_EQ(Shown(), (Grid{kHeader,
                             {"1", "R", "8032 XDATA", "A1", ""},
                             {"2", "W", "RISC  Reg", "A2", "5A"},
                             {"3", "R", "DRAM (BYTE)", "3.17", ""},
                             kBlank}));

    PressCell(2, 0);
    ASSERT_TRUE(Button("btnInsert")->isEnabled());
    SetEntry(true, 1, "B0");
    Button("btnInsert")->click();
    EXPECT_EQ(Shown(), (Grid{kHeader,
                             {"1", "R", "8032 XDATA", "A1", ""},
                             {"2", "R", "8032 IDATA", "B0", ""},
                             {"3", "W", "RISC  Reg", "A2", "5A"},
                             {"4", "R", "DRAM (BYTE)", "3.17", ""},
                             {"5", "", "", "", ""}}));
    EXPECT_EQ(Reg().FRefreshRows(), 4);

    PressCell(1, 0);
    Button("btnRemove")->click();
    EXPECT_EQ(Shown(), (Grid{kHeader,
                             {"1", "R", "8032 IDATA", "B0", ""},
                             {"2", "W", "RISC  Reg", "A2", "5A"},
                             {"3", "R", "DRAM (BYTE)", "3.17", ""},
                             {"4", "", "", "", ""}}));
    EXPECT_EQ(Reg().FRefreshRows(), 3);

    Button("btnClrAll")->click();
    EXPECT_EQ(Shown(), (Grid{kHeader, kBlank, kBlank, kBlank, kBlank}));
    EXPECT_EQ(Reg().FRefreshRows(), 0);
    EXPECT_FALSE(Button("btnRemove")->isEnabled());
}

TEST_F(AutoRefreshTest, RemoveFromAThreeEntryGridShrinksIt) {
    AutoBox()->click();
    AddEntry(true, 0, "1");
    AddEntry(true, 0, "2");
    AddEntry(true, 0, "3");
    PressCell(1, 0);
    Button("btnRemove")->click();
    EXPECT_EQ(Shown(), (Grid{kHeader,
                             {"1", "R", "8032 XDATA", "2", ""},
                             {"2", "R", "8032 XDATA", "3", ""},
                             {"3", "", "", "", ""}}));
    EXPECT_EQ(Reg().FRefreshRows(), 2);
    PressCell(1, 0);
    Button("btnRemove")->click();
    EXPECT_EQ(Shown(), (Grid{kHeader, {"1", "R", "8032 XDATA", "3", ""}, {"2", "", "", "", ""}}));
    EXPECT_EQ(Reg().FRefreshRows(), 1);
    PressCell(1, 0);
    Button("btnRemove")->click();
    EXPECT_EQ(Shown(), (Grid{kHeader, {"1", "", "", "", ""}}));
    EXPECT_EQ(Reg().FRefreshRows(), 0);
    // One row below the header: it stays, and the count never drops below 0.
    PressCell(1, 0);
    Button("btnRemove")->click();
    EXPECT_EQ(Shown(), (Grid{kHeader, {"1", "", "", "", ""}}));
    EXPECT_EQ(Reg().FRefreshRows(), 0);
    AddEntry(true, 1, "9");  // writes over the row that stayed
    EXPECT_EQ(Shown(), (Grid{kHeader, {"1", "R", "8032 IDATA", "9", ""}}));
}

TEST_F(AutoRefreshTest, ThirtyEntriesAtMost) {
    AutoBox()->click();
    for (int i = 1; i <= 30; ++i) AddEntry(true, 0, QString::number(i, 16));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(Table()->rowCount(), 31);
    EXPECT_EQ(Shown()[30], (QStringList{"30", "R", "8032 XDATA", "1e", ""}));
    AddEntry(true, 0, "99");
    EXPECT_EQ(dialogs.messages, QStringList{"Too many rows at the same time!!!\n"});
    EXPECT_EQ(Table()->rowCount(), 31);
    EXPECT_EQ(Reg().FRefreshRows(), 30);
    // A write entry without data is refused before the limit is looked at.
    dialogs.messages.clear();
    AddEntry(false, 0, "99");
    EXPECT_EQ(dialogs.messages, QStringList{"Please assign the data!"});
}

TEST_F(AutoRefreshTest, PressesInTheGridChooseRowsAndTheEditButtons) {
    AddEntry(true, 0, "1");  // nothing happens before the box is ticked
    EXPECT_EQ(Reg().FRefreshRows(), 0);
    AutoBox()->click();
    AddEntry(true, 0, "1");
    AddEntry(true, 0, "2");
    struct Press {
        int row;
        int column;
        Qt::MouseButton button;
        bool editButtons;
    };
    const Press presses[] = {
        {2, 0, Qt::LeftButton, true},   // an entry's number
        {2, 3, Qt::LeftButton, false},  // any other cell
        {1, 0, Qt::LeftButton, true},
        {1, 0, Qt::RightButton, true},  // other buttons change nothing
        {3, 0, Qt::LeftButton, false},  // a blank row's number
        {0, 2, Qt::LeftButton, false},  // the header
    };
    for (const auto& p : presses) {
        PressCell(p.row, p.column, p.button);
        EXPECT_EQ(Button("btnRemove")->isEnabled(), p.editButtons) << p.row << "," << p.column;
        EXPECT_EQ(Button("btnInsert")->isEnabled(), p.editButtons) << p.row << "," << p.column;
    }
    PressCell(2, 0);
    const auto ranges = Table()->selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].topRow(), 2);
    EXPECT_EQ(ranges[0].leftColumn(), 1);
    EXPECT_EQ(ranges[0].rightColumn(), 4);
}

struct Enabled {
    bool read, write, add, remove, insert, clearAll, clearData, clearFile, speed, start, stop;
};

TEST_F(AutoRefreshTest, ControlsFollowTheRunsStates) {
    const auto state = [&] {
        return Enabled{Button("btnRead")->isEnabled(),         Button("btnWrite")->isEnabled(),
                       Button("btnAdd")->isEnabled(),          Button("btnRemove")->isEnabled(),
                       Button("btnInsert")->isEnabled(),       Button("btnClrAll")->isEnabled(),
                       Button("btnClrData")->isEnabled(),      Button("btnClrFile")->isEnabled(),
                       Child<QSlider>("tbSpeed")->isEnabled(), Button("btnRefresh")->isEnabled(),
                       Button("btnRfStop")->isEnabled()};
    };
    const auto expect = [&](Enabled want, const char* when) {
        const Enabled got = state();
        const bool* g = &got.read;
        const bool* w = &want.read;
        for (int i = 0; i < 11; ++i) EXPECT_EQ(g[i], w[i]) << when << " control " << i;
    };
    //            read   write  add    remove insert clrAll clrData clrFile speed  start  stop
    expect({true, true, false, false, false, false, false, false, false, false, false}, "off");
    AutoBox()->click();
    expect({false, false, true, false, false, true, true, true, true, true, false}, "ready");
    AddEntry(true, 0, "1");  // its type click enables Write again
    Button("btnRefresh")->click();
    expect({false, true, false, false, false, false, true, true, true, false, true}, "running");
    Button("btnRfStop")->click();
    expect({false, true, true, true, true, true, true, true, true, true, false}, "stopped");
    AutoBox()->click();
    expect({true, true, false, false, false, false, false, false, false, false, false},
           "off again");
}

TEST_F(AutoRefreshTest, TrackBarSetsTheInterval) {
    struct Case {
        int position;
        const char* shown;
        int interval;
    };
    // 5000 ms divided by the position, rounded down; position 0 leaves the last one.
    const Case cases[] = {
        {3, "1666", 1666}, {10, "500", 500}, {7, "714", 714}, {0, "714", 714}, {1, "5000", 5000}};
    AutoBox()->click();
    auto* speed = Child<QSlider>("tbSpeed");
    for (const auto& c : cases) {
        speed->setValue(c.position);
        EXPECT_EQ(Child<QLineEdit>("eShowTime")->text(), c.shown) << c.position;
        EXPECT_EQ(Reg().refTimer.interval(), c.interval) << c.position;
    }
    SetInterval("250");
    EXPECT_EQ(Reg().refTimer.interval(), 250);
    SetInterval("");
    EXPECT_EQ(Reg().refTimer.interval(), 250);
}

// Write 5A to 10, then read 11: each pass sends both, and the reply ends the pass's line.
TEST_F(AutoRefreshTest, TwoEntryPassLogsItsValues) {
    player->Poke(atXData, 0x11, 0x3C);
    AutoBox()->click();
    SetInterval("30");
    AddEntry(false, 0, "10", "5A");
    AddEntry(true, 0, "11");
    player->ClearLogs();
    Button("btnRefresh")->click();
    ASSERT_TRUE(PumpUntil([&] { return Reg().FRefreshRow == 3; }));
    Button("btnRfStop")->click();

    EXPECT_EQ(Packets(), (std::vector<Bytes>{{0x80, 0x00, 0x10, 0x5A}, {0x00, 0x00, 0x11}}));
    EXPECT_EQ(player->Peek(atXData, 0x10), 0x5Au);
    EXPECT_EQ(Shown()[2], (QStringList{"2", "R", "8032 XDATA", "11", "3C"}));
    const std::string expected =
        "\r\n"
        "8032 XDATA : 10" +
        Spaces(9) + "8032 XDATA : 11" + Spaces(9) +
        "\r\n"
        "5A" +
        Spaces(22) + "3C" + Spaces(22) +
        "\r\n"
        // stop line: rows 1 to 3, the last a blank grid row
        "5A" +
        Spaces(22) + "3C" + Spaces(22) + Spaces(24) + "\r\n";
    EXPECT_EQ(AutoReadBytes(), expected);
}

// Refresh values take "Little endian" as single reads do: ticked, the first byte received is
// the most significant. The player answers least significant first.
TEST_F(AutoRefreshTest, LittleEndianOrdersTheRefreshValues) {
    player->Poke(atSrvType2, 0x40, 0x1234);
    AutoBox()->click();
    SetInterval("30");
    AddEntry(true, 3, "40");  // "SRV TYPE 2", two bytes
    for (const auto& [ticked, shown] : {std::pair{false, "1234"}, std::pair{true, "3412"}}) {
        Child<QCheckBox>("cbLittleEndian")->setChecked(ticked);
        Button("btnRefresh")->click();
        ASSERT_TRUE(PumpUntil([&] { return Reg().FRefreshRow == 2; })) << shown;
        Button("btnRfStop")->click();
        EXPECT_EQ(Shown()[1][4], shown);
    }
}

TEST_F(AutoRefreshTest, PassEndingWithAWriteLogsNoValues) {
    player->Poke(atXData, 0x11, 0x3C);
    AutoBox()->click();
    SetInterval("30");
    AddEntry(true, 0, "11");
    AddEntry(false, 0, "10", "5A");
    player->ClearLogs();
    Button("btnRefresh")->click();
    const Bytes write = {0x80, 0x00, 0x10, 0x5A};
    ASSERT_TRUE(PumpUntil([&] { return CountPackets(write) >= 2 && Reg().FRefreshRow == 3; }));
    Button("btnRfStop")->click();
    const std::string expected =
        "\r\n"
        "8032 XDATA : 11" +
        Spaces(9) + "8032 XDATA : 10" + Spaces(9) +
        "\r\n"
        "3C" +
        Spaces(22) + "5A" + Spaces(22) + Spaces(24) + "\r\n";
    EXPECT_EQ(AutoReadBytes(), expected);
}

// A read clears its Data cell when it is sent: stopped while that read still waits for its
// reply, the stop line shows the row empty, not the value of the run before.
TEST_F(AutoRefreshTest, StopWhileAReadWaitsLogsItsRowEmpty) {
    player->Poke(atXData, 0x11, 0x3C);
    AutoBox()->click();
    SetInterval("30");
    AddEntry(true, 0, "11");
    AddEntry(false, 0, "10", "5A");
    Button("btnRefresh")->click();
    ASSERT_TRUE(PumpUntil([&] { return Reg().FRefreshRow == 3; }));  // read shown, write sent
    Button("btnRfStop")->click();
    EXPECT_EQ(Shown()[1][4], "3C");
    const Bytes write = {0x80, 0x00, 0x10, 0x5A};
    ASSERT_TRUE(PumpUntil([&] { return CountPackets(write) == 1; }));  // on the wire, not in flight

    player->SetSilent(true);
    player->ClearLogs();
    Button("btnRefresh")->click();
    const Bytes read = {0x00, 0x00, 0x11};
    ASSERT_TRUE(PumpUntil([&] { return CountPackets(read) == 1; }));
    Pump(100);
    EXPECT_EQ(Packets(), std::vector<Bytes>{read});  // the walk waits for the reply
    EXPECT_EQ(Reg().FRefreshRow, 1);
    EXPECT_EQ(Shown()[1][4], "");
    Button("btnRfStop")->click();
    const std::string header =
        "\r\n8032 XDATA : 11" + Spaces(9) + "8032 XDATA : 10" + Spaces(9) + "\r\n";
    EXPECT_EQ(AutoReadBytes(), header + "3C" + Spaces(22) + "5A" + Spaces(22) + Spaces(24) +
                                   "\r\n" + header + Spaces(24) + "\r\n");
}

TEST_F(AutoRefreshTest, FourByteAddressAloneIsWrittenEveryTick) {
    AutoBox()->click();
    SetInterval("20");
    Type(Addr(), "1,2,3,4");
    player->ClearLogs();
    Button("btnRefresh")->click();
    const Bytes fourByte = {0x8C, 0x01, 0x02, 0x03, 0x04};
    ASSERT_TRUE(PumpUntil([&] { return CountPackets(fourByte) >= 3; }));
    Button("btnRfStop")->click();
    Pump(60);
    for (const auto& p : Packets()) EXPECT_EQ(p, fourByte);
    EXPECT_EQ(AutoReadBytes(), "\r\n\r\n" + Spaces(24) + "\r\n");
}

// The walk reads an entry's address as hex: a write entry with a dotted or comma address
// would write to -1 every pass, so Add and Insert refuse it. Read entries are kept.
TEST_F(AutoRefreshTest, WriteEntryWithAnAddressThatIsNoHexIsRefused) {
    AutoBox()->click();
    SetInterval("20");
    AddEntry(false, 6, "3.17", "AB");  // "DRAM (BYTE)"
    SetEntry(false, 0, "1,2,3,4", "5A");
    Button("btnInsert")->setEnabled(true);
    Button("btnInsert")->click();
    EXPECT_EQ(dialogs.messages,
              (QStringList{"Cannot write to the address \"3.17\": the refresh list writes to "
                           "hexadecimal addresses only.",
                           "Cannot write to the address \"1,2,3,4\": the refresh list writes to "
                           "hexadecimal addresses only."}));
    EXPECT_EQ(Reg().FRefreshRows(), 0);
    AddEntry(true, 6, "3.17");
    EXPECT_EQ(Reg().FRefreshRows(), 1);
    EXPECT_EQ(dialogs.messages.size(), 2);

    Type(Addr(), "10");
    player->ClearLogs();
    Button("btnRefresh")->click();
    ASSERT_TRUE(PumpUntil([&] { return !Packets().empty(); }));
    Button("btnRfStop")->click();
    EXPECT_EQ(Packets().front(), (Bytes{0x08, 0xFF, 0xFF, 0xFF}));  // the read at -1
}

// "autoread.txt" on a full disk: the failure is reported once and the file is closed; the run
// goes on; the next Start opens the file again.
TEST_F(AutoRefreshTest, FullDiskForTheRefreshFileIsReportedOnceAndTheRunGoesOn) {
    ASSERT_TRUE(QFile::link("/dev/full", WorkPath("autoread.txt")));
    player->Poke(atXData, 0x11, 0x3C);
    AutoBox()->click();
    SetInterval("20");
    AddEntry(true, 0, "11");
    Button("btnRefresh")->click();
    ASSERT_TRUE(PumpUntil([&] { return Reg().FRefreshRow == 2; }));
    Button("btnRfStop")->click();  // the buffered lines meet the full disk
    const QString expected =
        "I/O error 28: No space left on device (autoread.txt)\n"
        "The refresh values are no longer saved to the file; \"Start\" opens it again.";
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.exceptions.isEmpty(); }));
    EXPECT_EQ(dialogs.exceptions, QStringList{expected});
    EXPECT_EQ(Shown()[1][4], "3C");  // the run itself read its value

    AutoBox()->click();  // unticked: nothing more to close, nothing more to report
    Pump(50);
    EXPECT_EQ(dialogs.exceptions.size(), 1);

    ASSERT_TRUE(QFile::remove(WorkPath("autoread.txt")));
    AutoBox()->click();
    Button("btnRefresh")->click();  // a disk with room: the file is written again
    ASSERT_TRUE(PumpUntil([&] { return Reg().FRefreshRow == 2; }));
    Button("btnRfStop")->click();
    Pump(50);
    EXPECT_EQ(dialogs.exceptions.size(), 1);
    EXPECT_EQ(AutoReadBytes(), "\r\n8032 XDATA : 11" + Spaces(9) + "\r\n3C" + Spaces(22) +
                                   "\r\n3C" + Spaces(22) + Spaces(24) + "\r\n");
}

TEST_F(AutoRefreshTest, StartWithNothingToDoDoesNothing) {
    AutoBox()->click();
    SetInterval("20");
    Type(Addr(), "10");
    Button("btnRefresh")->click();
    EXPECT_FALSE(Button("btnRfStop")->isEnabled());
    Pump(100);
    EXPECT_TRUE(Packets().empty());
    AutoBox()->click();
    EXPECT_EQ(AutoReadBytes(), "");
}

TEST_F(AutoRefreshTest, ZeroIntervalHoldsTheWalkUntilANewOne) {
    AutoBox()->click();
    SetInterval("20");
    Type(Addr(), "1,2,3,4");
    Button("btnRefresh")->click();
    ASSERT_TRUE(PumpUntil([&] { return !Packets().empty(); }));
    SetInterval("0");
    Pump(60);
    player->ClearLogs();
    Pump(200);
    EXPECT_TRUE(Packets().empty());
    EXPECT_TRUE(Button("btnRfStop")->isEnabled());  // still running
    SetInterval("20");
    EXPECT_TRUE(PumpUntil([&] { return !Packets().empty(); }));
}

TEST_F(AutoRefreshTest, UntickingDuringARunWritesTheStopLineAndClosesTheFile) {
    player->Poke(atXData, 0x20, 0x99);
    AutoBox()->click();
    SetInterval("20");
    AddEntry(true, 0, "20");
    Button("btnRefresh")->click();
    // Row 1 read and shown: the walk is back at the end of the pass.
    ASSERT_TRUE(PumpUntil([&] { return Reg().FRefreshRow == 2; }));
    AutoBox()->click();
    EXPECT_FALSE(Reg().FRefreshing);
    const std::string field = "99" + Spaces(22);
    EXPECT_EQ(AutoReadBytes(), "\r\n8032 XDATA : 20" + Spaces(9) + "\r\n" + field + "\r\n" + field +
                                   Spaces(24) + "\r\n");
    EXPECT_TRUE(Button("btnRead")->isEnabled());
    player->ClearLogs();
    Pump(100);
    EXPECT_TRUE(Packets().empty());
}

TEST_F(AutoRefreshTest, ClearDataAndClearFile) {
    player->Poke(atXData, 0x20, 0x99);
    AutoBox()->click();
    SetInterval("20");
    AddEntry(true, 0, "20");
    AddEntry(false, 0, "21", "7");
    Button("btnRefresh")->click();
    ASSERT_TRUE(PumpUntil([&] { return Shown()[1][4] == "99"; }));
    Button("btnRfStop")->click();
    Button("btnClrData")->click();
    EXPECT_EQ(Shown()[1][4], "");
    EXPECT_EQ(Shown()[2][4], "7");  // write entries keep their values
    ASSERT_FALSE(AutoReadBytes().empty());
    Button("btnClrFile")->click();
    EXPECT_EQ(AutoReadBytes(), "");
}

TEST_F(AutoRefreshTest, RestoringTheWindowKeepsTheList) {
    AutoBox()->click();
    AddEntry(true, 0, "20");
    CloseAndRestore();
    EXPECT_EQ(Shown()[1], (QStringList{"1", "R", "8032 XDATA", "20", ""}));
}

}  // namespace
}  // namespace vindle::test
