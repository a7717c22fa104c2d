#pragma once
// What the program says on its standard output while a benchmark drives it through its step
// list (VINDLE_AUTOMATE, program/Automation.h), read line by line as it comes through a FIFO,
// so that the benchmark sees each step from outside as it happens.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace vindle::bench {

// Every line of the program's own begins with this.
inline const std::string kSay = "vindle-automation: ";

class OutputLines {
public:
    // Makes the FIFO at `path`; the program's standard output goes there (Process's
    // stdoutPath).
    explicit OutputLines(const std::string& path) {
        if (mkfifo(path.c_str(), 0600) != 0) {
            throw std::runtime_error("cannot make " + path);
        }
        fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~OutputLines() { close(fd_); }
    OutputLines(const OutputLines&) = delete;
    OutputLines& operator=(const OutputLines&) = delete;

    // The next line; empty when none came within `ms`.
    std::string Next(int ms) {
        for (;;) {
            const auto nl = pending_.find('\n');
            if (nl != std::string::npos) {
                std::string line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                return line;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0) {
                return {};
            }
            char buffer[4096];
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                return {};
            }
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Waits for the program's line `said` (without kSay), passing over the others; false when
    // it did not come before `limit`.
    bool WaitFor(const std::string& said, std::chrono::steady_clock::time_point limit) {
        while (std::chrono::steady_clock::now() < limit) {
            if (Next(20) == kSay + said) {
                return true;
            }
        }
        return false;
    }

private:
    int fd_ = -1;
    std::string pending_;
};

}  // namespace vindle::bench
