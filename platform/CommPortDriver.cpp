#include "CommPortDriver.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "PseudoTerminal.h"

namespace vindle {

namespace {

// The device is gone: any other failure of an optional call only means "not supported here".
bool MeansDeviceGone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV;
}

// The enum holds plain rates such as 57600, while termios wants its own B constants, so a cast
// would not do. Anything other than br57600 gives B115200.
speed_t SpeedOf(TBaudRate rate) {
    return rate == br57600 ? B57600 : B115200;
}

constexpr long long kNanosecondsPerSecond = 1'000'000'000;
constexpr long long kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
// How much sooner than the last awaited byte a sleep in WaitRX ends.
constexpr std::chrono::microseconds kWakeEarly{200};

// The steady clock keeps time-outs right when the system time is changed.
int ElapsedMs(std::chrono::steady_clock::time_point since) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - since)
                                .count());
}

}  // namespace

TCommPortDriver::TCommPortDriver(PortPaths paths)
    : paths_(std::move(paths)), pseudoTerminal_(IsPseudoTerminalDevice) {}

TCommPortDriver::~TCommPortDriver() {
    Disconnect();
}

// An empty path, from a missing or unknowing mapper, is what Connect reports as "no device for
// port".
std::string TCommPortDriver::DevicePath() const {
    return paths_ ? paths_(port_) : std::string();
}

bool TCommPortDriver::IsPseudoTerminal() const {
    return pseudoTerminal_ && pseudoTerminal_(DevicePath());
}

// Closing first keeps port_ in step with the open descriptor, because DevicePath builds error
// texts from port_.
void TCommPortDriver::SetPort(int port) {
    Disconnect();
    port_ = port;
}

void TCommPortDriver::SetBaudRate(TBaudRate rate) {
    Disconnect();
    rate_ = rate;
}

std::string TCommPortDriver::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

// Takes the mutex itself, so it must not be called with the mutex held; DeviceGone therefore
// writes lastError_ directly.
void TCommPortDriver::SetError(std::string text) {
    std::lock_guard lock(mutex_);
    lastError_ = std::move(text);
}

bool TCommPortDriver::Connect() {
    Disconnect();
    const std::string path = DevicePath();
    // The exclusive flag belongs to the device, not to a descriptor: only one this call set
    // is cleared again, never the flag of a program that holds the port.
    bool exclusiveSet = false;
    // The error code comes in by value, so the ioctl and close here cannot change the errno that
    // is reported. Closing the descriptor also gives up the flock.
    auto fail = [&](const char* step, int error, int fd) {
        if (fd >= 0) {
            if (exclusiveSet) {
                ioctl(fd, TIOCNXCL);
            }
            close(fd);
        }
        SetError(path + ": " + step + ": " + std::strerror(error));
        return false;
    };
    if (path.empty()) {
        SetError("no device for port " + std::to_string(port_));
        return false;
    }
    // O_NONBLOCK keeps open from waiting for a carrier and lets the transfer loops do their own
    // timing. O_CLOEXEC matters for the lock too: a child that inherited the descriptor would keep
    // it held.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return fail("open", errno, -1);
    }
    if (!isatty(fd)) {
        return fail("not a serial device", ENOTTY, fd);
    }
    // TIOCEXCL keeps other users out, but not root; flock keeps out every cooperating program.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return fail("in use by another program", errno == EWOULDBLOCK ? EBUSY : errno, fd);
    }
    int alreadyExclusive = 0;
    if (ioctl(fd, TIOCGEXCL, &alreadyExclusive) != 0) {
        alreadyExclusive = 0;  // an older kernel cannot tell: the flag counts as ours
    }
    if (alreadyExclusive == 0) {
        if (ioctl(fd, TIOCEXCL) == 0) {
            exclusiveSet = true;
        } else if (MeansDeviceGone(errno)) {
            return fail("exclusive use", errno, fd);
        }
    }
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        return fail("tcgetattr", errno, fd);
    }
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // CSIZE is a mask over the character size bits, so it is cleared before CS8 is set.
    tio.c_cflag &= ~(CRTSCTS | CSTOPB | PARENB | CSIZE);
    tio.c_cflag |= CS8;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 1;  // with O_NONBLOCK: EAGAIN is "nothing yet", a read of 0 a hang-up
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, SpeedOf(rate_));
    cfsetospeed(&tio, SpeedOf(rate_));
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        return fail("tcsetattr", errno, fd);
    }
    // tcsetattr reports success when it could apply any of the changes, so the settings are read
    // back and compared.
    termios check{};
    if (tcgetattr(fd, &check) != 0) {
        return fail("tcgetattr", errno, fd);
    }
    if (cfgetospeed(&check) != SpeedOf(rate_) || (check.c_cflag & CSIZE) != CS8 ||
        (check.c_cflag & (PARENB | CSTOPB | CRTSCTS)) != 0) {
        return fail("settings not accepted", EINVAL, fd);
    }
    const int lines = TIOCM_DTR | TIOCM_RTS;
    // A device without modem lines may refuse this and still be usable; only an error that means
    // the device is gone ends the attempt.
    if (ioctl(fd, TIOCMBIS, &lines) != 0 && MeansDeviceGone(errno)) {
        return fail("raise DTR/RTS", errno, fd);
    }
    // USB adapters buffer for up to 16 ms unless told otherwise: a turnaround per block.
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        if (ioctl(fd, TIOCSSERIAL, &serial) != 0 && MeansDeviceGone(errno)) {
            return fail("low latency", errno, fd);
        }
    } else if (MeansDeviceGone(errno)) {
        return fail("serial info", errno, fd);
    }
    // No flush here: the kernel empties a tty's queues at its last close, and on a pty an
    // output flush would discard what the last descriptor sent just before it was closed.
    {
        // From here other methods see the port as open. The exclusive flag is stored under the
        // same lock, so that CloseLocked knows whether to clear it.
        std::lock_guard lock(mutex_);
        fd_ = fd;
        exclusiveSet_ = exclusiveSet;
        lastError_.clear();
    }
    return true;
}

