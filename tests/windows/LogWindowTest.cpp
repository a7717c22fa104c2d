// The log window as a user sees it, driven through the simulated player.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "LogMemo.h"
#include "ProgramFixture.h"
#include "Windows.h"
#include "log.h"

namespace vindle::test {
namespace {

class LogWindowTest : public ProgramTest {
protected:
    void StartLog(const std::string& commandLine = {}) {
        Start(commandLine);
        ASSERT_EQ(WireAfter(12).size(), 12u);
        player->ClearLogs();
    }
    TLogMemo& Memo() { return fLog->Memo(); }
    QStringList MemoLines() {
        QStringList lines;
        for (int i = 0; i < Memo().Lines().Count(); ++i) lines << Memo().Lines()[i];
        return lines;
    }
    bool WaitForMemoLines(int count) {
        return PumpUntil([&] { return Memo().Lines().Count() >= count; });
    }
    // The log file as it stands once the memo has closed it.
    QByteArray LogFileAfterStop() {
        fLog->meLogStop();
        QFile file(WorkPath("vindle.log"));
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return file.readAll();
    }
    // A print frame exactly as given: text when `text`, else bytes.
    void PrintFrame(const std::string& payload, bool text = true) {
        Bytes frame{static_cast<std::uint8_t>(text ? 0xB0 : 0xA0),
                    static_cast<std::uint8_t>(payload.size())};
        frame.insert(frame.end(), payload.begin(), payload.end());
        player->SendRaw(frame);
    }
    QToolButton* Button(const char* name) { return Find<QToolButton>(name); }
    QCheckBox* Transparent() { return Find<QCheckBox>("cbTranMode"); }
    QLineEdit* SendBox() { return Find<QLineEdit>("eStr"); }
};

TEST_F(LogWindowTest, StartUpWritesTheBannerAndLeavesTheMemoEmpty) {
    StartLog();
    EXPECT_EQ(Memo().Lines().Count(), 0);
    EXPECT_TRUE(Button("btnToFile")->isChecked());
    EXPECT_FALSE(Transparent()->isChecked());
    EXPECT_EQ(Main().Rx.FrameMode, 1);
    EXPECT_FALSE(SendBox()->isVisibleTo(fLog));
    const QList<QByteArray> lines = LogFileAfterStop().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "\r");
    EXPECT_TRUE(lines[1].startsWith("Log start : ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("\r"));
    EXPECT_EQ(lines[2], QByteArray(47, '-') + "\r");
    EXPECT_EQ(lines[3], "");
}

// The whole line: the time of the start first, then its date, as the locale writes them.
TEST_F(LogWindowTest, LogStartLineGivesTheTimeThenTheDate) {
    const QDateTime before = QDateTime::currentDateTime();
    StartLog();
    const QDateTime after = QDateTime::currentDateTime();
    const QList<QByteArray> lines = LogFileAfterStop().split('\n');
    ASSERT_EQ(lines.size(), 4);
    const QString line = QString::fromLatin1(lines[1]);
    if (QLocale::system().name() == "C") {
        // As on the build machines: "Log start : 13:05:09, 26 Dec 2026".
        static const QRegularExpression format(
            "^Log start : [0-2][0-9]:[0-5][0-9]:[0-5][0-9], [1-9][0-9]? "
            "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4}\r$");
        EXPECT_TRUE(format.match(line).hasMatch()) << line.toStdString();
    }
    QStringList moments;  // every second the start may have read
    for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1)) {
        moments << "Log start : " + LocaleTimeText(t.time()) + ", " +
                       QLocale::system().toString(t.date(), QLocale::ShortFormat) + "\r";
    }
    EXPECT_TRUE(moments.contains(line))
        << line.toStdString() << " not in " << moments.join("|").toStdString();
}

// The program's own form gives the memo and the send box their settings.
TEST_F(LogWindowTest, TheWindowsFormSetsTheMemoAndTheSendBox) {
    StartLog();
    EXPECT_EQ(Memo().MaxLines(), 500);
    EXPECT_EQ(Memo().CheckTimeout(), 200);
    EXPECT_EQ(Memo().FileName(), "vindle.log");
    EXPECT_FALSE(Memo().FileAppend());
    EXPECT_EQ(SendBox()->maxLength(), 100);

    // What they do with them: one trim keeps the newest 500 lines; the box takes 100 characters.
    for (int i = 0; i < 520; ++i) Memo().Lines().Add(QString::number(i));
    Memo().LogMemoOnTimer();
    EXPECT_EQ(Memo().Lines().Count(), 500);
    EXPECT_EQ(Memo().Lines()[0], "20");
    Transparent()->click();
    QTest::keyClicks(SendBox(), QString(120, u'1'));
    EXPECT_EQ(SendBox()->text(), QString(100, u'1'));
}

TEST_F(LogWindowTest, TrafficLinesReachTheFileWhileSavingIsDown) {
    StartLog();
    Transparent()->click();
    player->SendRaw(Bytes{0x41, 0x42});
    ASSERT_TRUE(WaitForMemoLines(1));
    QTest::keyClicks(SendBox(), "12 ab");
    Find<QPushButton>("btnSend")->click();
    EXPECT_EQ(WireAfter(2), (Bytes{0x12, 0xAB}));
    EXPECT_EQ(MemoLines(), (QStringList{">>>> 41, 42", "<< 12, ab"}));

    Button("btnToFile")->click();  // up: the file is closed, later lines are shown only
    player->SendRaw(Bytes{0x43});
    ASSERT_TRUE(WaitForMemoLines(3));
    EXPECT_EQ(MemoLines().back(), ">>>> 43");
    QFile file(WorkPath("vindle.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[1].startsWith("Log start : "));
    EXPECT_EQ(lines[3], ">>>> 41, 42\r");
    EXPECT_EQ(lines[4], "<< 12, ab\r");
    EXPECT_EQ(lines[5], "");
}

// Bytes with bit 7 set but not bit 5 cannot begin a frame while nothing is awaited.
TEST_F(LogWindowTest, IdleBytesBeforeAPrintFrameDoNotHideIt) {
    StartLog();
    player->SendRaw(Bytes{0x85, 0x9F, 0xC4, 0xB0, 0x02, 0x4F, 0x4B});
    ASSERT_TRUE(WaitForMemoLines(1));
    EXPECT_EQ(MemoLines(), QStringList{"OK"});
}

TEST_F(LogWindowTest, PrintMessagesRebuildTheMemoAndTheFileFromTheStore) {
    StartLog();
    PrintFrame("abc");
    ASSERT_TRUE(WaitForMemoLines(1));
    PrintFrame("def\n");
    ASSERT_TRUE(PumpUntil([&] { return MemoLines() == QStringList{"abcdef"}; }));
    PrintFrame("ghi");
    ASSERT_TRUE(PumpUntil([&] { return MemoLines() == (QStringList{"abcdef", "ghi"}); }));
    const QByteArray file = LogFileAfterStop();
    EXPECT_TRUE(file.endsWith("-\r\nabc\r\nabcdef\r\nabcdef\r\nghi\r\n")) << file.toStdString();
}

TEST_F(LogWindowTest, WithoutTheFileEveryMessageIsOneMemoLine) {
    StartLog();
    Button("btnToFile")->click();  // up: the memo is stopped, there is no file
    ASSERT_FALSE(Memo().FileOpen());
    PrintFrame("one\ntwo\n");
    PrintFrame(std::string("\x0D\x0A", 2), false);
    ASSERT_TRUE(WaitForMemoLines(2));
    EXPECT_EQ(MemoLines(), (QStringList{"one\ntwo\n", "0D 0A "}));
    // The store still merges them, unseen.
    EXPECT_EQ(fLog->StoredPrintLines().Line(0), "one");
    EXPECT_EQ(fLog->StoredPrintLines().Line(1), "two");
}

struct StoreCase {
    const char* what;
    std::vector<std::string> messages;
    QStringList shown;
};

TEST_F(LogWindowTest, PrintLinesMergeAsTheMemoShowsThem) {
    const std::string full(127, 'x');
    const StoreCase cases[] = {
        {"fragments join", {"ab", "cd", "ef\n"}, {"abcdef"}},
        {"line feeds end lines, several make no empty line", {"a\n\n\nb"}, {"a", "b"}},
        {"127 characters fill a line, the next message starts a new one",
         {full, "y"},
         {QString::fromStdString(full), "y"}},
        {"a message that does not fit the rest starts a new line",
         {std::string(100, 'a'), std::string(30, 'b')},
         {QString(100, 'a'), QString(30, 'b')}},
    };
    for (const auto& c : cases) {
        StartLog();
        for (const auto& m : c.messages) PrintFrame(m);
        EXPECT_TRUE(PumpUntil([&] { return MemoLines() == c.shown; }))
            << c.what << ": " << MemoLines().join("|").toStdString();
        program.reset();
        player.reset();
    }
}

TEST_F(LogWindowTest, TimeStampShowsTheMillisecondsWithoutLeadingZeros) {
    StartLog();
    Button("btnTimeStamp")->click();
    const std::pair<int, const char*> cases[] = {{5, ".5)"}, {50, ".50)"}, {0, ".0)"}};
    int n = 0;
    for (const auto& [ms, ending] : cases) {
        fLog->Clock = [ms = ms] { return QTime(10, 4, 7, ms); };
        PrintFrame("m\n");
        ++n;
        ASSERT_TRUE(WaitForMemoLines(n));
        const QString line = MemoLines().back();
        EXPECT_TRUE(line.startsWith("(" + LocaleTimeText(QTime(10, 4, 7))));
        EXPECT_EQ(line, "(" + LocaleTimeText(QTime(10, 4, 7)) + ending + "m") << ms;
    }
}

TEST_F(LogWindowTest, TransparentModeShowsRawTrafficAndSendsTheSendBox) {
    StartLog();
    Transparent()->click();
    EXPECT_EQ(Main().Rx.FrameMode, 0);
    EXPECT_TRUE(SendBox()->isVisibleTo(fLog));
    Pump(50);
    EXPECT_TRUE(player->WireBytes().empty());  // switching it on sends nothing

    player->SendRaw(Bytes{0x41, 0x42, 0xB0});
    ASSERT_TRUE(WaitForMemoLines(1));
    EXPECT_EQ(MemoLines().back(), ">>>> 41, 42, b0");

    struct SendCase {
        const char* text;
        Bytes wire;
        const char* line;
    };
    const SendCase sends[] = {
        {"1 a 2f", {0x01, 0x0A, 0x2F}, "<< 01, 0a, 2f"},
        {"12   34 ", {0x12, 0x34}, "<< 12, 34"},
        {"abc", {0xAB}, "<< ab"},
        {" 12", {}, nullptr},
    };
    for (const auto& s : sends) {
        player->ClearLogs();
        const int before = Memo().Lines().Count();
        QTest::keyClicks(SendBox(), s.text);
        Find<QPushButton>("btnSend")->click();
        EXPECT_TRUE(SendBox()->text().isEmpty()) << s.text;
        if (s.line == nullptr) {
            Pump(50);
            EXPECT_TRUE(player->WireBytes().empty()) << s.text;
            EXPECT_EQ(Memo().Lines().Count(), before) << s.text;
            continue;
        }
        EXPECT_EQ(WireAfter(s.wire.size()), s.wire) << s.text;
        EXPECT_EQ(MemoLines().back(), s.line) << s.text;
    }

    player->ClearLogs();
    Transparent()->click();  // off: one link reset, the send box hidden
    EXPECT_EQ(WireAfter(6), LinkResetBytes(0x00));
    EXPECT_EQ(Main().Rx.FrameMode, 1);
    EXPECT_FALSE(SendBox()->isVisibleTo(fLog));
    EXPECT_EQ(Main().cCom.Tag.load(), -1);
}

TEST_F(LogWindowTest, EnterInTheSendBoxSends) {
    StartLog();
    Transparent()->click();
    QTest::keyClicks(SendBox(), "7f");
    QTest::keyClick(SendBox(), Qt::Key_Return);
    EXPECT_EQ(WireAfter(1), Bytes{0x7F});
}

TEST_F(LogWindowTest, TransparentModeDropsAWaitingRequest) {
    StartLog();
    Main().Rx.PendingRequest = rkRead;
    Transparent()->click();
    EXPECT_EQ(Main().Rx.PendingRequest, rkNone);
}

TEST_F(LogWindowTest, StopAndResumeThePlayersOutput) {
    StartLog();
    Button("btnStopLog")->click();
    EXPECT_EQ(WireAfter(8), (Bytes{0x50, 0xFF, 0x50, 0xF0, 0x50, 0xF0, 0x50, 0xF0}));
    EXPECT_TRUE(PlayerReaches([&] { return player->OutputStopped(); }));

    // The time stamp button releases it without sending: the player stays stopped.
    player->ClearLogs();
    Button("btnTimeStamp")->click();
    EXPECT_FALSE(Button("btnStopLog")->isChecked());
    Pump(50);
    EXPECT_TRUE(player->WireBytes().empty());

    Button("btnStopLog")->click();  // down again: stop again, and the stamp button is released
    EXPECT_FALSE(Button("btnTimeStamp")->isChecked());
    WireAfter(8);
    player->ClearLogs();
    Button("btnStopLog")->click();
    EXPECT_EQ(WireAfter(8), (Bytes{0x50, 0xFF, 0x50, 0xF1, 0x50, 0xF1, 0x50, 0xF1}));
    EXPECT_TRUE(PlayerReaches([&] { return !player->OutputStopped(); }));

    // While a request waits nothing is sent, but the button changes all the same.
    player->ClearLogs();
    Main().Rx.PendingRequest = rkRead;
    Button("btnStopLog")->click();
    EXPECT_TRUE(Button("btnStopLog")->isChecked());
    Pump(50);
    EXPECT_TRUE(player->WireBytes().empty());
}

TEST_F(LogWindowTest, DoubleClickClearsTheMemoTheStoreAndWithItTheFile) {
    StartLog();
    PrintFrame("keep\n");
    ASSERT_TRUE(WaitForMemoLines(1));
    QTest::mouseDClick(Memo().viewport(), Qt::LeftButton);
    EXPECT_EQ(Memo().Lines().Count(), 0);
    EXPECT_EQ(fLog->StoredPrintLines().PrintLineIndex(), 0);
    EXPECT_TRUE(fLog->StoredPrintLines().ShownLines().empty());
    EXPECT_EQ(LogFileAfterStop(), "");

    // With the file off a double click leaves the file alone.
    Button("btnToFile")->click();  // up
    Button("btnToFile")->click();  // down: a new, empty file
    PrintFrame("again\n");
    ASSERT_TRUE(WaitForMemoLines(1));
    Button("btnToFile")->click();  // up: closed
    QTest::mouseDClick(Memo().viewport(), Qt::LeftButton);
    QFile file(WorkPath("vindle.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "again\r\n");
}

TEST_F(LogWindowTest, LogFileThatCannotBeCreatedIsShownAndTheProgramGoesOn) {
    ASSERT_TRUE(QDir(WorkPath("")).mkdir("vindle.log"));  // a folder of that name
    Start();
    ASSERT_EQ(dialogs.exceptions.size(), 1);
    EXPECT_TRUE(dialogs.exceptions[0].contains("vindle.log"))
        << dialogs.exceptions[0].toStdString();
    EXPECT_FALSE(Button("btnToFile")->isChecked());
    EXPECT_FALSE(Memo().FileOpen());
    // Start-up of the log stopped early: transparent mode was never switched off.
    EXPECT_EQ(Main().Rx.FrameMode, 0);
    EXPECT_TRUE(Main().tmPoll.isActive());
    player->SendRaw(Bytes{0x12});
    ASSERT_TRUE(WaitForMemoLines(1));
    EXPECT_EQ(MemoLines().back(), ">>>> 12");

    Button("btnToFile")->click();  // pressed down: the same error, the button stays down
    EXPECT_EQ(dialogs.exceptions.size(), 2);
    EXPECT_TRUE(Button("btnToFile")->isChecked());
    EXPECT_FALSE(Memo().FileOpen());
}

TEST_F(LogWindowTest, QuitOnTheToolbarClosesTheLogFile) {
    StartLog();
    PrintFrame("last\n");
    ASSERT_TRUE(WaitForMemoLines(1));
    Find<QToolButton>("SpeedButton6")->click();
    EXPECT_FALSE(Memo().FileOpen());
    QFile file(WorkPath("vindle.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("last\r\n"));
}

// Start-up of the log stops when "vindle.log" cannot be created, which leaves the link in
// transparent mode: the box is ticked and the send box shown, as in that mode.
TEST_F(LogWindowTest, LogThatCannotBeCreatedLeavesTheBoxShowingTransparentMode) {
    ASSERT_TRUE(QDir(WorkPath("")).mkdir("vindle.log"));
    Start();
    ASSERT_EQ(dialogs.exceptions.size(), 1);
    EXPECT_TRUE(Transparent()->isChecked());
    EXPECT_TRUE(SendBox()->isVisibleTo(fLog));
    EXPECT_TRUE(Find<QPushButton>("btnSend")->isVisibleTo(fLog));
    player->SendRaw(Bytes{0xB0, 0x02, 0x4F, 0x4B});  // a print frame, logged raw
    ASSERT_TRUE(WaitForMemoLines(1));
    EXPECT_EQ(MemoLines().back(), ">>>> b0, 02, 4f, 4b");

    player->ClearLogs();
    Transparent()->click();  // off: frames are parsed again after one link reset
    EXPECT_EQ(WireAfter(6), LinkResetBytes(0x00));
    EXPECT_EQ(Main().Rx.FrameMode, 1);
    EXPECT_FALSE(SendBox()->isVisibleTo(fLog));
}

// "Send" is the window's default button: while it is shown, Enter sends the box from any
// control of the window; while it is hidden, Enter sends nothing.
TEST_F(LogWindowTest, EnterFromAnyControlOfTheWindowPressesSend) {
    StartLog();
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    Main().btnLogClick();
    Transparent()->click();
    QWidget* const controls[] = {Transparent(), Button("btnToFile"), Button("btnTimeStamp"),
                                 SendBox(), Find<QPushButton>("btnSend")};
    std::uint8_t value = 0x10;
    for (QWidget* control : controls) {
        player->ClearLogs();
        SendBox()->setText(QString::number(value, 16));
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_EQ(WireAfter(1), Bytes{value}) << control->objectName().toStdString();
        Pump(30);
        EXPECT_EQ(player->WireBytes(), Bytes{value}) << "sent once";
        EXPECT_TRUE(SendBox()->text().isEmpty());
        ++value;
    }
    EXPECT_TRUE(Button("btnToFile")->isChecked()) << "Enter pressed no other button";

    player->ClearLogs();
    Transparent()->click();  // off: the send box and its button are hidden
    ASSERT_EQ(WireAfter(6).size(), 6u);
    player->ClearLogs();
    SendBox()->setText("55");
    Transparent()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Transparent(), Qt::Key_Return);
    Pump(80);
    EXPECT_TRUE(player->WireBytes().empty());
}

// A pasted line break shows as a blank in the send box; it is a blank there, so the bytes
// sent are the ones shown.
TEST_F(LogWindowTest, PastedLineBreaksAreSentAsTheBlanksTheBoxShows) {
    StartLog();
    Transparent()->click();
    QApplication::clipboard()->setText("12 34\n56 78\r\n9a\tbc");
    SendBox()->paste();
    EXPECT_EQ(SendBox()->text(), "12 34 56 78  9a bc");
    Find<QPushButton>("btnSend")->click();
    EXPECT_EQ(WireAfter(6), (Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}));
    EXPECT_EQ(MemoLines().back(), "<< 12, 34, 56, 78, 9a, bc");
}

// "vindle.log" on a full disk: the first failing write is reported once, the file stops and
// "save log to file" comes up; the memo and the link go on; pressing the button again starts
// a new file.
TEST_F(LogWindowTest, FullDiskStopsTheLogFileOnceAndTheLogGoesOn) {
    ASSERT_TRUE(QFile::link("/dev/full", WorkPath("vindle.log")));
    StartLog();
    ASSERT_TRUE(dialogs.exceptions.isEmpty());
    const std::string line(120, 'x');
    for (int i = 0; i < 20; ++i) {
        PrintFrame(line + "\n");
    }
    ASSERT_TRUE(PumpUntil([&] { return fLog->StoredPrintLines().ShownLines().size() == 20; }));
    Pump(100);
    EXPECT_EQ(dialogs.exceptions,
              QStringList{"I/O error 28: No space left on device (vindle.log)\n"
                          "The log is no longer saved to the file; press \"save log to file\" "
                          "to start it again."});
    EXPECT_FALSE(Button("btnToFile")->isChecked());
    EXPECT_FALSE(Memo().FileOpen());
    EXPECT_EQ(MemoLines().size(), 20) << "the memo shows every stored line";

    PrintFrame("after\n");  // the memo goes on, one line per message
    ASSERT_TRUE(PumpUntil([&] { return MemoLines().back() == "after\n"; }));
    EXPECT_EQ(dialogs.exceptions.size(), 1);

    ASSERT_TRUE(QFile::remove(WorkPath("vindle.log")));
    Button("btnToFile")->click();  // try again, on a disk with room
    EXPECT_TRUE(Memo().FileOpen());
    PrintFrame("again\n");
    ASSERT_TRUE(PumpUntil([&] { return MemoLines().back() == "again"; }));
    EXPECT_TRUE(LogFileAfterStop().endsWith("after\r\nagain\r\n"));
    EXPECT_EQ(dialogs.exceptions.size(), 1);
}

}  // namespace
}  // namespace vindle::test
