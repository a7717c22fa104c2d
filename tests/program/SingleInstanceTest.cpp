#include "SingleInstance.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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

namespace vindle::test {
namespace {

// The real program: a second start ends at once with 0 while the first goes on running.
TEST(SingleInstanceProgram, SecondStartOfTheProgramEndsAtOnce) {
    QTemporaryDir work;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VINDLE_INSTANCE_NAME", UniqueName());
    env.insert("VINDLE_COM1", work.filePath("no-port"));
    env.insert("VINDLE_CONFIG", work.filePath("none.conf"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(work.path());
    first.start(VINDLE_BINARY, {});
    ASSERT_TRUE(first.waitForStarted(kPatienceMs));
    // The first instance holds the lock once its log file exists.
    ASSERT_TRUE(PumpUntil([&] { return QFile::exists(work.filePath("vindle.log")); }));

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(work.path());
    second.start(VINDLE_BINARY, {"quenby"});
    ASSERT_TRUE(second.waitForFinished(kPatienceMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.terminate();
    first.waitForFinished(kPatienceMs);
}

}  // namespace
}  // namespace vindle::test

namespace vindle::test {
namespace {

// A lock that cannot be created (here: its directory does not exist) ends the start with a
// reason on standard error and a failure status, not silently with 0.
TEST(SingleInstanceProgram, LockThatCannotBeCreatedIsReportedAndFails) {
    QTemporaryDir work;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VINDLE_INSTANCE_NAME", "no-such-directory/" + UniqueName());
    env.insert("VINDLE_COM1", work.filePath("no-port"));
    env.insert("VINDLE_CONFIG", work.filePath("none.conf"));
    QProcess start;
    start.setProcessEnvironment(env);
    start.setWorkingDirectory(work.path());
    start.start(VINDLE_BINARY, {});
    ASSERT_TRUE(start.waitForFinished(kPatienceMs));
    EXPECT_EQ(start.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(start.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(start.readAllStandardError());
    EXPECT_TRUE(err.contains("vindle: cannot create the single-instance lock "))
        << err.toStdString();
    EXPECT_TRUE(err.contains("/no-such-directory/")) << err.toStdString();
    EXPECT_TRUE(err.contains("No such file or directory")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(work.filePath("vindle.log")));  // no window was made
}

}  // namespace
}  // namespace vindle::test

namespace vindle::test {
namespace {

// A FIFO named as the settings file is never waited on: the program starts with the defaults
// and says on standard error why the file was not used.
TEST(SettingsFileProgram, AFifoAsTheSettingsFileIsNotWaitedOn) {
    QTemporaryDir work;
    const QString fifo = work.filePath("vindle.conf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VINDLE_INSTANCE_NAME", UniqueName());
    env.insert("VINDLE_COM1", work.filePath("no-port"));
    env.insert("VINDLE_CONFIG", fifo);
    QProcess start;
    start.setProcessEnvironment(env);
    start.setWorkingDirectory(work.path());
    start.start(VINDLE_BINARY, {});
    ASSERT_TRUE(start.waitForStarted(kPatienceMs));
    // The windows exist once the log window has made its file.
    const bool started = PumpUntil([&] { return QFile::exists(work.filePath("vindle.log")); });
    start.terminate();
    start.waitForFinished(kPatienceMs);
    EXPECT_TRUE(started);
    const QString err = QString::fromLocal8Bit(start.readAllStandardError());
    EXPECT_TRUE(
        err.contains("vindle: settings file not used, the defaults hold: I/O error 22: "
                     "Invalid argument (" +
                     fifo + ")\n"))
        << err.toStdString();
}

}  // namespace
}  // namespace vindle::test
