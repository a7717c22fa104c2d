// Where the main window opens.

#include <QGuiApplication>
#include <QScreen>

#include "ProgramFixture.h"

namespace vindle::test {
namespace {

class MainWindowPlacementTest : public ProgramTest {};

TEST_F(MainWindowPlacementTest, OpensInTheMiddleOfTheScreen) {
    Start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = Main().frameGeometry();
    // In each direction: centred where the window fits, else from the screen's edge, so that
    // its title bar and menus stay reachable.
    const auto expectStart = [](int screenStart, int screenLength, int length) {
        return length >= screenLength ? screenStart : screenStart + (screenLength - length) / 2;
    };
    EXPECT_NEAR(frame.left(), expectStart(screen.left(), screen.width(), frame.width()), 1);
    EXPECT_NEAR(frame.top(), expectStart(screen.top(), screen.height(), frame.height()), 1);
}

}  // namespace
}  // namespace vindle::test
