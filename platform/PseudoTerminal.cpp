#include "PseudoTerminal.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace vindle {

namespace {

// The device numbers of Unix 98 pseudo-terminals' far ends: majors 136 to 143; major 5 holds
// the multiplexer /dev/ptmx, which is no terminal of its own.
constexpr unsigned kFirstPtyMajor = 136;
constexpr unsigned kLastPtyMajor = 143;
constexpr unsigned kTtyAuxMajor = 5;

}  // namespace

bool IsPseudoTerminalDevice(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) {
        return false;
    }
    const unsigned number = major(st.st_rdev);
    if (number >= kFirstPtyMajor && number <= kLastPtyMajor) {
        return true;
    }
    // A devpts file system numbers its devices as it likes.
    struct statfs fs {};
    return number != kTtyAuxMajor && statfs(path.c_str(), &fs) == 0 &&
           fs.f_type == DEVPTS_SUPER_MAGIC;
}

}  // namespace vindle
