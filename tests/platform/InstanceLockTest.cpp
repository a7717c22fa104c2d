/*
 * Checks that a lock file has one holder at a time, within a process and between two processes.
 * The lock must come free when its holder object ends or its process is killed, and a path that is
 * a link or lies in a missing folder must be refused.
 */
#include "InstanceLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"

namespace vindle::test {
namespace {

using vindle::testing::TempDir;

TEST(InstanceLock, OneHolderAtATimeInOneProcess) {
    TempDir dir;
    const std::string path = dir.File("one.lock");
    InstanceLock first(path);
    ASSERT_TRUE(first.TryLock());
    // A second object on the same path in the same process must fail too, so the lock has to
    // belong to the object and not to the process.
    InstanceLock second(path);
    EXPECT_FALSE(second.TryLock());
    EXPECT_FALSE(second.Locked());
}

TEST(InstanceLock, ReleasedWhenTheHolderEnds) {
    TempDir dir;
    const std::string path = dir.File("one.lock");
    {
        InstanceLock first(path);
        ASSERT_TRUE(first.TryLock());
    }
    InstanceLock again(path);
    EXPECT_TRUE(again.TryLock());
}

// A holder that is killed leaves no stale lock behind.
TEST(InstanceLock, AKilledHolderLeavesItFree) {
    TempDir dir;
    const std::string path = dir.File("one.lock");
    // The pipe orders the two processes: the parent tries the lock only after the child has
    // reported its own attempt.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock held(path);
        const char answer = held.TryLock() ? 'y' : 'n';
        [[maybe_unused]] const auto written = ::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(answer, 'y');
    {
        InstanceLock other(path);
        EXPECT_FALSE(other.TryLock());
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The wait above returns only once the child has ended, so the system has already closed the
    // child's files when the lock is tried again.
    InstanceLock after(path);
    EXPECT_TRUE(after.TryLock());
}

TEST(InstanceLock, ALinkInItsPlaceIsNotFollowed) {
    TempDir dir;
    const std::string target = dir.File("target.txt");
    vindle::testing::WriteAll(target, "keep");
    const std::string path = dir.File("one.lock");
    // The target exists and can be written, so a refusal can only come from the link itself.
    std::filesystem::create_symlink(target, path);
    InstanceLock lock(path);
    EXPECT_FALSE(lock.TryLock());
    EXPECT_EQ(vindle::testing::ReadAll(target), "keep");
}

TEST(InstanceLock, AFolderThatCannotBeWrittenIsRefused) {
    InstanceLock lock("/nonexistent-vindle-folder/one.lock");
    EXPECT_FALSE(lock.TryLock());
}

}  // namespace
}  // namespace vindle::test
