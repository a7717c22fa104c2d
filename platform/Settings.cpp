#include "Settings.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>

#include "Exceptions.h"
#include "FileIo.h"
#include "SettingsText.h"

namespace vindle {

// Ports count from 1, so port 1 reads element 0; a number outside 1 to 4 gives an empty path.
std::string TSettings::PortPath(int port) const {
    return port >= 1 && port <= 4 ? portPaths[static_cast<std::size_t>(port - 1)] : std::string();
}

namespace {

// A settings file holds a few short lines; anything this large is not one.
constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

// An unset or empty variable leaves the value as it was.
void ReadEnvironment(const char* name, std::string& value) {
    if (const char* text = std::getenv(name); text != nullptr && *text != '\0') {
        value = text;
    }
}

void ReadFile(const SettingsValues& file, std::string_view key, std::string& value) {
    if (const auto found = file.find(key); found != file.end()) {
        value = found->second;
    }
}

}  // namespace

TSettings TSettings::Load(std::string* failure) {
    TSettings settings;
    std::string path;
    ReadEnvironment("VINDLE_CONFIG", path);
    const bool named = !path.empty();
    if (!named) {
        path = QFile::encodeName(
                   QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                   .toStdString() +
               "/vindle/vindle.conf";
    }
    SettingsValues file;
    try {
        file = ParseSettingsText(ReadFileBytes(path, kMaxSettingsBytes));
    } catch (const EInOutError& e) {
        if ((named || e.ErrorCode() != ENOENT) && failure != nullptr) {
            *failure = e.what();
        }
    }
    for (int i = 0; i < 4; ++i) {
        const std::string key = "ports/COM" + std::to_string(i + 1);
        ReadFile(file, key, settings.portPaths[static_cast<std::size_t>(i)]);
        const std::string env = "VINDLE_COM" + std::to_string(i + 1);
        ReadEnvironment(env.c_str(), settings.portPaths[static_cast<std::size_t>(i)]);
    }
    ReadFile(file, "access/extended", settings.extendedCode);
    ReadFile(file, "access/keys", settings.keyCode);
    ReadFile(file, "access/owltanker", settings.owlTankerCode);
    ReadEnvironment("VINDLE_CODE_EXTENDED", settings.extendedCode);
    ReadEnvironment("VINDLE_CODE_KEYS", settings.keyCode);
    ReadEnvironment("VINDLE_CODE_OWLTANKER", settings.owlTankerCode);
    return settings;
}

}  // namespace vindle
