#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <QUuid>

#include "ProgramFixture.h"

namespace vindle::test {
namespace {

QString UniqueName() {
    return "VindleTest-" + QUuid::createUuid().toString(QUuid::Id128);
}

TEST(SingleInstance, SecondStartRaisesTheFirstAndDoesNotRun) {
    const QString name = UniqueName();
    int raised = 0;
    SingleInstance first(name);
    ASSERT_TRUE(first.Acquire([&] { ++raised; }));

    SingleInstance second(name);
    EXPECT_FALSE(second.Acquire([] { FAIL() << "a second instance must not serve"; }));
    EXPECT_TRUE(second.RaiseRunning());
    EXPECT_TRUE(PumpUntil([&] { return raised == 1; }));
}

TEST(SingleInstance, NextStartAfterTheFirstEndedRunsAgain) {
    const QString name = UniqueName();
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.Acquire({}));
    }
    SingleInstance again(name);
    EXPECT_TRUE(again.Acquire({}));
}

}  // namespace
}  // namespace vindle::test
