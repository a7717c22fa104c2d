/*
 * Builds the settings in layers: the member defaults, then an INI file, then environment
 * variables, each replacing only what it supplies. For a given value the file must be read before
 * the environment, since the last writer wins.
 */
#include "Settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>

namespace vindle {

// Ports count from 1, so port 1 reads element 0; a number outside 1 to 4 gives an empty path.
std::string TSettings::PortPath(int port) const {
    return port >= 1 && port <= 4 ? portPaths[static_cast<std::size_t>(port - 1)] : std::string();
}

namespace {

// An unset or empty variable leaves the value as it was.
void ReadEnvironment(const char* name, std::string& value) {
    if (const char* text = std::getenv(name); text != nullptr && *text != '\0') {
        value = text;
    }
}

// Unlike an empty variable, a key present with empty text does replace the value.
void ReadFile(const QSettings& file, const char* key, std::string& value) {
    if (file.contains(key)) {
        value = file.value(key).toString().toStdString();
    }
}

}  // namespace

TSettings TSettings::Load() {
    TSettings settings;
    QString path = qEnvironmentVariable("VINDLE_CONFIG");
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               "/vindle/vindle.conf";
    }
    const QSettings file(path, QSettings::IniFormat);
    for (int i = 0; i < 4; ++i) {
        const std::string key = "ports/COM" + std::to_string(i + 1);
        ReadFile(file, key.c_str(), settings.portPaths[static_cast<std::size_t>(i)]);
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
