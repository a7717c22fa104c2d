/*
 * Drives the filtering edit control with simulated keys, clipboard contents and focus changes, and
 * checks its text, its key signal and its warnings. Most tests need a single control; the focus
 * tests use EditWindow, which shows two of them in an active window. RecordingDialogs takes the
 * place of the program's dialogs there, so a warning is recorded and no modal box stops the test.
 * Warnings and the return of the focus may follow only after the key event, so these tests let the
 * event loop run before they check. A QApplication must exist before any control is created.
 */
#include "GestEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "Dialogs.h"

namespace vindle {
namespace {

struct Shown {
    QString text;
    TMsgDlgType type;
    int buttons;
};

// Only MessageDlg leaves a record; it returns mrOk at once, as if the button had been pressed.
class RecordingDialogs final : public TDialogs {
public:
    void ShowMessage(const QString&) override {}
    TModalResult MessageDlg(const QString& text, TMsgDlgType type, int buttons) override {
        shown.push_back({text, type, buttons});
        return mrOk;
    }
    QString OpenFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    QString SaveFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    void ShowException(const QString&) override {}

    std::vector<Shown> shown;
};

// Two edits in an active window, so that the focus can move between them.
class EditWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The earlier dialogs are kept for TearDown, since the recording ones die with the fixture
        // and must not stay installed.
        previous_ = SetDialogs(&dialogs);
        auto* layout = new QVBoxLayout(&window);
        // The window is the parent and deletes both edits.
        first = new TFilterAlignEdit(&window);
        second = new TFilterAlignEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        // Qt gives a widget the keyboard focus only in an active window, so every later focus
        // check depends on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }));
    }
    void TearDown() override { SetDialogs(previous_); }

    RecordingDialogs dialogs;
    QWidget window;
    TFilterAlignEdit* first = nullptr;
    TFilterAlignEdit* second = nullptr;

private:
    TDialogs* previous_ = nullptr;
};

struct FilterCase {
    const char* validChars;
    const char* typed;
    const char* kept;
};

// The kept text follows the order of the probe, not that of the list: "[1 ,2]" accepts the blank
// and 2 and gives "2 ". The list that ends in a full stop also lets through the blank, comma,
// minus, plus and apostrophe, since its last item is a range from NUL.
TEST(FilterAlignEdit, TypedKeysOutsideTheSetAreDropped) {
    const char* const probe = "0123456789abcdefABCDEFgxzGXZ .,-+'[]";
    const FilterCase cases[] = {
        {"[]", probe, probe},
        {"[0,1,2,3,4,5,6,7,8,9]", probe, "0123456789"},
        {"[0, 1, 2, 3,4,5,6,7,8,9,A,a,B,b,C,c,D,d,E,e,F,f]", probe, "0123456789abcdefABCDEF"},
        {"[0,1,2,3,4,5,6,7,8,9,a,b,c,d,e,f,A,B,C,D,E,F,.]", probe, "0123456789abcdefABCDEF .,-+'"},
        {"[a..z]", probe, "abcdefgxz"},
        {"[z..a]", probe, probe},  // adds nothing: the set stays empty
        {"[1 ,2]", probe, "2 "},
        {"[',']", probe, ",]"},  // the comma and the closing bracket
        {"abc", probe, probe},   // not a list: nothing changes
    };
    for (const auto& c : cases) {
        // A new control for each case, because the set of an existing one only grows.
        TFilterAlignEdit edit;
        edit.SetValidCh(c.validChars);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text().toStdString(), c.kept) << c.validChars;
    }
}

TEST(FilterAlignEdit, ValidCharsTextAsSetOrMarked) {
    TFilterAlignEdit edit;
    EXPECT_EQ(edit.ValidChars(), "[]");
    edit.SetValidCh("[0,1]");
    EXPECT_EQ(edit.ValidChars(), "[0,1]");
    edit.SetValidCh("abc");
    // Compared as Latin-1 bytes, where the accented letter is the single byte E1.
    EXPECT_EQ(edit.ValidChars().toLatin1(), QByteArray("Formato inv\xE1lidoabc"));
    // The rejected text has not touched the set, so 0 and 1 still pass.
    QTest::keyClicks(&edit, "01ab");
    EXPECT_EQ(edit.text(), "01");
}

TEST(FilterAlignEdit, SetsOfSeveralTextsAddUp) {
    TFilterAlignEdit edit;
    edit.SetValidCh("[0]");
    edit.SetValidCh("[1]");
    QTest::keyClicks(&edit, "0123");
    EXPECT_EQ(edit.text(), "01");
}

TEST(FilterAlignEdit, BackspacePassesEveryFilter) {
    TFilterAlignEdit edit;
    edit.SetValidCh("[0,1,2,3,4,5,6,7,8,9]");
    QTest::keyClicks(&edit, "123");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "12");
}

