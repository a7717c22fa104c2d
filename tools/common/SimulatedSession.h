#pragma once
// The real program with COM 1 connected to a simulated player, in a temporary working
// directory, its main window shown: what the benchmarks and the screenshots run.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <string_view>

#include "Player.h"
#include "Program.h"
#include "main.h"

namespace vindle::tools {

class SimulatedSession {
public:
    explicit SimulatedSession(std::string_view commandLine = {}, sim::PlayerOptions options = {})
        : player_(std::move(options)), program_(commandLine, SettingsFor(player_)) {
        program_.Show();
        while (!program_.Main().isVisible()) {
            QApplication::processEvents();
        }
        QApplication::processEvents();
    }

    sim::Player& Player() { return player_; }
    TVindle& Program() { return program_; }
    TfMain& Main() { return program_.Main(); }
    QString WorkPath(const QString& name) const { return workDir_.dir.filePath(name); }

private:
    static TSettings SettingsFor(const sim::Player& player) {
        TSettings settings;
        settings.portPaths[0] = player.SlavePath();
        return settings;
    }
    // Made first, so that the log file lands in it.
    struct WorkDir {
        WorkDir() { QDir::setCurrent(dir.path()); }
        QTemporaryDir dir;
    } workDir_;
    sim::Player player_;
    TVindle program_;
};

}  // namespace vindle::tools
