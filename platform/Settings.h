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
    // VINDLE_CODE_EXTENDED, VINDLE_CODE_KEYS, VINDLE_CODE_OWLTANKER). The file is read as every
    // file of the program is (FileIo.h): a regular file only, never waiting on it. One that
    // cannot be used leaves the defaults and, when `failure` is given, says why there; no file
    // at the usual place is no failure.
    static TSettings Load(std::string* failure = nullptr);
};

}  // namespace vindle
