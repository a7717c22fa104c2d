#pragma once
// A fresh program connected on COM 1 to a fresh simulated player, in a temporary working
// directory, with recorded dialogs. COM 2 names a device that does not exist.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>

#include "Player.h"
#include "Program.h"
#include "RecordingDialogs.h"
#include "main.h"

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join("\", \"").toStdString() << ']';
}

namespace vindle::test {

using Bytes = std::vector<std::uint8_t>;

// How long a test waits for what it expects before it fails: long enough for a loaded machine
// running the sanitizer build. Only a failing test ever waits it out.
inline constexpr int kPatienceMs = 30000;

// Processes events until `done` holds or `timeoutMs` passes; true when it held.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kPatienceMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline void Pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(workDir_.isValid());
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(workDir_.path());
    }
    void TearDown() override {
        program.reset();
        player.reset();
        QDir::setCurrent(previousDir_);
    }

    // Starts the player and the program with `commandLine`.
    void Start(const std::string& commandLine = {}, sim::PlayerOptions options = {}) {
        player = std::make_unique<sim::Player>(options);
        settings.portPaths[0] = player->SlavePath();
        settings.portPaths[1] = workDir_.path().toStdString() + "/no-such-port";
        program = std::make_unique<TVindle>(commandLine, settings);
        program->Show();
    }

    TfMain& Main() { return program->Main(); }
    template <class T>
    T* Find(const char* name) {
        T* w = Main().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Waits until the player has received `count` bytes in all since its logs were cleared.
    Bytes WireAfter(std::size_t count) {
        player->WaitForWireBytes(count, std::chrono::milliseconds(kPatienceMs));
        return player->WireBytes();
    }
    // Waits until `condition` holds on the player's side; true when it did.
    bool PlayerReaches(const std::function<bool()>& condition) {
        return player->WaitUntil(condition, std::chrono::milliseconds(kPatienceMs));
    }

    QString WorkPath(const QString& name) const { return workDir_.filePath(name); }

    RecordingDialogs dialogs;
    TSettings settings;
    std::unique_ptr<sim::Player> player;
    std::unique_ptr<TVindle> program;

private:
    QTemporaryDir workDir_;
    QString previousDir_;
};

// The bytes of one link reset at the given rate code.
inline Bytes LinkResetBytes(std::uint8_t rateCode) {
    return {0x02, rateCode, 0x00, 0x13, 0x01, 0x00};
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace vindle::test
