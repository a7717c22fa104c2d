// Symbols from a linker map file through the dialog and the combo: what is listed, what a
// choice puts into the address box, the conversion error, and the names chosen last.

#include <QFile>
#include <QMdiSubWindow>

#include <sys/stat.h>

#include "RegisterFixture.h"
#include "main.h"

namespace vindle::test {
namespace {

const QString kSeparator = "------------------------";

class SymbolsTest : public RegisterTest {
protected:
    void SetUp() override {
        RegisterTest::SetUp();
        StartIn("quenby");
    }
    QComboBox* Combo() { return Child<QComboBox>("cbVName"); }
    QStringList Items() {
        QStringList items;
        for (int i = 0; i < Combo()->count(); ++i) items << Combo()->itemText(i);
        return items;
    }
    // Writes the map file and loads it through the "..." button and its dialog.
    void LoadMap(const QString& name, const QByteArray& content) {
        QFile file(WorkPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        dialogs.fileNames.push_back(WorkPath(name));
        Button("btMapFile")->click();
    }
    void TypeName(const QString& text) { Type(Combo()->lineEdit(), text); }
    // A choice from the drop-down list.
    void Pick(const QString& name) {
        const int index = Combo()->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        Combo()->setCurrentIndex(index);
    }
};

const QByteArray kMap =
    "LINKER MAP\r\n"
    "_main        00012A40\r\n"
    "_init   00000100\r\n"
    "__hidden  00000200\r\n"
    "_high    10000000\r\n"
    "\n_lonelf 00000300\r\n"
    "_twice 00000400\r\n"
    "_twice 00000500\r\n"
    "area map of ROOT:\r\n"
    "_after 00000600\r\n";

TEST_F(SymbolsTest, MapFileListsItsSymbolsAndAChoiceFillsTheAddress) {
    LoadMap("game.txt", "_first 00000001\r\n" + kMap);  // no CR LF before the first line
    EXPECT_EQ(Items(), (QStringList{"_main", "_init", "_twice", "_twice"}));
    EXPECT_TRUE(dialogs.exceptions.isEmpty());

    QTest::keyClicks(Data(), "1");
    ASSERT_EQ(DataColour(), QColor(Qt::red));
    player->ClearLogs();
    Pick("_init");
    EXPECT_EQ(Addr()->text(), "00000100");
    EXPECT_EQ(DataColour(), WindowText());
    Pump(80);
    EXPECT_TRUE(player->WireBytes().empty());  // only "RISC DRAM" reads at once

    TypeName("_twice");
    EXPECT_EQ(Addr()->text(), "00000400");  // the first of the same name
    TypeName("_ma");
    EXPECT_EQ(Addr()->text(), "00000400");  // part of a name does nothing
    QTest::keyClicks(Combo()->lineEdit(), "in");
    EXPECT_EQ(Addr()->text(), "00012A40");  // applied at the key that completes the name
    QTest::keyClicks(Combo()->lineEdit(), "x");
    EXPECT_EQ(Addr()->text(), "00012A40");
}

TEST_F(SymbolsTest, RiscDramChoiceReadsAtOnce) {
    player->Poke(atRiscDram, 0x12A40, 0x11223344);
    LoadMap("game.txt", kMap);
    ChooseType(5);
    Pick("_main");
    EXPECT_EQ(WireAfter(10), OnTheWire({0x05, 0x00, 0x01, 0x2A, 0x40}));
    EXPECT_TRUE(PumpUntil([&] { return Data()->text() == "11223344"; }));
    EXPECT_EQ(DataColour(), QColor(Qt::red));
}

// Typing a name applies it; choosing that same name from the list afterwards applies it again,
// and a choice that changes the text applies it once, not twice.
TEST_F(SymbolsTest, ChoosingTheTypedNameFromTheListAppliesItAgain) {
    LoadMap("game.txt", kMap);
    ChooseType(5);
    TypeName("_init");
    ASSERT_EQ(Addr()->text(), "00000100");
    ASSERT_EQ(WireAfter(10), OnTheWire({0x05, 0x00, 0x00, 0x01, 0x00}));
    player->ClearLogs();
    Pump(200);  // the next event-loop turns: the typing is over
    Addr()->clear();
    Pick("_init");
    EXPECT_EQ(Addr()->text(), "00000100");
    EXPECT_EQ(WireAfter(10), OnTheWire({0x05, 0x00, 0x00, 0x01, 0x00}));

    player->ClearLogs();
    Pick("_main");  // the text changes with the choice: one read
    EXPECT_EQ(Addr()->text(), "00012A40");
    // A link reset marks the end: a second read from the choice would come before its bytes.
    Pump(200);
    Main().btnRstClick();
    EXPECT_EQ(WireAfter(16),
              Concat({OnTheWire({0x05, 0x00, 0x01, 0x2A, 0x40}), LinkResetBytes(0x00)}));
}

TEST_F(SymbolsTest, EnterAfterTypingANameDoesNotApplyItAgain) {
    LoadMap("game.txt", kMap);
    ChooseType(5);
    TypeName("_init");
    ASSERT_EQ(WireAfter(10).size(), 10u);
    player->ClearLogs();
    Pump(100);
    QTest::keyClick(Combo()->lineEdit(), Qt::Key_Return);
    Pump(100);
    EXPECT_TRUE(player->WireBytes().empty());
    EXPECT_EQ(Combo()->currentText(), "_init");
}

TEST_F(SymbolsTest, ConversionErrorIsShownOnceAndKeepsWhatCameBefore) {
    LoadMap("bad.txt", "MAP\r\n_a 00000010\r\n_b 00000020 \r\n_c 00000030\r\n");
    EXPECT_EQ(dialogs.exceptions, QStringList{"'0x00000020 ' is not a valid integer value"});
    EXPECT_EQ(Items(), (QStringList{"_a", "_b"}));
    Pick("_a");
    EXPECT_EQ(Addr()->text(), "00000010");
    Pick("_b");
    EXPECT_EQ(Addr()->text(), "00000010");  // the failed name leads nowhere
}

// Remembers what the open dialog was asked for and cancels it.
class AskedDialogs : public RecordingDialogs {
public:
    QString OpenFileName(QWidget*, const FileDialogRequest& request) override {
        asked = request;
        return {};
    }
    FileDialogRequest asked;
};

TEST_F(SymbolsTest, DialogAsksForAnExistingTextFile) {
    AskedDialogs asking;
    Button("btMapFile")->click();
    EXPECT_EQ(asking.asked.filter, "*.TXT|*.TXT|*.*|*.*");
    EXPECT_EQ(asking.asked.defaultExt, "TXT");
    EXPECT_TRUE(asking.asked.mustExist);
}

TEST_F(SymbolsTest, CancelledOrMissingFilesKeepOrEmptyTheList) {
    LoadMap("game.txt", kMap);
    Button("btMapFile")->click();  // cancelled: no file name
    EXPECT_EQ(Items().size(), 4);
    dialogs.fileNames.push_back(WorkPath("gone.txt"));
    Button("btMapFile")->click();
    EXPECT_TRUE(Items().isEmpty());
    EXPECT_TRUE(dialogs.exceptions.isEmpty());
}

TEST_F(SymbolsTest, LastFourNamesStayAboveTheSeparator) {
    LoadMap("five.txt",
            "MAP\r\n_a 0000000A\r\n_b 0000000B\r\n_c 0000000C\r\n_d 0000000D\r\n_e 0000000E\r\n");
    const QStringList symbols = {"_a", "_b", "_c", "_d", "_e"};
    struct Choice {
        const char* name;
        bool typed;
        QStringList recent;
        int selected;  // the combo's selected item afterwards
    };
    const Choice choices[] = {
        {"_a", false, {"_a"}, -1},
        {"_b", true, {"_b", "_a"}, -1},
        {"_c", false, {"_c", "_b", "_a"}, -1},
        {"_d", true, {"_d", "_c", "_b", "_a"}, -1},
        {"_e", false, {"_e", "_d", "_c", "_b"}, -1},
        {"_c", true, {"_c", "_e", "_d", "_b"}, 0},  // a recent name moves to the top
        {"_c", true, {"_c", "_e", "_d", "_b"}, 0},
    };
    for (const auto& c : choices) {
        if (c.typed) {
            TypeName(c.name);
        } else {
            Combo()->setCurrentIndex(Combo()->count() - 5 + static_cast<int>(c.name[1] - 'a'));
        }
        EXPECT_EQ(Items(), c.recent + QStringList{kSeparator} + symbols) << c.name;
        EXPECT_EQ(Combo()->currentIndex(), c.selected) << c.name;
        EXPECT_EQ(Combo()->currentText(), c.name);
        EXPECT_EQ(Addr()->text(), QString("0000000") + QChar::fromLatin1(c.name[1]).toUpper());
    }
    // A key press unselects the item before it goes into the text.
    QTest::keyClick(Combo()->lineEdit(), Qt::Key_End);
    QTest::keyClicks(Combo()->lineEdit(), "x");
    EXPECT_EQ(Combo()->currentIndex(), -1);
    EXPECT_EQ(Combo()->currentText(), "_cx");

    LoadMap("game.txt", kMap);
    EXPECT_EQ(Items(), (QStringList{"_main", "_init", "_twice", "_twice"}));
    EXPECT_EQ(Combo()->currentText(), "");
}

TEST_F(SymbolsTest, SymbolsOutliveClosingTheWindow) {
    LoadMap("game.txt", kMap);
    CloseAndRestore();
    Pick("_init");
    EXPECT_EQ(Addr()->text(), "00000100");
}

// A FIFO (no writer: a plain open would wait for one) or a directory chosen as the map file
// is refused at once with a message; the list from before is gone and nothing was read.
TEST_F(SymbolsTest, MapFileThatIsNoRegularFileIsRefusedWithAMessage) {
    LoadMap("game.txt", kMap);
    ASSERT_EQ(Items().size(), 4);
    const QString fifo = WorkPath("symbols.txt");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    dialogs.fileNames.push_back(fifo);
    Button("btMapFile")->click();
    EXPECT_EQ(dialogs.messages, QStringList{"Can't Open File\n" + fifo + ": not a regular file"});
    EXPECT_TRUE(Items().isEmpty());

    dialogs.messages.clear();
    dialogs.fileNames.push_back(WorkPath(""));
    Button("btMapFile")->click();
    EXPECT_EQ(dialogs.messages,
              QStringList{"Can't Open File\n" + WorkPath("") + ": not a regular file"});
    EXPECT_TRUE(dialogs.exceptions.isEmpty());
}

// With "RISC DRAM" selected each choice reads once: leaving the combo afterwards (its editing
// finishes and it selects the item that matches its text) reads nothing more. Keys go to the
// combo as the keyboard sends them; the focus moves by mouse clicks.
TEST_F(SymbolsTest, EachChoiceOrTypedNameReadsOnce) {
    LoadMap("game.txt", kMap);
    ChooseType(5);
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    Main().btnRegClick();
    const Bytes readMain = OnTheWire({0x05, 0x00, 0x01, 0x2A, 0x40});
    const Bytes readInit = OnTheWire({0x05, 0x00, 0x00, 0x01, 0x00});

    // Picked from the list, then a click into the address box.
    player->ClearLogs();
    Combo()->setFocus(Qt::OtherFocusReason);
    Pick("_main");
    EXPECT_EQ(WireAfter(readMain.size()), readMain);
    Pump(100);
    QTest::mouseClick(Addr(), Qt::LeftButton);
    ASSERT_TRUE(Addr()->hasFocus());
    Pump(100);
    EXPECT_EQ(player->WireBytes(), readMain) << "picked";

    // Typed, then the box is left.
    player->ClearLogs();
    Combo()->setFocus(Qt::OtherFocusReason);
    Combo()->lineEdit()->selectAll();
    QTest::keyClicks(Combo(), "_init");
    EXPECT_EQ(WireAfter(readInit.size()), readInit);
    Pump(100);
    QTest::mouseClick(Addr(), Qt::LeftButton);
    Pump(100);
    EXPECT_EQ(player->WireBytes(), readInit) << "typed";

    // Picked, then "Read": the choice's read and the button's, no third.
    player->ClearLogs();
    Combo()->setFocus(Qt::OtherFocusReason);
    Pick("_main");
    EXPECT_EQ(WireAfter(readMain.size()), readMain);
    Pump(100);
    QTest::mouseClick(Button("btnRead"), Qt::LeftButton);
    EXPECT_EQ(WireAfter(2 * readMain.size()), Concat({readMain, readMain}));
    Pump(100);
    EXPECT_EQ(player->WireBytes(), Concat({readMain, readMain})) << "picked, then Read";
}

}  // namespace
}  // namespace vindle::test
