// Single reads and writes as the player receives them and as the user sees them: the access
// modes' type lists, the address forms, the data box's colours, leaving transparent mode and
// stepping with the arrows.

#include <QMdiSubWindow>

#include "RegisterFixture.h"
#include "log.h"
#include "main.h"

namespace vindle::test {
namespace {

const QStringList kFullList = {"8032 XDATA",  "8032 IDATA", "SRV TYPE 1",  "SRV TYPE 2",
                               "RISC  Reg",   "RISC DRAM",  "DRAM (BYTE)", "DRAM (DWORD)",
                               "SRV TYPE 0",  "SERIAL CMD", "PPSEL HI",    "PPSEL LO",
                               "PPSEL (WORD)"};

struct ModeCase {
    const char* commandLine;
    QStringList items;
    int columns;
    int selected;
    bool symbolsAndRefresh;
};

TEST_F(RegisterTest, TypeListAndExtrasFollowTheAccessMode) {
    const ModeCase cases[] = {
        {"quenby", kFullList, 4, 0, true},
        {"QuenBy", kFullList, 4, 0, true},
        {"OwlTanker",
         {"8032 XDATA", "8032 IDATA", "DRAM (BYTE)", "DRAM (DWORD)", "TEST DATA"},
         2,
         -1,
         false},
        {"AnyQRoads", {"8032 XDATA", "8032 IDATA"}, 4, -1, false},
        {"", {"8032 XDATA", "8032 IDATA"}, 4, -1, false},
    };
    for (const auto& c : cases) {
        Restart(c.commandLine);
        EXPECT_EQ(Types()->Items(), c.items) << c.commandLine;
        EXPECT_EQ(Types()->Columns(), c.columns) << c.commandLine;
        EXPECT_EQ(Types()->ItemIndex(), c.selected) << c.commandLine;
        EXPECT_EQ(Types()->title(), "Type");
        for (const char* name : {"cbVName", "btMapFile", "autoGroup"}) {
            QWidget* w = Child<QWidget>(name);
            EXPECT_EQ(w->isVisibleTo(&Reg()), c.symbolsAndRefresh) << c.commandLine << " " << name;
            EXPECT_EQ(w->isEnabled(), c.symbolsAndRefresh) << c.commandLine << " " << name;
        }
        EXPECT_EQ(Reg().windowTitle(), "Register Access");
    }
}

struct AccessCase {
    const char* what;
    int type;  // raw item index
    const char* address;
    const char* data;  // nullptr: Read
    Bytes packet;      // empty: nothing goes out
};

TEST_F(RegisterTest, ReadAndWriteSendTheirPackets) {
    const AccessCase cases[] = {
        {"xdata read", 0, "1234", nullptr, {0x00, 0x12, 0x34}},
        {"idata write", 1, "3F", "12", {0x83, 0x3F, 0x12}},
        {"dotted dram byte read", 6, "3.17", nullptr, {0x0B, 0x03, 0x11}},
        {"dotted dram byte write", 6, "3.17", "AB", {0x8B, 0x03, 0x11, 0xAB}},
        {"four-byte write, any type", 2, "1,2,3,4", "77", {0x8C, 0x01, 0x02, 0x03, 0x04}},
        {"three numbers write", 0, "1,2,3", "77", {}},
        {"dotted with dword read", 7, "3.17", nullptr, {}},
        {"dotted with dword write", 7, "3.17", "AB", {}},
        {"comma read is not hex", 0, "1,2,3,4", nullptr, {0x00, 0xFF, 0xFF}},
        {"lone point", 6, ".", nullptr, {}},
        {"risc reg write",
         4,
         "11223344",
         "A1B2C3D4",
         {0x84, 0x11, 0x22, 0x33, 0x44, 0xA1, 0xB2, 0xC3, 0xD4}},
        {"srv type 2 write", 3, "5", "102", {0x82, 0x05, 0x01, 0x02}},
        {"ppsel lo write", 11, "3", "44", {}},
        {"ppsel word read", 12, "3", nullptr, {0x0F, 0x03}},
    };
    StartIn("quenby");
    for (const auto& c : cases) {
        player->ClearLogs();
        ChooseType(c.type);
        Type(Addr(), c.address);
        if (c.data == nullptr) {
            Button("btnRead")->click();
        } else {
            Type(Data(), c.data);
            // The type click disables Write for the read-only types; the press still comes.
            Reg().btnWriteClick();
        }
        EXPECT_EQ(WireFor(OnTheWire(c.packet)), OnTheWire(c.packet)) << c.what;
    }
    EXPECT_EQ(player->Peek(atIData, 0x3F), 0x12u);
    EXPECT_EQ(player->Peek(atRiscReg, 0x11223344), 0xA1B2C3D4u);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
}

// A write whose address text no form reads ("3F-1" passes the box's filter) is refused with a
// message: nothing is written to -1. A read of the same text still goes to -1.
TEST_F(RegisterTest, WriteToAnAddressThatIsNoNumberIsRefused) {
    StartIn("quenby");
    ChooseType(1);  // "8032 IDATA"
    Type(Addr(), "3F-1");
    Type(Data(), "12");
    Button("btnWrite")->click();
    EXPECT_EQ(dialogs.messages,
              QStringList{"Cannot write to the address \"3F-1\": it is not a hexadecimal number."});
    EXPECT_TRUE(WireFor({}).empty());

    Button("btnRead")->click();
    EXPECT_EQ(WireFor(OnTheWire({0x03, 0xFF})), OnTheWire({0x03, 0xFF}));
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST_F(RegisterTest, ReadShowsTheReplyInRed) {
    StartIn("quenby");
    player->Poke(atXData, 0x1234, 0xA5);
    QTest::keyClicks(Data(), "00");
    EXPECT_EQ(DataColour(), QColor(Qt::red));
    Type(Addr(), "1234");
    Button("btnRead")->click();
    // Until the reply comes the old text shows in the window text colour.
    EXPECT_EQ(DataColour(), WindowText());
    EXPECT_EQ(Main().Rx.PendingRequest, rkRead);
    ASSERT_TRUE(PumpUntil([&] { return Data()->text() == "A5"; }));
    EXPECT_EQ(DataColour(), QColor(Qt::red));
    EXPECT_EQ(Main().Rx.PendingRequest, rkNone);
    EXPECT_EQ(player->WireBytes(), OnTheWire({0x00, 0x12, 0x34}));
}

TEST_F(RegisterTest, EveryKeyInTheDataBoxTurnsItRed) {
    StartIn("quenby");
    Type(Addr(), "10");
    Type(Data(), "5A");
    Button("btnWrite")->click();
    ASSERT_EQ(DataColour(), WindowText());
    QTest::keyClicks(Data(), "G");  // refused by the filter
    EXPECT_EQ(Data()->text(), "5A");
    EXPECT_EQ(DataColour(), QColor(Qt::red));
}

struct MissingCase {
    const char* address;
    const char* data;
    bool write;
    QStringList messages;
};

TEST_F(RegisterTest, EmptyBoxesAreReportedAndNothingIsSent) {
    const MissingCase cases[] = {
        {"", "", false, {"Please assign the address!"}},
        {"", "12", true, {"Please assign the address!"}},
        {"10", "", true, {"Please assign the data!"}},
        {"1,2,3,4", "", true, {"Please assign the data!"}},
        {"10", "", false, {}},  // a read needs no data
        {" ", "", false, {}},   // a blank is not empty: read at the address not hex
    };
    StartIn("quenby");
    for (const auto& c : cases) {
        dialogs.messages.clear();
        Addr()->setText(c.address);
        Data()->setText(c.data);
        player->ClearLogs();
        Button(c.write ? "btnWrite" : "btnRead")->click();
        EXPECT_EQ(dialogs.messages, c.messages) << c.address << "/" << c.data;
        if (!c.messages.isEmpty()) {
            Pump(60);
            EXPECT_TRUE(player->WireBytes().empty()) << c.address << "/" << c.data;
        }
    }
}

TEST_F(RegisterTest, RestrictedListsSendNothingUntilATypeIsChosen) {
    for (const char* commandLine : {"", "OwlTanker"}) {
        Restart(commandLine);
        Type(Addr(), "3F");
        Type(Data(), "12");
        Button("btnRead")->click();
        EXPECT_EQ(Main().Rx.PendingRequest, rkRead) << commandLine;  // awaited all the same
        Button("btnWrite")->click();
        Pump(80);
        EXPECT_TRUE(player->WireBytes().empty()) << commandLine;

        ChooseType(1);
        Button("btnWrite")->click();
        EXPECT_EQ(WireAfter(6), OnTheWire({0x83, 0x3F, 0x12})) << commandLine;
    }
}

TEST_F(RegisterTest, OwlTankerListSendsDramAndTestDataByItsOwnIndexes) {
    StartIn("OwlTanker");
    ChooseType(2);  // "DRAM (BYTE)"
    Type(Addr(), "10203");
    Button("btnRead")->click();
    EXPECT_EQ(WireAfter(8), OnTheWire({0x08, 0x01, 0x02, 0x03}));
    player->ClearLogs();
    Type(Addr(), "3.17");  // the dotted form belongs to index 6 alone
    Button("btnRead")->click();
    Pump(80);
    EXPECT_TRUE(player->WireBytes().empty());
    ChooseType(4);  // "TEST DATA": the RISC register packets
    Type(Addr(), "20");
    Button("btnRead")->click();
    EXPECT_EQ(WireAfter(10), OnTheWire({0x04, 0x00, 0x00, 0x00, 0x20}));
}

TEST_F(RegisterTest, TransparentModeIsLeftWithTwoLinkResetsBeforeTheRead) {
    StartIn("quenby");
    auto* transparent = fLog->findChild<QCheckBox*>("cbTranMode");
    transparent->click();
    ASSERT_TRUE(transparent->isChecked());
    ASSERT_EQ(Main().Rx.FrameMode, 0);
    player->ClearLogs();

    Type(Addr(), "1234");
    Button("btnRead")->click();
    const Bytes expected =
        Concat({LinkResetBytes(0), LinkResetBytes(0), OnTheWire({0x00, 0x12, 0x34})});
    EXPECT_EQ(WireAfter(expected.size()), expected);
    EXPECT_FALSE(transparent->isChecked());
    EXPECT_EQ(Main().Rx.FrameMode, 1);
    EXPECT_FALSE(fLog->findChild<QWidget*>("eStr")->isVisibleTo(fLog));

    // A dotted text with another type is refused after the mode was left.
    transparent->click();
    player->ClearLogs();
    ChooseType(0);
    Type(Addr(), "3.17");
    Button("btnRead")->click();
    const Bytes resets = Concat({LinkResetBytes(0), LinkResetBytes(0)});
    EXPECT_EQ(WireFor(resets), resets);
    Pump(80);
    EXPECT_EQ(player->WireBytes(), resets);
}

struct StepCase {
    int type;
    const char* from;
    bool up;
    const char* to;  // the address box afterwards
    Bytes packet;    // the read that follows; empty: nothing
};

TEST_F(RegisterTest, ArrowsStepTheAddressAndRead) {
    const StepCase cases[] = {
        {5, "0000FFFF", true, "00010003", {0x05, 0x00, 0x01, 0x00, 0x03}},
        {0, "00000000", false, "FFFFFFFF", {0x00, 0xFF, 0xFF}},
        {0, "FFFFFFFF", true, "00000000", {0x00, 0x00, 0x00}},
        {1, "3F", true, "00000040", {0x03, 0x40}},
        {6, "12.31", true, "13.01", {0x0B, 0x0D, 0x01}},
        {6, "2.01", false, "1.32", {0x0B, 0x01, 0x20}},
        {6, "0.00", false, "0.00", {0x0B, 0x00, 0x00}},
        {0, "5.32", true, "6.01", {}},  // stepped, but a dotted text is read only by index 6
        // Longer than can be typed, kept whole and read whole: 100000 << 8 | 1.
        {6, "99999.99", true, "100000.01", {0x0B, 0xA0, 0x01}},
        {0, "", true, "", {}},
    };
    StartIn("quenby");
    auto* arrows = Child<TUpDown>("udAddr");
    for (const auto& c : cases) {
        ChooseType(c.type);
        Addr()->setText(c.from);
        player->ClearLogs();
        (c.up ? arrows->UpButton() : arrows->DownButton())->click();
        EXPECT_EQ(Addr()->text(), c.to) << c.from;
        EXPECT_EQ(WireFor(OnTheWire(c.packet)), OnTheWire(c.packet)) << c.from;
    }
}

TEST_F(RegisterTest, ReadOnlyTypesDisableWrite) {
    StartIn("quenby");
    for (int index = 0; index < 13; ++index) {
        ChooseType(index);
        EXPECT_EQ(Button("btnWrite")->isEnabled(), index != 11 && index != 12) << index;
    }
}

TEST_F(RegisterTest, ClosingTheWindowKeepsIt) {
    StartIn("quenby");
    Type(Addr(), "1234");
    CloseAndRestore();
    EXPECT_EQ(Addr()->text(), "1234");
    Button("btnRead")->click();
    EXPECT_EQ(WireAfter(6), OnTheWire({0x00, 0x12, 0x34}));
}

}  // namespace
}  // namespace vindle::test