// The signal comes exactly once for each key, even for one that the filter has dropped, which
// arrives as 0. Return and Enter arrive as 13 when the set is empty, but no line break may enter
// the text.
TEST(FilterAlignEdit, OnKeyPressSeesTheKeyAsTheFilterLeftIt) {
    struct Case {
        const char* validChars;
        Qt::Key key;
        char seen;
    };
    const Case cases[] = {
        {"[0]", Qt::Key_X, 0},         {"[0]", Qt::Key_0, '0'},    {"[0]", Qt::Key_Return, 0},
        {"[0]", Qt::Key_Backspace, 8}, {"[]", Qt::Key_Return, 13}, {"[]", Qt::Key_Enter, 13},
        {"[]", Qt::Key_X, 'x'},
    };
    for (const auto& c : cases) {
        TFilterAlignEdit edit;
        edit.setText("ab");
        edit.SetValidCh(c.validChars);
        std::vector<int> seen;
        // A plain char may be signed, so it is made unsigned before it is stored as an int.
        QObject::connect(&edit, &TFilterAlignEdit::OnKeyPress,
                         [&](char& key) { seen.push_back(static_cast<unsigned char>(key)); });
        QTest::keyClick(&edit, c.key);
        ASSERT_EQ(seen.size(), 1u) << c.validChars << " key " << c.key;
        EXPECT_EQ(seen[0], c.seen) << c.validChars << " key " << c.key;
        EXPECT_FALSE(edit.text().contains(u'\r') || edit.text().contains(u'\n'));
    }
}

// The handler runs before the character is inserted and may replace it: a becomes b, c is set to 0
// and is dropped, and d becomes a carriage return, which inserts nothing. So "xacdy" leaves "xby".
TEST(FilterAlignEdit, OnKeyPressMayChangeTheKey) {
    TFilterAlignEdit edit;
    QObject::connect(&edit, &TFilterAlignEdit::OnKeyPress, [](char& key) {
        if (key == 'a') {
            key = 'b';
        } else if (key == 'c') {
            key = 0;
        } else if (key == 'd') {
            key = '\r';
        }
    });
    QTest::keyClicks(&edit, "xacdy");
    EXPECT_EQ(edit.text(), "xby");
}

// Cursor keys and shortcuts type no character, so they must work whatever the set holds and must
// not raise OnKeyPress.
TEST(FilterAlignEdit, CommandKeysAreNotTyped) {
    TFilterAlignEdit edit;
    edit.SetValidCh("[0]");
    edit.setText("000");
    int seen = 0;
    QObject::connect(&edit, &TFilterAlignEdit::OnKeyPress, [&](char&) { ++seen; });
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);  // select all
    EXPECT_EQ(edit.selectedText(), "000");
    EXPECT_EQ(seen, 0);
}

TEST(FilterAlignEdit, AlignmentAppliesAtOnce) {
    struct Case {
        TAlignment alignment;
        Qt::Alignment flag;
    };
    const Case cases[] = {
        {taRightJustify, Qt::AlignRight},
        {taCenter, Qt::AlignHCenter},
        {taLeftJustify, Qt::AlignLeft},
    };
    TFilterAlignEdit edit;
    EXPECT_EQ(edit.Alignment(), taLeftJustify);
    for (const auto& c : cases) {
        edit.SetAlignment(c.alignment);
        EXPECT_EQ(edit.Alignment(), c.alignment);
        // Qt's own alignment also carries a vertical part, so only the horizontal bits are
        // compared.
        EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, c.flag);
    }
}

// The clipboard text is cut at its first line break or tab and replaces the selected b, without
// passing through the filter: "12" goes in although only 0 may be typed. If the first line is
// empty, the selection is still deleted.
TEST(FilterAlignEdit, PasteTakesTheFirstLineUnfiltered) {
    struct Case {
        QString clipboard;
        const char* result;  // "abc" with "b" selected before the paste
    };
    const Case cases[] = {
        {"12\nsecond line", "a12c"},
        {"12\r\nsecond line", "a12c"},
        {"x\ty", "axc"},
        {"\nfirst is empty", "ac"},
        {QString::fromLatin1("\xE9t\xE9"),
         "a\xC3\xA9t\xC3\xA9"
         "c"},  // UTF-8 of the result
    };
    for (const auto& c : cases) {
        TFilterAlignEdit edit;
        edit.SetValidCh("[0]");
        edit.setText("abc");
        edit.setSelection(1, 1);
        QGuiApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text().toStdString(), c.result) << c.clipboard.toStdString();
    }
}

// Shift+Insert is the other paste shortcut; with nothing to insert, the selected "bc" is still
// removed.
TEST(FilterAlignEdit, PasteWithEmptyClipboardDeletesTheSelection) {
    TFilterAlignEdit edit;
    edit.setText("abcdef");
    edit.setSelection(1, 2);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit.text(), "adef");
}

