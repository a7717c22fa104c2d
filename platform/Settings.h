#pragma once
// The program's settings, read once at start from the settings file and the environment;
// nothing is written back. The port and the rate are not settings: they start as COM 1 and
// 115200 baud at every run.

#include <array>
#include <string>

namespace vindle {

struct TSettings {
    // Device paths of "COM 1" to "COM 4".
    std::array<std::string, 4> portPaths{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
    // The access codes of the extended mode, of the key-page mode and of the DRAM mode.
    std::string extendedCode = "quenby";
    std::string keyCode = "AnyQRoads";
    std::string owlTankerCode = "OwlTanker";

    std::string PortPath(int port) const;

    // The defaults, then the settings file (VINDLE_CONFIG, else
    // $XDG_CONFIG_HOME/vindle/vindle.conf), then the environment (VINDLE_COM1 to VINDLE_COM4,
    // VINDLE_CODE_EXTENDED, VINDLE_CODE_KEYS, VINDLE_CODE_OWLTANKER).
    static TSettings Load();
};

}  // namespace vindle