void TCommPortDriver::Disconnect() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

// The caller must hold the mutex. Swapping in -1 first makes a second call do nothing, so the
// descriptor is closed once.
void TCommPortDriver::CloseLocked() {
    const int fd = fd_.exchange(-1);
    if (fd >= 0) {
        // Clear the exclusive flag we set: on a pty it outlives our descriptor and would make
        // the next open fail for a user who is not root.
        if (exclusiveSet_) {
            ioctl(fd, TIOCNXCL);
        }
        exclusiveSet_ = false;
        close(fd);
    }
}

// Acts only if the failing descriptor is still the current one; after a Disconnect or a new
// Connect the report is dropped. An error of 0 stands for a hang-up without an errno.
void TCommPortDriver::DeviceGone(int fd, const char* what, int error) {
    std::lock_guard lock(mutex_);
    if (fd_.load() == fd) {
        CloseLocked();
        lastError_ = DevicePath() + ": " + what + ": " + (error ? std::strerror(error) : "hang-up");
    }
}

unsigned TCommPortDriver::SendData(const void* data, unsigned count) {
    const int fd = fd_.load();
    if (fd < 0) {
        return 0;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    unsigned written = 0;
    auto lastProgress = std::chrono::steady_clock::now();
    while (written < count) {
        const ssize_t n = write(fd, bytes + written, count - written);
        if (n > 0) {
            written += static_cast<unsigned>(n);
            lastProgress = std::chrono::steady_clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            DeviceGone(fd, "write", errno);
            break;
        }
        // The time-out runs from the last progress, not from the start, so a long block may take
        // longer in total. With 500 ms set and 120 ms since the last byte went out, poll waits at
        // most 380 ms.
        const int left = static_cast<int>(outputTimeoutMs_) - ElapsedMs(lastProgress);
        if (left <= 0) {
            break;
        }
        pollfd p{fd, POLLOUT, 0};
        const int r = poll(&p, 1, left);
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            DeviceGone(fd, "write", 0);
            break;
        }
    }
    return written;
}

bool TCommPortDriver::WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
        r = poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    // A time-out and a failed poll both count as "nothing to read" and leave the port open.
    if (r <= 0) {
        return false;
    }
    if ((p.revents & POLLIN) != 0) {
        return true;  // read what is left before a hang-up is noticed
    }
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        DeviceGone(fd, "read", 0);
    }
    return false;
}