TEST(FilterAlignEdit, PasteStopsAtMaxLength) {
    TFilterAlignEdit edit;
    edit.setMaxLength(4);
    edit.setText("ab");
    // Two of the four places are taken, so only "12" fits.
    QGuiApplication::clipboard()->setText("12345");
    edit.paste();
    EXPECT_EQ(edit.text(), "ab12");
}

TEST(FilterAlignEdit, ContextMenuPasteTakesTheFirstLine) {
    TFilterAlignEdit edit;
    edit.show();
    edit.setText("abc");
    edit.selectAll();
    QGuiApplication::clipboard()->setText("one\ntwo");
    bool triggered = false;
    // Queued before the event is sent, because the menu is expected to run its own event loop
    // inside sendEvent; code after that call would be too late to choose an action.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            // Compares only the start of the label, since the shortcut may follow it in the same
            // text.
            if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                action->trigger();
                triggered = true;
            }
        }
        // Closing the menu ends its loop, so that sendEvent can return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&edit, &event);
    // Stays false if no menu was open or it had no paste action, so the text check below cannot
    // pass for another reason.
    ASSERT_TRUE(triggered);
    EXPECT_EQ(edit.text(), "one");
}

// Tab first moves the focus on; the warning and the way back follow from the event loop.
TEST_F(EditWindow, RequiredFieldLeftEmptyWarnsAndTakesTheFocusBack) {
    first->SetRequired(true);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.empty(); }, 1000));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const QByteArray text = dialogs.shown[0].text.toLatin1();
    // The literal is split after A1 because the E would otherwise be read as another digit of the
    // escape.
    EXPECT_EQ(text, QByteArray(" \xA1"
                               "Es obligatorio rellenar este campo! "));
    // One byte for each character, with the blanks at both ends counted.
    EXPECT_EQ(text.size(), 38);
    EXPECT_EQ(dialogs.shown[0].type, TMsgDlgType::mtWarning);
    EXPECT_EQ(dialogs.shown[0].buttons, mbOK);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, 1000));

    QTest::keyClick(first, Qt::Key_Tab);  // every attempt repeats both
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.shown.size() == 2; }, 1000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, 1000));
}

// A warning that does not come cannot be waited for, so a fixed pause gives a late one time to
// appear.
TEST_F(EditWindow, NoWarningWhenFilledOrNotRequired) {
    first->SetRequired(true);
    first->setText("5");
    QTest::keyClick(first, Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_TRUE(second->hasFocus());

    second->SetRequired(false);
    QTest::keyClick(second, Qt::Key_Backtab);
    QTest::qWait(20);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(dialogs.shown.empty());
}

// Tab lands for a moment on the second edit, which is empty and required too. When the focus is
// taken back from it, it must not warn in turn, or the two would send the focus to and fro without
// end; so exactly one warning is expected.
TEST_F(EditWindow, TwoEmptyRequiredFieldsDoNotFightOverTheFocus) {
    first->SetRequired(true);
    second->SetRequired(true);
    QTest::keyClick(first, Qt::Key_Tab);
    QTest::qWait(50);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(first->hasFocus());
}

// Selection on entry is on by default, since the test does not switch it on.
TEST_F(EditWindow, TabEntrySelectsAllMouseEntryDoesNot) {
    second->setText("hello");
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_EQ(second->selectedText(), "hello");

    first->setFocus(Qt::OtherFocusReason);
    // Removes the selection left by the Tab entry, so that only the click can account for what is
    // selected afterwards.
    second->deselect();
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, second->height() / 2));
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(second->selectedText().isEmpty());
}

// The line edit's own press handler places the cursor and so clears any selection; with the
// press kept from it, what the focus entry alone did stays visible.
TEST_F(EditWindow, FocusByALeftPressSelectsNothing) {
    // Returning true keeps the press and release from the edit itself; Qt has already given it the
    // focus for the click by then, as the assertion after the press confirms.
    struct SwallowPresses : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            return event->type() == QEvent::MouseButtonPress ||
                   event->type() == QEvent::MouseButtonRelease;
        }
    } swallow;
    second->setText("hello");
    second->installEventFilter(&swallow);
    QTest::mousePress(second, Qt::LeftButton, {}, QPoint(5, second->height() / 2));
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(second->selectedText().isEmpty()) << second->selectedText().toStdString();
    QTest::mouseRelease(second, Qt::LeftButton, {}, QPoint(5, second->height() / 2));
    second->removeEventFilter(&swallow);

    // Keyboard entry still selects everything, so the filter has not hidden the selection.
    QTest::keyClick(second, Qt::Key_Backtab);
    ASSERT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_EQ(second->selectedText(), "hello");
}

// A plain QLineEdit selects all its text on Tab by itself, so with the option off the control has
// to undo or prevent that too, not merely skip its own selection.
TEST_F(EditWindow, WithoutAutoSelectTabEntrySelectsNothing) {
    second->setText("hello");
    second->SetAutoSelect(false);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(second->selectedText().isEmpty());
}

}  // namespace
}  // namespace vindle
