// Guarded shows what a handler throws, and only ever on the user-interface thread.

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "Guarded.h"
#include "RecordingDialogs.h"

namespace vindle::test {
namespace {

TEST(Guarded, ShowsWhatTheHandlerThrows) {
    RecordingDialogs dialogs;
    // The exception ends inside Guarded: the caller sees only false, and the text reaches the
    // dialogs.
    EXPECT_FALSE(Guarded([] { throw std::runtime_error("disk full"); }));
    EXPECT_EQ(dialogs.exceptions, QStringList{"disk full"});
    EXPECT_TRUE(Guarded([] {}));
    EXPECT_EQ(dialogs.exceptions.size(), 1);
}

TEST(Guarded, OffTheUserInterfaceThreadRunsNothingAndShowsNothing) {
    RecordingDialogs dialogs;
    bool ran = false;
    // Both flags start at the opposite of what is expected or at a value the handler would change,
    // so a call that did nothing to result would be noticed.
    bool result = true;
    std::thread worker([&] {
        result = Guarded([&] {
            ran = true;
            throw std::runtime_error("from the worker");
        });
    });
    // The join must come before the flags are read, since they are plain bools written by the
    // other thread.
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(dialogs.exceptions.isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

}  // namespace
}  // namespace vindle::test