unsigned TCommPortDriver::ReadData(void* buffer, unsigned max) {
    const int fd = fd_.load();
    if (fd < 0 || max == 0) {
        return 0;
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    unsigned got = 0;
    // With max 10, 4 bytes waiting and a time-out of 50 ms, the first read takes 4, the next finds
    // nothing, and up to 50 ms are allowed for more. Bytes already read are returned even if the
    // port then closes.
    while (got < max) {
        const ssize_t n = read(fd, bytes + got, max - got);
        if (n > 0) {
            got += static_cast<unsigned>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n == 0 || (n < 0 && errno != EAGAIN)) {
            DeviceGone(fd, "read", n == 0 ? 0 : errno);
            break;
        }
        if (inputTimeoutMs_ == 0 || !WaitReadable(fd, static_cast<int>(inputTimeoutMs_))) {
            break;
        }
    }
    return got;
}

int TCommPortDriver::Waiting(int fd) {
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0) {
        if (MeansDeviceGone(errno)) {
            DeviceGone(fd, "count", errno);
            return -1;
        }
        return 0;
    }
    return waiting;
}

int TCommPortDriver::CountRX() {
    const int fd = fd_.load();
    if (fd < 0) {
        return 0;
    }
    const int waiting = Waiting(fd);
    if (waiting != 0) {
        return std::max(waiting, 0);
    }
    if (!WaitReadable(fd, 1)) {
        return 0;
    }
    return std::max(Waiting(fd), 0);
}

int TCommPortDriver::WaitRX(unsigned count, unsigned limitMs) {
    const int fd = fd_.load();
    if (fd < 0) {
        return 0;
    }
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(limitMs);
    const auto byteTime = nanoseconds(kNanosecondsPerSecond * kBitsPerByte / rate_);
    for (;;) {
        const int waiting = Waiting(fd);
        if (waiting < 0) {
            return 0;
        }
        if (static_cast<unsigned>(waiting) >= count) {
            return waiting;
        }
        const auto left = deadline - steady_clock::now();
        if (left <= nanoseconds::zero()) {
            return waiting;
        }
        if (waiting > 0) {
            // The rest are on their way at the line rate: one sleep for nearly all of them
            // rather than a wake-up for each. It ends a little before the last is due (a
            // thread woken from a long sleep may start late), the caller takes these, and the
            // last ones end its next wait as they come: the end of a block is not slept past.
            const unsigned missing = count - static_cast<unsigned>(waiting);
            const auto sleep = byteTime * (missing - 1) - kWakeEarly;
            if (sleep > nanoseconds::zero()) {
                std::this_thread::sleep_for(std::min<nanoseconds>(sleep, left));
            }
            return fd_.load() == fd ? std::max(Waiting(fd), 0) : 0;
        }
        // The first byte ends this wait, and so does a hang-up.
        WaitReadable(fd, static_cast<int>(ceil<milliseconds>(left).count()));
        if (fd_.load() != fd) {
            return 0;
        }
    }
}

bool TCommPortDriver::ReadByte(std::uint8_t& byte) {
    if (CountRX() <= 0) {
        return false;
    }
    // Loaded after CountRX, which may itself have closed the port.
    const int fd = fd_.load();
    if (fd < 0) {
        return false;
    }
    ssize_t n;
    do {
        n = read(fd, &byte, 1);
    } while (n < 0 && errno == EINTR);
    if (n == 1) {
        return true;
    }
    if (n == 0 || (n < 0 && errno != EAGAIN)) {
        DeviceGone(fd, "read", n == 0 ? 0 : errno);
    }
    return false;
}

void TCommPortDriver::FlushBuffers(bool inBuffer, bool outBuffer) {
    const int fd = fd_.load();
    if (fd < 0) {
        return;
    }
    // Flushing discards the queued bytes; with both flags false nothing happens.
    if (inBuffer && outBuffer) {
        tcflush(fd, TCIOFLUSH);
    } else if (inBuffer) {
        tcflush(fd, TCIFLUSH);
    } else if (outBuffer) {
        tcflush(fd, TCOFLUSH);
    }
}

bool TCommPortDriver::DrainOutput() {
    const int fd = fd_.load();
    if (fd < 0) {
        return false;
    }
    int result;
    // A signal can interrupt the drain before the output is out, so it is started again.
    do {
        result = tcdrain(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace vindle
