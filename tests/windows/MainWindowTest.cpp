// What a user sees of the main window in each access mode, and how its children come forward.

#include <QAction>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

#include <QFile>
#include <QPointer>
#include "LogMemo.h"
#include "MemDump.h"
#include "ProgramFixture.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"
#include "Windows.h"
#include "flash.h"
#include "log.h"
#include "register.h"

namespace vindle::test {
namespace {

struct ModeCase {
    const char* commandLine;
    bool extended;
};

class MainWindowTest : public ProgramTest {
protected:
    bool Shown(const char* name) { return Find<QWidget>(name)->isVisibleTo(&Main()); }
    // The toolbar's visible controls from left to right, by name.
    QStringList ToolbarOrder() {
        QStringList names;
        auto* layout = Find<QWidget>("Panel1")->layout();
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* w = layout->itemAt(i)->widget();
            if (w != nullptr && w->isVisibleTo(&Main()) && !w->objectName().startsWith("Bevel")) {
                names << w->objectName();
            }
        }
        return names;
    }
};

TEST_F(MainWindowTest, ToolbarAndMenusFollowTheAccessMode) {
    const ModeCase cases[] = {
        {"", false},          {"quenby", true},    {"QUENBY", true},   {"AnyQRoads", false},
        {"OwlTanker", false}, {"quenby x", false}, {"quenbyx", false}, {" quenby", false},
    };
    for (const auto& c : cases) {
        Start(c.commandLine);
        EXPECT_TRUE(Main().windowTitle().startsWith("Vindle v1.29"))
            << Main().windowTitle().toStdString();
        const QStringList expected =
            c.extended ? QStringList{"cbCom",        "cbBaudRate",   "btnRst",     "btnFlash",
                                     "btnReg",       "btnLog",       "btnMemDump", "SpeedButton5",
                                     "SpeedButton4", "SpeedButton3", "QuitGap",    "SpeedButton6"}
                       : QStringList{"cbCom",  "cbBaudRate", "btnRst",      "btnFlash",
                                     "btnReg", "btnLog",     "SpeedButton6"};
        EXPECT_EQ(ToolbarOrder(), expected) << c.commandLine;
        EXPECT_EQ(Find<QMenu>("Window1")->menuAction()->isVisible(), c.extended) << c.commandLine;
        EXPECT_TRUE(Find<QMenu>("COM1")->menuAction()->isVisible());
        EXPECT_EQ(Find<QToolButton>("btnRst")->toolTip(), "Reset");
        EXPECT_EQ(Find<QToolButton>("SpeedButton6")->toolTip(), "Quit");
        program.reset();
        player.reset();
    }
}

TEST_F(MainWindowTest, LongCommandLineIsCutAndSelectsNoMode) {
    const std::string longText(200, 'q');
    Start(longText);
    EXPECT_EQ(std::string(program->Access().CommandLine()), std::string(63, 'q'));
    EXPECT_FALSE(Shown("btnMemDump"));
}

struct SettingsModeCase {
    const char* settingsFile;
    const char* commandLine;
    bool extended;  // the memory dump button is there
    bool keys;      // the flash window's key controls are there
};

// The access codes come from the settings file; a code left empty there unlocks nothing, not
// even without a command line.
TEST_F(MainWindowTest, AccessCodesFromTheSettingsFileAndAnEmptyOneUnlocksNothing) {
    const SettingsModeCase cases[] = {
        {"[access]\nextended=\n", "", false, false},
        {"[access]\nextended=\n", "quenby", false, false},
        {"[access]\nkeys=\n", "", false, false},
        {"[access]\nextended=\nkeys=\nowltanker=\n", "", false, false},
        {"[access]\nextended=Zebra\n", "zebra", true, true},
        {"[access]\nextended=Zebra\n", "quenby", false, false},
        {"[access]\nkeys=Heron\n", "heron", false, true},
    };
    testing::ScopedEnvironment env;
    env.Remove("VINDLE_CODE_EXTENDED");
    env.Remove("VINDLE_CODE_KEYS");
    env.Remove("VINDLE_CODE_OWLTANKER");
    const QString path = WorkPath("vindle.conf");
    env.Set("VINDLE_CONFIG", path.toStdString());
    for (const auto& c : cases) {
        testing::WriteAll(path.toStdString(), c.settingsFile);
        settings = TSettings::Load();
        Start(c.commandLine);
        const std::string what = std::string(c.settingsFile) + " with \"" + c.commandLine + "\"";
        EXPECT_EQ(Shown("btnMemDump"), c.extended) << what;
        EXPECT_EQ(Find<QWidget>("cbCppmKey")->isVisibleTo(fFlash), c.keys) << what;
        program.reset();
        player.reset();
    }
}

TEST_F(MainWindowTest, ChildWindowsExistInTheirOrder) {
    Start("quenby");
    const auto windows = Main().MdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 4);
    QStringList titles;
    for (auto* w : windows) titles << w->widget()->windowTitle();
    EXPECT_EQ(titles, (QStringList{"Log", "Register Access", "Memory Dump", "Flash upgrade"}));
    EXPECT_FALSE(windows[2]->isEnabled());  // the memory dump until its button is pressed
    Find<QToolButton>("btnMemDump")->click();
    EXPECT_TRUE(windows[2]->isEnabled());
    EXPECT_EQ(Main().MdiArea()->activeSubWindow(), windows[2]);
}

