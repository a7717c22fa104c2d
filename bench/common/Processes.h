#pragma once
// The benchmarks run the program and the simulated player as processes of their own, as a
// user meets them, and read what each process used from /proc.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vindle::bench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// A fresh private directory, removed with everything in it at the end.
class WorkDir {
public:
    WorkDir() {
        char pattern[] = "/tmp/vindle-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("cannot make a work directory");
        }
        path_ = pattern;
    }
    ~WorkDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A child process, ended (SIGTERM, then SIGKILL) when this goes.
class Process {
public:
    Process() = default;
    // Starts argv[0] with `env` added to this process's environment, in directory `cwd`; its
    // standard output goes to `stdoutPath` when given.
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& cwd, const std::string& stdoutPath = {}) {
        std::vector<char*> args;
        for (const auto& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        pid_ = fork();
        if (pid_ < 0) {
            throw std::runtime_error("fork failed");
        }
        if (pid_ == 0) {
            for (const auto& e : env) {
                putenv(const_cast<char*>(e.c_str()));
            }
            if (chdir(cwd.c_str()) != 0) {
                _exit(126);
            }
            if (!stdoutPath.empty()) {
                const int fd = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                dup2(fd, 1);
                close(fd);
            }
            execv(args[0], args.data());
            _exit(127);
        }
    }
    Process(Process&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
    Process& operator=(Process&& other) noexcept {
        std::swap(pid_, other.pid_);
        return *this;
    }
    ~Process() { Stop(); }

    pid_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

    void Stop() {
        if (pid_ <= 0) {
            return;
        }
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) != 0) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// User and system CPU time the process has used so far, in seconds.
inline double ProcessCpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14; ++i) {
        rest >> field;
    }
    double utime = 0, stime = 0;
    rest >> utime >> stime;
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU time of all the process's threads so far, those already ended included, in milliseconds
// at nanosecond resolution (the process's CPU clock; /proc/PID/schedstat holds its first thread
// alone, and the figures of /proc/PID/stat count 10 ms ticks).
inline double ProcessCpuMs(pid_t pid) {
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) {
        return 0;
    }
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

// Resident memory of the process now, in KB.
inline long ProcessResidentKb(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes the process has written so far (all descriptors): for the simulated player, the bytes
// it put on the line.
inline long long ProcessWrittenBytes(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") {
            return value;
        }
    }
    return -1;
}

inline bool WaitForPath(const std::string& path, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    struct stat info {};
    while (lstat(path.c_str(), &info) != 0) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The simulated player as its own process, its pty reachable at Link(), started with the
// further `options` of its command line ("--flood", "--pacing").
class PlayerProcess {
public:
    PlayerProcess(const std::string& playerExe, const WorkDir& dir,
                  const std::vector<std::string>& options = {})
        : link_(dir.File("player-link")) {
        std::vector<std::string> argv = {playerExe, "--link", link_};
        argv.insert(argv.end(), options.begin(), options.end());
        process_ = Process(argv, {}, dir.Path(), dir.File("player-out.txt"));
        if (!WaitForPath(link_, std::chrono::seconds(5))) {
            throw std::runtime_error("the simulated player did not start: " + playerExe);
        }
    }
    const std::string& Link() const { return link_; }
    pid_t Pid() const { return process_.Pid(); }

private:
    std::string link_;
    Process process_;
};

// What the program's processes get in their environment so that they run alone, apart from
// any other Vindle on the machine: their own instance name, runtime and configuration folders,
// and COM 1 at `link` when given.
inline std::vector<std::string> ProgramEnvironment(const WorkDir& dir, const std::string& link) {
    mkdir(dir.File("runtime").c_str(), 0700);
    mkdir(dir.File("config").c_str(), 0700);
    std::vector<std::string> env = {
        "VINDLE_INSTANCE_NAME=vindle-bench-" + std::to_string(getpid()),
        "XDG_RUNTIME_DIR=" + dir.File("runtime"),
        "XDG_CONFIG_HOME=" + dir.File("config"),
        "QT_QPA_PLATFORM=xcb",
    };
    if (!link.empty()) {
        env.push_back("VINDLE_COM1=" + link);
    }
    return env;
}

}  // namespace vindle::bench
