#include "LogLines.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace vindle {
namespace {

QStringList All(const TLogLines& lines) {
    QStringList out;
    for (int i = 0; i < lines.Count(); ++i) {
        out << lines[i];
    }
    return out;
}

// The text of a line equals its original index, so the texts left after a deletion show which
// lines went.
TLogLines Numbered(int count) {
    TLogLines lines;
    for (int i = 0; i < count; ++i) {
        lines.Add(QString::number(i));
    }
    return lines;
}

TEST(LogLines, TrimKeepsTheNewest) {
    struct Case {
        int count;
        int maxLines;
        QStringList kept;
    };
    const Case cases[] = {
        {5, 3, {"2", "3", "4"}},
        {3, 3, {"0", "1", "2"}},
        {2, 3, {"0", "1"}},
        {4, 1, {"3"}},
    };
    for (const auto& c : cases) {
        TLogLines lines = Numbered(c.count);
        // Five lines trimmed to three lose "0" and "1"; a list at or below the limit stays as it
        // is.
        lines.TrimTo(c.maxLines);
        EXPECT_EQ(All(lines), c.kept) << c.count << " to " << c.maxLines;
    }
}

TEST(LogLines, ALineWithLineFeedsIsOneLine) {
    TLogLines lines;
    lines.Add("a\nb\r\nc");
    lines.Add("d");
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[0], "a\nb\r\nc");
    // Drops the whole first entry, inner line feeds included, because the limit counts entries and
    // not screen rows.
    lines.TrimTo(1);
    EXPECT_EQ(All(lines), QStringList{"d"});
}

TEST(LogLines, OutOfRangeIndexThrows) {
    TLogLines lines = Numbered(2);
    EXPECT_THROW(lines[2], std::out_of_range);
    // A negative index must be rejected too, not wrapped or counted from the end.
    EXPECT_THROW(lines[-1], std::out_of_range);
}

TEST(LogLines, UpdateBracketGivesOneNotice) {
    int notices = 0;
    TLogLines lines;
    lines.SetOnChange([&] { ++notices; });
    lines.BeginUpdate();
    // Brackets nest: the inner EndUpdate stays silent, and the outer one sends a single notice for
    // both lines.
    lines.BeginUpdate();
    lines.Add("a");
    lines.Add("b");
    lines.EndUpdate();
    EXPECT_EQ(notices, 0);
    lines.EndUpdate();
    EXPECT_EQ(notices, 1);
    lines.BeginUpdate();
    lines.EndUpdate();
    EXPECT_EQ(notices, 1);  // nothing changed inside
}

// What the view has to do, given what it showed at the last drawing.
TEST(LogLines, ChangesSinceDrawingDescribeTheView) {
    TLogLines lines = Numbered(10);
    lines.MarkDrawn();
    EXPECT_FALSE(lines.Changed());

    lines.Add("10");
    lines.Add("11");
    EXPECT_FALSE(lines.NeedsRebuild());
    EXPECT_EQ(lines.RemovedFront(), 0);
    EXPECT_EQ(lines.DrawnEnd(), 10);

    lines.DeleteFirst(3);  // three drawn lines leave the top; lines 7.. are still new
    EXPECT_FALSE(lines.NeedsRebuild());
    EXPECT_EQ(lines.RemovedFront(), 3);
    EXPECT_EQ(lines.DrawnEnd(), 7);

    lines.DeleteFirst(8);  // every drawn line is gone and one new one with them
    EXPECT_TRUE(lines.NeedsRebuild());
    EXPECT_EQ(All(lines), QStringList{"11"});

    lines.MarkDrawn();
    // Clear removes the drawn lines, so the one added afterwards cannot be appended to the old
    // view.
    lines.Clear();
    lines.Add("x");
    EXPECT_TRUE(lines.NeedsRebuild());
}

TEST(LogLines, LinesDeletedFromTheEndAreTakenOffTheView) {
    TLogLines lines = Numbered(6);
    lines.MarkDrawn();
    lines.Add("6");
    lines.DeleteLast(3);  // the new line and two drawn ones
    EXPECT_EQ(All(lines), (QStringList{"0", "1", "2", "3"}));
    EXPECT_FALSE(lines.NeedsRebuild());
    // Two and not three, since "6" was never drawn and the view has nothing to take off for it.
    EXPECT_EQ(lines.RemovedBack(), 2);
    EXPECT_EQ(lines.DrawnEnd(), 4);

    lines.DeleteFirst(1);
    EXPECT_EQ(lines.RemovedFront(), 1);
    EXPECT_EQ(lines.RemovedBack(), 2);
    // Losses at both ends are counted apart: six drawn lines, less one in front and two at the
    // back, leave three.
    EXPECT_EQ(lines.DrawnEnd(), 3);

    lines.MarkDrawn();
    EXPECT_FALSE(lines.Changed());
    lines.DeleteLast(1);
    EXPECT_TRUE(lines.Changed());
    lines.DeleteLast(5);  // more than are left: all of them
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_TRUE(lines.NeedsRebuild());
}

TEST(LogLines, LinesPutBeforeTheFirstAreAddedAtTheViewsTop) {
    TLogLines lines = Numbered(4);
    lines.MarkDrawn();
    lines.InsertFirst({"a", "b"});
    lines.Add("4");
    EXPECT_EQ(All(lines), (QStringList{"a", "b", "0", "1", "2", "3", "4"}));
    EXPECT_FALSE(lines.NeedsRebuild());
    EXPECT_EQ(lines.AddedFront(), 2);
    EXPECT_EQ(lines.RemovedFront(), 0);
    EXPECT_EQ(lines.DrawnEnd(), 6);

    lines.DeleteFirst(3);  // both new lines at the top, then one drawn
    EXPECT_EQ(lines.AddedFront(), 0);
    EXPECT_EQ(lines.RemovedFront(), 1);
    EXPECT_EQ(lines.DrawnEnd(), 3);

    lines.MarkDrawn();  // "1" to "4" drawn
    lines.InsertFirst({"c"});
    lines.DeleteLast(5);  // every drawn line and one new at the top
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_TRUE(lines.NeedsRebuild());

    lines.MarkDrawn();
    lines.InsertFirst({});
    EXPECT_FALSE(lines.Changed());
}

}  // namespace
}  // namespace vindle
