// The arrow pair and the radio group that the forms use.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "Dialogs.h"
#include "RadioGroup.h"
#include "UpDown.h"

namespace vindle {
namespace {

TEST(UpDown, PositionStaysInRangeAndWrapsWhenAsked) {
    struct Case {
        bool wrap;
        int from;
        bool up;
        int to;
    };
    const Case cases[] = {
        {true, 2, true, -2},    {true, -2, false, 2}, {false, 2, true, 2},
        {false, -2, false, -2}, {false, 0, true, 1},  {true, 0, false, -1},
    };
    for (const auto& c : cases) {
        TUpDown arrows;
        arrows.SetMin(-2);
        arrows.SetMax(2);
        arrows.SetWrap(c.wrap);
        arrows.SetPosition(c.from);
        QSignalSpy clicks(&arrows, &TUpDown::OnClick);
        (c.up ? arrows.UpButton() : arrows.DownButton())->click();
        EXPECT_EQ(arrows.Position(), c.to) << c.from;
        EXPECT_EQ(arrows.PreviousPosition(), c.from);
        // Every press is reported, also one that left the position at its limit.
        ASSERT_EQ(clicks.size(), 1);
        EXPECT_EQ(clicks[0][0].value<TUDBtnType>(), c.up ? TUDBtnType::btNext : TUDBtnType::btPrev);
    }
}

TEST(RadioGroup, ItemsFillColumnByColumn) {
    TRadioGroup group;
    group.SetItems({"a", "b", "c", "d", "e"});
    group.SetColumns(2);
    group.resize(300, 200);
    group.show();
    // Three to a column: a b c in the first, d e in the second.
    EXPECT_EQ(group.Button(1)->x(), group.Button(0)->x());
    EXPECT_GT(group.Button(1)->y(), group.Button(0)->y());
    EXPECT_GT(group.Button(3)->x(), group.Button(2)->x());
    EXPECT_EQ(group.Button(3)->y(), group.Button(0)->y());
    EXPECT_EQ(group.Button(4)->y(), group.Button(1)->y());
}

TEST(RadioGroup, SelectionAndClicks) {
    TRadioGroup group;
    group.SetItems({"a", "b", "c"});
    EXPECT_EQ(group.ItemIndex(), -1);
    QSignalSpy clicks(&group, &TRadioGroup::OnClick);
    group.Button(2)->click();
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(clicks.size(), 1);
    group.AddItem("d");
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(group.ItemText(3), "d");
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks.size(), 1);  // setting the index is no click
    group.ClearItems();
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(group.Count(), 0);
}

// Acts on the message box once it is open (the box runs its own event loop).
void WhenTheBoxIsOpen(const std::function<void(QMessageBox&)>& act) {
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            WhenTheBoxIsOpen(act);
            return;
        }
        act(*box);
    });
}

// Only a pressed Yes goes on: Enter and Escape answer No.
TEST(QtDialogs, AQuestionThatDefaultsToNo) {
    const QString text = QStringLiteral("Erase it?");
    QString shown;
    WhenTheBoxIsOpen([&](QMessageBox& box) {
        shown = box.text();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    EXPECT_EQ(Dialogs().AskDefaultNo(text), mrNo);
    EXPECT_EQ(shown, text);
    WhenTheBoxIsOpen([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(Dialogs().AskDefaultNo(text), mrNo);
    WhenTheBoxIsOpen([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(Dialogs().AskDefaultNo(text), mrYes);
}

}  // namespace
}  // namespace vindle
