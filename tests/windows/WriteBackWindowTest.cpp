// The memory dump window's Load against the simulated player: the writes of bin and hex files
// on the wire, which names load, what cannot be opened, an address that is no hex, and the
// progress bar drawn while the loop runs.

#include <sys/stat.h>
#include <QApplication>
#include <QCursor>
#include <QEvent>

#include "AccessTypes.h"
#include "MemDumpFixture.h"
#include "TempDir.h"

namespace vindle::test {
namespace {

class LoadWindowTest : public MemDumpTest {
protected:
    void SetUp() override {
        MemDumpTest::SetUp();
        StartIn();
    }
    // A file in the working folder with the bytes; its full name.
    QString MakeFile(const QString& name, const std::string& bytes) {
        const QString path = WorkPath(name);
        testing::WriteAll(path.toStdString(), bytes);
        return path;
    }
    void Load(int item, const QString& address, const QString& count, const QString& file) {
        Prepare(item, address, count);
        FileName()->setText(file);
        Child<QPushButton>("btnLoadMemData")->click();
    }
    // What went out within a while: nothing is awaited after a write, so wait for a count.
    std::vector<Bytes> PacketsAfter(std::size_t count) {
        if (count == 0) {
            Pump(120);
        } else {
            WaitForPackets(count);
        }
        return Packets();
    }
};

TEST_F(LoadWindowTest, ABinFileWritesCountBytesFromTheHexAddressAndThen0xFF) {
    const QString file = MakeFile("load.bin", std::string("\x01\x9C\x7F", 3));
    Load(kRiscDram, "2000", "5", file);
    const std::vector<Bytes> expected = {
        {0x85, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x01},
        {0x85, 0x00, 0x00, 0x20, 0x01, 0xFF, 0xFF, 0xFF, 0x9C},  // 0x9C is negative as a byte
        {0x85, 0x00, 0x00, 0x20, 0x02, 0x00, 0x00, 0x00, 0x7F},
        {0x85, 0x00, 0x00, 0x20, 0x03, 0xFF, 0xFF, 0xFF, 0xFF},  // past the end of the file
        {0x85, 0x00, 0x00, 0x20, 0x04, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    EXPECT_EQ(PacketsAfter(5), expected);
    EXPECT_EQ(player->WireBytes(), OnTheWire(expected));
    EXPECT_EQ(player->Peek(atRiscDram, 0x2001), 0xFFFFFF9Cu);
    EXPECT_EQ(Main().Rx.PendingRequest, rkNone);  // no reply is awaited
    EXPECT_EQ(Progress()->value(), 204);          // 4 * 255 / 5 at the last write
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
}

TEST_F(LoadWindowTest, AHexFileWritesItsTokensAndRepeatsTheLastOne) {
    const QString file = MakeFile("load.hex", "1 7f\r\n\tG1   ABC\n");
    Load(kDramByte, "300", "6", file);
    EXPECT_EQ(PacketsAfter(6), (std::vector<Bytes>{{0x88, 0x00, 0x03, 0x00, 0x01},
                                                   {0x88, 0x00, 0x03, 0x01, 0x7F},
                                                   {0x88, 0x00, 0x03, 0x02, 0x00},
                                                   {0x88, 0x00, 0x03, 0x03, 0xAB},
                                                   {0x88, 0x00, 0x03, 0x04, 0xAB},
                                                   {0x88, 0x00, 0x03, 0x05, 0xAB}}));
    EXPECT_EQ(player->Peek(atDramByte, 0x305), 0xABu);
    EXPECT_EQ(player->Peek(atDramByte, 0x302), 0x00u);
}

TEST_F(LoadWindowTest, EveryLoadingTypeStepsTheAddressByOne) {
    const QString file = MakeFile("two.bin", std::string("\x12\xEE", 2));
    Load(kRiscReg, "FFFFFFFF", "2", file);
    EXPECT_EQ(PacketsAfter(2),
              (std::vector<Bytes>{{0x84, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x12},
                                  {0x84, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xEE}}));
    player->ClearLogs();
    Load(kDramDword, "10", "2", file);
    EXPECT_EQ(PacketsAfter(2),
              (std::vector<Bytes>{{0x89, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x12},
                                  {0x89, 0x00, 0x00, 0x11, 0xFF, 0xFF, 0xFF, 0xEE}}));
}

TEST_F(LoadWindowTest, APointInTheRegisterWindowsAddressMakesByteWritesDotted) {
    fReg->findChild<TFilterAlignEdit*>("eAddr")->setText("3.17");
    const QString file = MakeFile("two.bin", std::string("\xAA\x55", 2));
    Load(kDramByte, "40", "2", file);
    EXPECT_EQ(PacketsAfter(2),
              (std::vector<Bytes>{{0x8B, 0x00, 0x40, 0xAA}, {0x8B, 0x00, 0x41, 0x55}}));
}

TEST_F(LoadWindowTest, OnlyNamesEndingInLowerCaseBinOrHexLoad) {
    const std::string bytes("\x01\x02", 2);
    for (const char* name : {"load.BIN", "load.Bin", "load.HEX", "load.mem", "load.bin.txt", "x"}) {
        player->ClearLogs();
        Load(kRiscDram, "0", "2", MakeFile(QString::fromLatin1(name), bytes));
        EXPECT_TRUE(PacketsAfter(0).empty()) << name;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    // No dot is needed.
    player->ClearLogs();
    Load(kDramByte, "0", "1", MakeFile("dumpbin", bytes));
    EXPECT_EQ(PacketsAfter(1), (std::vector<Bytes>{{0x88, 0x00, 0x00, 0x00, 0x01}}));
}

TEST_F(LoadWindowTest, TheTypesThatDoNotLoadDoNothing) {
    const QString file = MakeFile("load.bin", "\x01");
    for (int item : {kXData, kIData, kSrvType1, kSrvType2}) {
        Load(item, "0", "1", file);
        EXPECT_TRUE(PacketsAfter(0).empty()) << item;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LoadWindowTest, AFileThatCannotBeOpenedIsReportedAndNothingIsWritten) {
    ASSERT_EQ(::mkdir(WorkPath("folder.hex").toLocal8Bit().constData(), 0755), 0);
    const QString fifo = WorkPath("pipe.bin");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
    for (const QString& name : {WorkPath("missing.bin"), WorkPath("folder.hex"), fifo}) {
        for (TModalResult answer : {mrOk, mrCancel}) {
            dialogs.messages.clear();
            dialogs.captions.clear();
            dialogs.boxButtons.clear();
            dialogs.answer = answer;
            Load(kRiscDram, "0", "3", name);
            EXPECT_EQ(dialogs.messages, QStringList{"Can't Open File"}) << name.toStdString();
            // No title of the program's own; OK and Cancel.
            EXPECT_EQ(dialogs.captions, QStringList{""}) << name.toStdString();
            EXPECT_EQ(dialogs.boxButtons, QList<int>{mbOK | mbCancel}) << name.toStdString();
            EXPECT_TRUE(PacketsAfter(0).empty()) << name.toStdString();
        }
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LoadWindowTest, AnAddressThatIsNoHexIsRefusedBeforeAnyWrite) {
    const QString file = MakeFile("load.bin", "\x01\x02");
    for (const char* address : {"zz", "12 34", "-1", "100000000"}) {
        dialogs.messages.clear();
        Load(kRiscDram, QString::fromLatin1(address), "2", file);
        EXPECT_EQ(dialogs.messages,
                  QStringList{QString("'%1' is not a valid hex address").arg(address)});
        EXPECT_TRUE(PacketsAfter(0).empty()) << address;
    }
    // The whole 32 bits are an address, and an empty box is 0.
    Load(kRiscDram, "FFFFFFFF", "1", file);
    EXPECT_EQ(PacketsAfter(1),
              (std::vector<Bytes>{{0x85, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01}}));
    player->ClearLogs();
    Load(kRiscDram, "", "1", file);
    EXPECT_EQ(PacketsAfter(1),
              (std::vector<Bytes>{{0x85, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}}));
}

TEST_F(LoadWindowTest, ACountThatIsNoNumberReachesTheExceptionDisplayAndWritesNothing) {
    const QString file = MakeFile("load.bin", "\x01\x02");
    Load(kRiscDram, "0", "2x", file);
    EXPECT_EQ(dialogs.exceptions, QStringList{"'2x' is not a valid integer value"});
    EXPECT_TRUE(PacketsAfter(0).empty());
    // A count of 0 or less, or an empty box, writes nothing and says nothing.
    for (const char* count : {"0", "-4", ""}) {
        Load(kRiscDram, "0", QString::fromLatin1(count), file);
        EXPECT_TRUE(PacketsAfter(0).empty()) << count;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LoadWindowTest, AnEmptyNameAsksTheOpenDialog) {
    const QString file = MakeFile("load.bin", "\x05");
    dialogs.fileNames.push_back(file);
    Load(kDramByte, "7", "1", "");
    EXPECT_EQ(PacketsAfter(1), (std::vector<Bytes>{{0x88, 0x00, 0x00, 0x07, 0x05}}));
    EXPECT_TRUE(dialogs.fileNames.empty());
    EXPECT_EQ(dialogs.lastFileRequest.filter, "");  // no filter of its own
    // A cancelled dialog leaves the name empty: nothing happens.
    player->ClearLogs();
    Load(kDramByte, "7", "1", "");
    EXPECT_TRUE(PacketsAfter(0).empty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LoadWindowTest, ASavedDumpNamedHexLoadsBack) {
    player->Poke(atRiscDram, 0x1000, 0xA1B2C3D4);
    Prepare(kRiscDram, "1000", "4");
    Child<QToolButton>("btnStart")->click();
    ASSERT_TRUE(WaitUntilShown());
    dialogs.fileNames.push_back(WorkPath("dump.hex"));
    Child<QPushButton>("SaveMemData")->click();
    player->ClearLogs();
    Load(kDramByte, "500", "4", WorkPath("dump.hex"));
    EXPECT_EQ(PacketsAfter(4), (std::vector<Bytes>{{0x88, 0x00, 0x05, 0x00, 0xA1},
                                                   {0x88, 0x00, 0x05, 0x01, 0xB2},
                                                   {0x88, 0x00, 0x05, 0x02, 0xC3},
                                                   {0x88, 0x00, 0x05, 0x03, 0xD4}}));
}

// Counts the paint events of one widget, and those drawn under the busy cursor.
class PaintCounter : public QObject {
public:
    int paints = 0;
    int busyPaints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            const QCursor* cursor = QApplication::overrideCursor();
            busyPaints += cursor != nullptr && cursor->shape() == Qt::WaitCursor;
        }
        return false;
    }
};

TEST_F(LoadWindowTest, TheProgressBarIsDrawnUnderABusyCursorWhileTheLoopRuns) {
    const QString file = MakeFile("load.bin", std::string(8, '\x11'));
    Prepare(kDramByte, "0", "8");
    FileName()->setText(file);
    Pump(50);  // everything drawn that was waiting
    PaintCounter counter;
    Progress()->installEventFilter(&counter);
    Child<QPushButton>("btnLoadMemData")->click();
    // No event was handled during the click: every paint came from the loop itself, one for
    // each position after 0 (31, 63, 95, ... 223 of 255).
    EXPECT_EQ(counter.paints, 7);
    EXPECT_EQ(counter.busyPaints, 7);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // back once the loop has ended
    EXPECT_EQ(Progress()->value(), 223);
    Progress()->removeEventFilter(&counter);
    EXPECT_EQ(PacketsAfter(8).size(), 8u);
}

}  // namespace
}  // namespace vindle::test
