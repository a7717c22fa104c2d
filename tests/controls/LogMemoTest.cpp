#include "LogMemo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "TempDir.h"

namespace vindle {
namespace {

using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

// Decodes UTF-8, which suits paths; Latin-1 bytes such as E9 need QString::fromLatin1 instead.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Reads the list itself, which is current at once, so no Flush is needed first.
QStringList ModelLines(const TLogMemo& memo) {
    QStringList out;
    for (int i = 0; i < memo.Lines().Count(); ++i) {
        out << memo.Lines()[i];
    }
    return out;
}

// One entry per text block, as last drawn, so call Flush or run the event loop first. An empty
// document still has one block, hence the early return; a view with a single empty line would also
// read as no lines.
QStringList ViewLines(TLogMemo& memo) {
    QStringList out;
    if (memo.document()->isEmpty()) {
        return out;
    }
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
        out << b.text();
    }
    return out;
}

void AddNumbered(TLogMemo& memo, int count) {
    for (int i = 0; i < count; ++i) {
        memo.AddLine(QStringLiteral("line %1").arg(i));
    }
}

// Runs the event loop so the timer can fire, for at most two seconds. It returns true at once if
// the count already matches, so it proves a trim only when the count was different before.
bool WaitForCount(const TLogMemo& memo, int count) {
    return QTest::qWaitFor([&] { return memo.Lines().Count() == count; }, 2000);
}

TEST(LogMemo, Defaults) {
    TLogMemo memo;
    EXPECT_EQ(memo.MaxLines(), 100);
    EXPECT_EQ(memo.CheckTimeout(), 200);
    EXPECT_TRUE(memo.FileName().isEmpty());
    EXPECT_TRUE(memo.FileAppend());
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_FALSE(memo.Started());
}

TEST(LogMemo, MaxLinesOfZeroOrLessReadsBackAs100) {
    const std::pair<int, int> cases[] = {{0, 100}, {-1, 100}, {-500, 100}, {1, 1}, {500, 500}};
    for (const auto& [written, read] : cases) {
        TLogMemo memo;
        // A valid value goes in first, so that a setter which merely ignored bad input would read
        // back 7 and fail. Zero or less must reset the limit to 100.
        memo.SetMaxLines(7);
        memo.SetMaxLines(written);
        EXPECT_EQ(memo.MaxLines(), read) << written;
    }
}

TEST(LogMemo, ExcessIsTrimmedAtTheNextTick) {
    TLogMemo memo;
    memo.SetMaxLines(500);
    memo.SetCheckTimeout(20);
    memo.Start();
    AddNumbered(memo, 520);
    // Nothing has run the event loop since Start, so the timer cannot have fired however slow the
    // machine is.
    EXPECT_EQ(memo.Lines().Count(), 520);  // no trim between ticks
    ASSERT_TRUE(WaitForCount(memo, 500));
    EXPECT_EQ(memo.Lines()[0], "line 20");
    EXPECT_EQ(memo.Lines()[499], "line 519");
    // Draws pending changes now, so the screen can be compared without waiting for the event loop.
    memo.Flush();
    const QStringList view = ViewLines(memo);
    ASSERT_EQ(view.size(), 500);
    EXPECT_EQ(view.front(), "line 20");
    EXPECT_EQ(view.back(), "line 519");
    memo.Stop();
}

// One tick, called here directly so that no timer decides how many ticks have passed.
TEST(LogMemo, OneTickDeletesTheWholeExcess) {
    TLogMemo memo;
    memo.SetMaxLines(500);
    memo.SetCheckTimeout(100000);  // the timer itself never fires during the test
    memo.Start();
    AddNumbered(memo, 520);
    memo.LogMemoOnTimer();
    EXPECT_EQ(memo.Lines().Count(), 500);
    EXPECT_EQ(memo.Lines()[0], "line 20");
    EXPECT_EQ(memo.Lines()[499], "line 519");
    memo.LogMemoOnTimer();  // nothing left to trim
    EXPECT_EQ(memo.Lines().Count(), 500);
    EXPECT_EQ(memo.Lines()[0], "line 20");
    memo.Stop();
}

TEST(LogMemo, StoppedMemoKeepsEveryLineUntilTheNextStart) {
    TLogMemo memo;
    memo.SetMaxLines(500);
    memo.SetCheckTimeout(10);
    AddNumbered(memo, 520);
    // Before Start even a direct tick must leave the lines alone; the wait that follows spans
    // several 10 ms intervals to show that no timer runs either.
    memo.LogMemoOnTimer();
    QTest::qWait(50);
    EXPECT_EQ(memo.Lines().Count(), 520);

    memo.Start();
    // Stop follows before the event loop can deliver a tick, so all 520 lines remain. This also
    // shows that Start does not trim by itself.
    memo.Stop();
    AddNumbered(memo, 10);
    QTest::qWait(50);
    EXPECT_EQ(memo.Lines().Count(), 530);

    memo.Start();
    ASSERT_TRUE(WaitForCount(memo, 500));
    // 530 lines less 500 leaves out the first 30. The ten later lines are numbered from 0 again,
    // but they sit at the end and are kept.
    EXPECT_EQ(memo.Lines()[0], "line 30");  // the whole excess at once
    memo.Stop();
}

TEST(LogMemo, CheckTimeoutTakesEffectAtTheNextStart) {
    TLogMemo memo;
    memo.SetMaxLines(5);
    memo.SetCheckTimeout(100000);
    memo.Start();
    // The running timer keeps its long interval, so the eight lines survive a wait of 60 ms.
    memo.SetCheckTimeout(10);
    AddNumbered(memo, 8);
    QTest::qWait(60);
    EXPECT_EQ(memo.Lines().Count(), 8);
    // Start on a memo that is already started picks up the new interval; no Stop is needed.
    memo.Start();
    EXPECT_TRUE(WaitForCount(memo, 5));
    memo.Stop();
}

TEST(LogMemo, LinesAddedThroughTheMemoAreTrimmedLikeAnyOther) {
    TLogMemo memo;
    memo.SetMaxLines(2);
    memo.SetCheckTimeout(10);
    memo.Start();
    memo.Lines().Add("a");
    // Counts as one line against the limit of 2, so trimming removes "a" and keeps this entry
    // whole.
    memo.Lines().Add("b\nstill b");
    memo.Lines().Add("c");
    ASSERT_TRUE(WaitForCount(memo, 2));
    EXPECT_EQ(ModelLines(memo), (QStringList{"b\nstill b", "c"}));
    memo.Stop();
}

TEST(LogMemo, LineWithLineFeedsStaysOneLineOnScreen) {
    TLogMemo memo;
    // Each style of line break becomes one LineSeparator, with CR LF giving one and not two. The
    // separator breaks the row inside a text block, so blocks on screen still match entries in the
    // list one to one.
    memo.AddLine("first\nsecond\r\nthird\rfourth");
    memo.AddLine("next");
    memo.Flush();
    const QString sep(QChar::LineSeparator);
    EXPECT_EQ(ViewLines(memo),
              (QStringList{"first" + sep + "second" + sep + "third" + sep + "fourth", "next"}));
    EXPECT_EQ(memo.Lines().Count(), 2);
}

// The view follows the lines through every kind of change.
TEST(LogMemo, ViewShowsTheLinesAfterEachChange) {
    TLogMemo memo;
    memo.SetMaxLines(3);
    memo.SetCheckTimeout(100000);  // trimmed below by direct calls only
    memo.Lines().Add("a");
    memo.Lines().Add("b");
    QCoreApplication::processEvents();  // drawn when the event loop runs
    EXPECT_EQ(ViewLines(memo), (QStringList{"a", "b"}));

    memo.AddLine("c");
    memo.AddLine("d");
    memo.Flush();
    EXPECT_EQ(ViewLines(memo), (QStringList{"a", "b", "c", "d"}));

    memo.Start();
    // Four lines against a limit of 3, so "a" goes. "e" is added before the next drawing, which
    // makes the view handle a removal in front and an addition at the end together.
    memo.LogMemoOnTimer();
    memo.AddLine("e");
    memo.Flush();
    EXPECT_EQ(ViewLines(memo), (QStringList{"b", "c", "d", "e"}));
    memo.LogMemoOnTimer();
    memo.Flush();
    EXPECT_EQ(ViewLines(memo), (QStringList{"c", "d", "e"}));

    // Cleared and refilled before the next drawing, so nothing of "c", "d", "e" may be left above
    // the new lines.
    memo.Clear();
    for (const char* line : {"x", "y"}) {
        memo.AddLine(line);
    }
    memo.Flush();
    EXPECT_EQ(ViewLines(memo), (QStringList{"x", "y"}));

    // The inherited Qt name, in lower case, must empty the list as well; otherwise the lines and
    // the screen would disagree.
    memo.clear();
    memo.Flush();
    EXPECT_EQ(ViewLines(memo), QStringList{});
    EXPECT_EQ(memo.Lines().Count(), 0);

    memo.Lines().BeginUpdate();
    memo.AddLine("p");
    // Events handled inside an open bracket must not use up the change: "p" still has to appear
    // after EndUpdate.
    QCoreApplication::processEvents();
    memo.Lines().EndUpdate();
    QCoreApplication::processEvents();
    EXPECT_EQ(ViewLines(memo), QStringList{"p"});
    memo.Stop();
}

// Each step shows a new list after the one before; the view must show exactly the list, and
// the file must receive every line of every list.
TEST(LogMemo, ShownLinesReplaceWhatTheViewShows) {
    struct Step {
        // Views do not own their text; the string literals below live for the whole program, so
        // they stay valid.
        std::vector<std::string_view> lines;
        QStringList view;
    };
    const Step steps[] = {
        {{"a", "b"}, {"a", "b"}},
        {{"a", "b", "c"}, {"a", "b", "c"}},                        // appended
        {{"a", "b", "cd", "e"}, {"a", "b", "cd", "e"}},            // the last line grew, one more
        {{"b", "cd", "e", "f"}, {"b", "cd", "e", "f"}},            // the oldest scrolled out
        {{"cd", "x"}, {"cd", "x"}},                                // front and end changed
        {{"p", "q", "cd"}, {"p", "q", "cd"}},                      // nothing at the front in common
        {{"n", "p", "q", "cd", "r"}, {"n", "p", "q", "cd", "r"}},  // lines before the first
        {{"m", "n", "p"}, {"m", "n", "p"}},                        // and fewer after it
        {{"q", "q", "q"}, {"q", "q", "q"}},                        // repeated lines
        {{}, {}},
        {{"z"}, {"z"}},
    };
    TempDir dir;
    TLogMemo memo;
    memo.SetFileName(Q(dir.File("memo.log")));
    memo.SetFileAppend(false);
    memo.SetCheckTimeout(0);
    memo.Start();
    for (const Step& step : steps) {
        // The file receives the complete list on each call, even where the view could keep most of
        // its lines. The second step thus writes "a", "b" and "c" again, not just "c".
        memo.ShowLatin1Lines(step.lines);
        memo.Flush();
        EXPECT_EQ(ModelLines(memo), step.view);
        EXPECT_EQ(ViewLines(memo), step.view);
    }
    memo.Lines().Add("own line");  // a line of the memo's own, not in the list, goes
    // E9 is a Latin-1 byte: it must show as U+00E9 on screen and return to the file as that same
    // single byte, not as UTF-8.
    memo.ShowLatin1Lines({"z", "\xE9t\xE9"});
    memo.Flush();
    EXPECT_EQ(ViewLines(memo), (QStringList{"z", QString::fromUtf8("\u00E9t\u00E9")}));
    memo.Stop();
    // "own line" is absent because Lines().Add bypasses the file, and the empty list adds no
    // bytes.
    EXPECT_EQ(ReadAll(dir.File("memo.log")),
              "a\r\nb\r\n"
              "a\r\nb\r\nc\r\n"
              "a\r\nb\r\ncd\r\ne\r\n"
              "b\r\ncd\r\ne\r\nf\r\n"
              "cd\r\nx\r\n"
              "p\r\nq\r\ncd\r\n"
              "n\r\np\r\nq\r\ncd\r\nr\r\n"
              "m\r\nn\r\np\r\n"
              "q\r\nq\r\nq\r\n"
              "z\r\n"
              "z\r\n\xE9t\xE9\r\n");
}

// Numbered lines are kept by their numbers: a grown last line is taken anew, a trim moves the
// numbering on, and a change the numbers do not know of makes the memo compare again. The view
// shows exactly each list, the lines it kept are its own blocks still, and the file receives
// every list.
TEST(LogMemo, NumberedLinesKeepWhatTheyShare) {
    TempDir dir;
    TLogMemo memo;
    memo.resize(300, 200);
    memo.SetMaxLines(3);
    memo.SetCheckTimeout(100000);  // trimmed below by direct calls only
    memo.SetFileName(Q(dir.File("memo.log")));
    memo.SetFileAppend(false);
    memo.show();
    memo.Start();
    const auto show = [&](const std::vector<std::string_view>& lines, std::uint64_t first) {
        memo.ShowLatin1Lines(lines, first);
        memo.Flush();
        EXPECT_EQ(ViewLines(memo), ModelLines(memo));
        return ModelLines(memo);
    };
    constexpr int kMark = 7;  // a line the view made anew would not carry it
    EXPECT_EQ(show({"a", "b", "c"}, 0), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(show({"a", "b", "cc", "d"}, 0), (QStringList{"a", "b", "cc", "d"}));  // c grew
    EXPECT_EQ(show({"b", "cc", "d", "e"}, 1), (QStringList{"b", "cc", "d", "e"}));
    memo.document()->findBlockByNumber(2).setUserState(kMark);  // "d"
    memo.LogMemoOnTimer();
    memo.Flush();
    EXPECT_EQ(ModelLines(memo), (QStringList{"cc", "d", "e"}));  // numbered from 2 now
    EXPECT_EQ(show({"b", "cc", "d", "e", "f"}, 1), (QStringList{"b", "cc", "d", "e", "f"}));
    EXPECT_EQ(memo.document()->findBlockByNumber(2).userState(), kMark);
    memo.Lines().DeleteFirst(1);  // the memo's own change: "cc" is no longer number 2's place
    EXPECT_EQ(show({"cc", "d", "e", "f"}, 2), (QStringList{"cc", "d", "e", "f"}));
    EXPECT_EQ(memo.document()->findBlockByNumber(1).userState(), kMark);
    EXPECT_EQ(show({"p", "q"}, 100), (QStringList{"p", "q"}));  // a cleared source: all anew
    memo.Stop();
    EXPECT_EQ(ReadAll(dir.File("memo.log")),
              "a\r\nb\r\nc\r\n"
              "a\r\nb\r\ncc\r\nd\r\n"
              "b\r\ncc\r\nd\r\ne\r\n"
              "b\r\ncc\r\nd\r\ne\r\nf\r\n"
              "cc\r\nd\r\ne\r\nf\r\n"
              "p\r\nq\r\n");
}

// Lines that leave and come back at the top, as when the log window's print lines come back
// after a trim, are put in front of what the view shows: the lines on the screen stay as they
// are instead of being made, laid out and drawn anew.
TEST(LogMemo, ChangesAtTheTopLeaveTheLinesOnTheScreenAlone) {
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i) {
        texts.push_back("print line " + std::to_string(i));
    }
    const std::vector<std::string_view> all(texts.begin(), texts.end());
    TLogMemo memo;
    memo.resize(300, 200);
    memo.SetMaxLines(100);
    memo.SetCheckTimeout(100000);  // trimmed below by direct calls only
    memo.show();
    memo.Start();
    memo.ShowLatin1Lines(all);
    memo.Flush();
    constexpr int kMark = 7;  // a line the view made anew would not carry it
    memo.document()->lastBlock().setUserState(kMark);

    memo.LogMemoOnTimer();
    memo.Flush();
    EXPECT_EQ(ViewLines(memo).front(), "print line 200");
    EXPECT_EQ(memo.document()->lastBlock().userState(), kMark);
    memo.ShowLatin1Lines(all);
    memo.Flush();
    const QStringList view = ViewLines(memo);
    ASSERT_EQ(view.size(), 300);
    EXPECT_EQ(view.front(), "print line 0");
    EXPECT_EQ(view[200], "print line 200");
    EXPECT_EQ(view.back(), "print line 299");
    EXPECT_EQ(memo.document()->lastBlock().userState(), kMark);
    memo.Stop();
}

TEST(LogMemo, ViewAtTheEndStaysAtTheEnd) {
    TLogMemo memo;
    memo.resize(300, 200);
    memo.show();
    // The memo is not started, so the default limit of 100 does not cut these 200 lines.
    AddNumbered(memo, 200);
    memo.Flush();
    QScrollBar* bar = memo.verticalScrollBar();
    // With nothing to scroll, value and maximum would both be 0 and the checks below would pass
    // without testing anything.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    AddNumbered(memo, 50);  // appended
    memo.Flush();
    EXPECT_EQ(bar->value(), bar->maximum());

    memo.Clear();  // rebuilt
    AddNumbered(memo, 300);
    memo.Flush();
    EXPECT_EQ(bar->value(), bar->maximum());

    // Away from the end, new lines must not pull the view down.
    bar->setValue(0);  // the user reads the top
    AddNumbered(memo, 50);
    memo.Flush();
    EXPECT_EQ(bar->value(), 0);
}

TEST(LogMemo, WithoutFileNameStartOnlyTrims) {
    TempDir dir;
    const auto before = std::filesystem::current_path();
    // A file created under a relative name would land in the working directory, so an empty one is
    // used and must still be empty at the end.
    std::filesystem::current_path(dir.Path());
    {
        TLogMemo memo;
        memo.Start();
        EXPECT_TRUE(memo.Started());
        EXPECT_FALSE(memo.FileOpen());
        memo.AddLine("shown only");
        memo.Stop();
        EXPECT_EQ(memo.Lines().Count(), 1);
    }
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(LogMemo, FileAppendChoosesContinueOrEmpty) {
    struct Case {
        bool exists;
        bool append;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, "old\r\nnew\r\n"},
        {true, false, "new\r\n"},
        {false, true, "new\r\n"},
        {false, false, "new\r\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string name = dir.File("vindle.log");
        if (c.exists) {
            WriteAll(name, "old\r\n");
        }
        TLogMemo memo;
        memo.SetFileName(Q(name));
        memo.SetFileAppend(c.append);
        memo.Start();
        memo.AddLine("new");
        memo.Stop();
        EXPECT_EQ(ReadAll(name), c.expected) << "exists " << c.exists << " append " << c.append;
    }
}

TEST(LogMemo, EveryStartEmptiesTheFileWhenNotAppending) {
    TempDir dir;
    const std::string name = dir.File("vindle.log");
    TLogMemo memo;
    memo.SetFileName(Q(name));
    memo.SetFileAppend(false);
    memo.Start();
    memo.AddLine("first run");
    memo.Stop();
    // Truncation belongs to each Start and not just the first, so "first run" is lost here.
    memo.Start();
    memo.AddLine("second run");
    memo.Stop();
    EXPECT_EQ(ReadAll(name), "second run\r\n");
}

TEST(LogMemo, OnlyAddLineWhileStartedReachesTheFile) {
    TempDir dir;
    const std::string name = dir.File("vindle.log");
    TLogMemo memo;
    memo.SetFileName(Q(name));
    memo.SetFileAppend(false);
    memo.AddLine("before start");
    // Goes into the list alone; even while started, as with "memo only" below, this path does not
    // write to the file.
    memo.Lines().Add("memo only, before");
    memo.Start();
    memo.Lines().Add("memo only");
    memo.AddLine("logged");
    // Removes the four lines collected so far from the memo, while "logged" stays in the file.
    memo.Clear();  // acts on the memo alone
    memo.AddLine("after clear");
    memo.Stop();
    memo.AddLine("after stop");
    EXPECT_EQ(ReadAll(name), "logged\r\nafter clear\r\n");
    EXPECT_EQ(ModelLines(memo), (QStringList{"after clear", "after stop"}));
}

TEST(LogMemo, FileHoldsTheExactBytes) {
    TempDir dir;
    const std::string name = dir.File("vindle.log");
    TLogMemo memo;
    memo.SetFileName(Q(name));
    memo.SetFileAppend(false);
    memo.Start();
    memo.AddLine("");
    // Both accented characters fit Latin-1 and are written as one byte each.
    memo.AddLine(QString::fromLatin1("Log start : caf\xE9 \xA1"));
    memo.AddLine("two\nlines");
    memo.AddLine(QString(47, u'-'));
    memo.Stop();
    // The leading CR LF is the empty line, and the line feed inside "two\nlines" stays bare.
    EXPECT_EQ(ReadAll(name),
              "\r\nLog start : caf\xE9 \xA1\r\ntwo\nlines\r\n" + std::string(47, '-') + "\r\n");
}

TEST(LogMemo, FileThatCannotBeCreatedFailsStartOnly) {
    TempDir dir;
    // A directory occupying the log file's name makes the open fail with EISDIR, even for a user
    // who may write anywhere.
    std::filesystem::create_directory(dir.Path() / "vindle.log");
    struct Case {
        std::string fileName;
        int errorCode;
    };
    const Case cases[] = {
        {dir.File("vindle.log"), EISDIR},
        {dir.File("no-such-dir/vindle.log"), ENOENT},
    };
    for (const auto& c : cases) {
        for (const bool append : {false, true}) {
            TLogMemo memo;
            memo.SetFileName(Q(c.fileName));
            memo.SetFileAppend(append);
            try {
                memo.Start();
                ADD_FAILURE() << "Start succeeded for " << c.fileName;
            } catch (const EInOutError& e) {
                EXPECT_EQ(e.ErrorCode(), c.errorCode) << c.fileName;
            }
            EXPECT_FALSE(memo.FileOpen());
            // A failed Start must not leave the memo half running: no open file and no started
            // state, yet AddLine still shows lines and Stop does nothing harmful.
            EXPECT_FALSE(memo.Started());
            EXPECT_NO_THROW(memo.AddLine("shown"));
            EXPECT_EQ(ModelLines(memo), QStringList{"shown"});
            EXPECT_NO_THROW(memo.Stop());
        }
    }
}

TEST(LogMemo, ReadOnlyDirectoryFailsStart) {
    TempDir dir;
    if (!testing::MakeReadOnly(dir.Path())) {
        GTEST_SKIP() << "this user may write into read-only directories";
    }
    TLogMemo memo;
    memo.SetFileName(Q(dir.File("vindle.log")));
    EXPECT_THROW(memo.Start(), EInOutError);
    EXPECT_NO_THROW(memo.AddLine("shown"));
    EXPECT_NO_THROW(memo.Stop());
}

TEST(LogMemo, WriteAndCloseFailuresReachTheCaller) {
    TLogMemo memo;
    memo.SetFileName("/dev/full");
    memo.SetFileAppend(false);
    memo.Start();
    // Long enough to overflow the file's buffer, so the error comes out of AddLine; a short line
    // would be held and fail later, in Stop.
    EXPECT_THROW(memo.AddLine(QString(10000, u'x')), EInOutError);
    EXPECT_EQ(memo.Lines().Count(), 1);  // shown all the same
    // Stop reports the failed close but still finishes: the memo ends stopped with its file
    // closed, so the second Stop has nothing left to report.
    EXPECT_THROW(memo.Stop(), EInOutError);
    EXPECT_FALSE(memo.Started());
    EXPECT_FALSE(memo.FileOpen());
    EXPECT_NO_THROW(memo.Stop());
}

TEST(LogMemo, StartWhileStartedKeepsWhatWasLogged) {
    TempDir dir;
    const std::string name = dir.File("vindle.log");
    TLogMemo memo;
    memo.SetFileName(Q(name));
    memo.Start();  // FileAppend true: the second Start continues the file
    memo.AddLine("a");
    // Reopens the file without a Stop, so the buffered "a" has to be written out first and "b" has
    // to land after it.
    memo.Start();
    memo.AddLine("b");
    memo.Stop();
    EXPECT_EQ(ReadAll(name), "a\r\nb\r\n");
}

TEST(LogMemo, DestroyingAStartedMemoWritesItsFileOut) {
    TempDir dir;
    const std::string name = dir.File("vindle.log");
    {
        TLogMemo memo;
        memo.SetFileName(Q(name));
        memo.Start();
        // Still buffered when the scope ends without Stop, so the destructor has to write it out.
        memo.AddLine("kept");
    }
    EXPECT_EQ(ReadAll(name), "kept\r\n");
}

}  // namespace
}  // namespace vindle