TEST_F(MainWindowTest, LogButtonLeavesAnActiveLogAloneAndMaximizesAMinimizedOne) {
    Start();
    QMdiSubWindow* log = fLog->Frame();
    Find<QToolButton>("btnLog")->click();
    ASSERT_EQ(Main().MdiArea()->activeSubWindow(), log);
    log->showNormal();
    const QRect before = log->geometry();
    Find<QToolButton>("btnLog")->click();
    EXPECT_EQ(log->geometry(), before);
    EXPECT_FALSE(log->isMaximized());

    log->showMinimized();
    Find<QToolButton>("btnLog")->click();
    EXPECT_TRUE(log->isMaximized());
    EXPECT_EQ(Main().MdiArea()->activeSubWindow(), log);
}

TEST_F(MainWindowTest, FlashButtonMaximizesExceptInTheExactExtendedMode) {
    for (const char* commandLine : {"", "QUENBY"}) {
        Start(commandLine);
        QMdiSubWindow* flash = fFlash->Frame();
        flash->showNormal();
        Main().MdiArea()->setActiveSubWindow(fReg->Frame());
        Find<QToolButton>("btnFlash")->click();
        EXPECT_TRUE(flash->isMaximized()) << commandLine;
        EXPECT_EQ(Main().MdiArea()->activeSubWindow(), flash) << commandLine;
        program.reset();
        player.reset();
    }

    Start("quenby");
    QMdiSubWindow* flash = fFlash->Frame();
    ASSERT_TRUE(flash->isMaximized());
    Main().MdiArea()->setActiveSubWindow(fReg->Frame());
    Find<QToolButton>("btnFlash")->click();  // maximized but not active: stays so, comes forward
    EXPECT_TRUE(flash->isMaximized());
    EXPECT_EQ(Main().MdiArea()->activeSubWindow(), flash);

    flash->showMinimized();
    Main().MdiArea()->setActiveSubWindow(fReg->Frame());
    Find<QToolButton>("btnFlash")->click();  // minimized: restored to its normal size
    EXPECT_FALSE(flash->isMinimized());
    EXPECT_FALSE(flash->isMaximized());
    EXPECT_EQ(Main().MdiArea()->activeSubWindow(), flash);
}

TEST_F(MainWindowTest, ClosingAChildOnlyPutsItAside) {
    Start("quenby");
    struct Child {
        QMdiSubWindow* frame;
        const char* button;
    };
    const Child children[] = {{fLog->Frame(), "btnLog"},
                              {fReg->Frame(), "btnReg"},
                              {fMemDump->Frame(), "btnMemDump"},
                              {fFlash->Frame(), "btnFlash"}};
    for (const auto& c : children) {
        QPointer<QWidget> contents = c.frame->widget();
        c.frame->close();
        Pump(20);
        ASSERT_FALSE(contents.isNull()) << c.button;
        Find<QToolButton>(c.button)->click();
        Pump(20);
        EXPECT_TRUE(contents->isVisible()) << c.button;
        EXPECT_EQ(Main().MdiArea()->subWindowList().size(), 4);
    }
}

TEST_F(MainWindowTest, TilingArrangesTheVisibleChildren) {
    Start("quenby");
    Find<QToolButton>("SpeedButton4")->click();  // side by side
    const auto windows = Main().MdiArea()->subWindowList(QMdiArea::CreationOrder);
    int left = -1;
    for (auto* w : windows) {
        EXPECT_GT(w->geometry().left(), left);
        left = w->geometry().left();
        EXPECT_EQ(w->geometry().top(), 0);
    }
    Find<QToolButton>("SpeedButton5")->click();  // one above the other
    int top = -1;
    for (auto* w : windows) {
        EXPECT_GT(w->geometry().top(), top);
        top = w->geometry().top();
    }
}

TEST_F(MainWindowTest, BothQuitsCloseTheMainWindowOnlyTheToolbarStopsTheLog) {
    const std::pair<const char*, bool> cases[] = {
        {"button", false}, {"menu", true}, {"close box", true}};
    for (const auto& [how, logStillStarted] : cases) {
        Start();
        ASSERT_TRUE(Main().isVisible());
        const std::string way = how;
        if (way == "button") {
            Find<QToolButton>("SpeedButton6")->click();
        } else if (way == "menu") {
            Find<QAction>("Quit1")->trigger();
        } else {
            Main().close();
        }
        EXPECT_FALSE(Main().isVisible()) << how;
        EXPECT_EQ(fLog->Memo().Started(), logStillStarted) << how;
        program.reset();  // the program's end still writes the log out
        QFile file(WorkPath("vindle.log"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << how;
        EXPECT_TRUE(file.readAll().contains("Log start : ")) << how;
        player.reset();
    }
}

}  // namespace
}  // namespace vindle::test
