// Flash backups and upgrades (random image, Verify on) at 115200 baud, the program as a user
// runs it: build/default/program/vindle as a process of its own with its windows shown on the
// X server, the run started by the flash window's button (pressed by the program's step list,
// VINDLE_AUTOMATE), against the simulated player in a process of its own that paces every byte
// at the line rate (vindle-player --pacing). Beside it, in interleaved runs against a player of its
// own, the anchor: a minimal client in this process, a small loop over the real serial class that
// sends only the protocol's bytes and reads the answers as they come.
//
// For every run it prints the time over the protocol's own limit and the CPU of the thread
// that ran it. The limit is the bytes each way at the line rate (10 bits a byte) with the
// turnarounds the protocol forces: a block read waits for its commands to arrive before the
// answer starts, and the next block's commands wait for the answer's last byte, so nothing
// overlaps (one turnaround per backup block); a burst write's echoes come while its data goes
// out, one byte behind, and then the block's last byte is read back (two turnarounds per
// verified upgrade block). So the limit is (sent + received - 255 for each burst write) byte
// times, plus the program's fixed pauses (5.1 s for a chip erase). Sent and received are what
// the player took from and put on the line (its /proc/PID/io), the same for both.
//
// usage: flash_bench [rounds] [size-KB ...]   (defaults: 1 round, 512 and 2048)
// VINDLE_BENCH_PROGRAM=PATH measures another build of the program in its place.

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CommPortDriver.h"
#include "Processes.h"
#include "ProgramOutput.h"
#include "XWatch.h"

namespace {

using namespace vindle;
using namespace vindle::bench;

constexpr double kBaud = 115200;
constexpr double kBitsPerByte = 10;
constexpr double kEraseSeconds = 5.1;  // the settle after the erase command and the pause after
constexpr double kTargetRatio = 1.03;
constexpr double kTargetCpuPercent = 3;
constexpr unsigned kBlock = 256;
constexpr unsigned kEchoOverlap = kBlock - 1;

enum class Mode { Backup, Upgrade };

struct Job {
    Mode mode;
    std::size_t size;
    const char* chip;
    bool wide;  // the chip answers only with link register 0x20 at 6
};

struct Figures {
    double seconds = 0;
    double limit = 0;
    double cpuSeconds = 0;      // the thread that ran the flash run
    double processSeconds = 0;  // the program's whole process, during the run
    long long wakes = 0;        // the times that thread went to sleep and woke again
    long long sent = 0;
    long long received = 0;
    std::string result;  // the run's last line, or what went wrong
    bool good = false;
};

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The image of an upgrade: random, but the chip's last page blank, which the upgrade keeps.
std::vector<std::uint8_t> Image(std::size_t size) {
    auto image = RandomBytes(size, 2);
    std::fill(image.end() - kBlock, image.end(), 0xFF);
    return image;
}

std::size_t Bursts(const std::vector<std::uint8_t>& image) {
    std::size_t n = 0;
    for (std::size_t a = 0; a < image.size(); a += kBlock) {
        n += !std::all_of(image.begin() + static_cast<std::ptrdiff_t>(a),
                          image.begin() + static_cast<std::ptrdiff_t>(a + kBlock),
                          [](std::uint8_t b) { return b == 0xFF; });
    }
    return n;
}

// What the player took from the line (rchar) and put on it (wchar) so far.
struct LineBytes {
    long long in = 0, out = 0;
};
LineBytes PlayerLine(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    LineBytes b;
    while (io >> key >> value) {
        if (key == "rchar:")
            b.in = value;
        if (key == "wchar:")
            b.out = value;
    }
    return b;
}

double Limit(long long sent, long long received, std::size_t bursts, double pauses) {
    const double bytes = static_cast<double>(sent + received) -
                         static_cast<double>(bursts) * static_cast<double>(kEchoOverlap);
    return bytes * kBitsPerByte / kBaud + pauses;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The player for one run: paced, with the chip and its content.
Process StartPlayer(const WorkDir& dir, const Job& job, bool withContent) {
    std::vector<std::string> argv = {PLAYER_EXE, "--link", dir.File("player-link"),
                                     "--chip",   job.chip, "--pacing"};
    if (withContent) {
        argv.insert(argv.end(), {"--flash", dir.File("flash.bin")});
    }
    Process player(argv, {}, dir.Path(), dir.File("player-out.txt"));
    if (!WaitForPath(dir.File("player-link"), std::chrono::seconds(5))) {
        throw std::runtime_error("the simulated player did not start");
    }
    return player;
}

// The CPU the program's thread named `name` has used so far, in seconds; its task id is found
// once and kept. Negative while there is no such thread.
class ThreadCpu {
public:
    ThreadCpu(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    double Sample() {
        if (tid_.empty()) {
            Find();
        }
        if (tid_.empty()) {
            return last_;
        }
        const std::string task = "/proc/" + std::to_string(pid_) + "/task/" + tid_;
        std::ifstream stat(task + "/schedstat");
        long long ns = 0;
        if (stat >> ns) {
            last_ = static_cast<double>(ns) / 1e9;  // kept when the thread has ended
        }
        std::ifstream status(task + "/status");
        std::string key;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:") {
                status >> wakes_;
            }
        }
        return last_;
    }
    long long Wakes() const { return wakes_; }

private:
    void Find() {
        const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
        DIR* dir = opendir(tasks.c_str());
        if (dir == nullptr) {
            return;
        }
        while (dirent* entry = readdir(dir)) {
            std::ifstream comm(tasks + "/" + entry->d_name + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == name_) {
                tid_ = entry->d_name;
                break;
            }
        }
        closedir(dir);
    }
    pid_t pid_;
    std::string name_;
    std::string tid_;
    double last_ = -1;
    long long wakes_ = 0;
};

Figures RunProgram(XWatch& x, const std::string& exe, const Job& job) {
    WorkDir dir;
    const auto flash = RandomBytes(job.size, 1);
    const auto image = Image(job.size);
    WriteFile(dir.File("flash.bin"), flash);
    WriteFile(dir.File("image.bin"), image);
    Process player = StartPlayer(dir, job, true);
    OutputLines out(dir.File("program-out"));
    auto env = ProgramEnvironment(dir, dir.File("player-link"));
    // The window is shown and the start-up's link traffic is over after half a second.
    const std::string press = job.mode == Mode::Backup ? "flash.btnBackup" : "flash.btnUpgrade";
    env.push_back("VINDLE_AUTOMATE=wait 500; " +
                  (job.mode == Mode::Backup ? "set flash.eBakName " + dir.File("backup.bin")
                                            : "set flash.cbBinName " + dir.File("image.bin")) +
                  "; click " + press + "; wait-flash; print flash.meFLog; quit");
    Process program({exe}, env, dir.Path(), dir.File("program-out"));
    Figures f;
    if (!x.WaitForMap(program.Pid(), std::chrono::seconds(30))) {
        f.result = "no window of the program was mapped";
        return f;
    }
    const auto startLimit = Clock::now() + std::chrono::seconds(30);
    std::string line;
    while (line != kSay + "click " + press) {
        if (Clock::now() > startLimit) {
            f.result = "the program did not start the run";
            return f;
        }
        line = out.Next(20);
    }
    const auto start = Clock::now();
    const LineBytes line0 = PlayerLine(player.Pid());
    const double process0 = ProcessCpuMs(program.Pid());
    ThreadCpu worker(program.Pid(), "FlashRW");
    std::vector<std::string> log;
    const auto runLimit = start + std::chrono::seconds(60 + 4 * job.size / 11520);
    for (;;) {
        line = out.Next(20);
        worker.Sample();
        if (line == kSay + "end") {
            break;
        }
        const std::string logLine = kSay + "flash.meFLog: ";
        if (line.rfind(logLine, 0) == 0) {
            log.push_back(line.substr(logLine.size()));
        }
        if (Clock::now() > runLimit) {
            f.result = "the run did not end";
            return f;
        }
    }
    f.seconds = Milliseconds(Clock::now() - start) / 1000;
    f.processSeconds = (ProcessCpuMs(program.Pid()) - process0) / 1000;
    const LineBytes line1 = PlayerLine(player.Pid());
    f.sent = line1.in - line0.in;
    f.received = line1.out - line0.out;
    f.cpuSeconds = worker.Sample();
    f.wakes = worker.Wakes();
    const auto erases = std::count(log.begin(), log.end(), "LOG: Erasing....");
    f.limit = Limit(f.sent, f.received, job.mode == Mode::Upgrade ? Bursts(image) + 1 : 0,
                    static_cast<double>(erases) * kEraseSeconds);
    f.result = log.empty() ? "no log" : log.back();
    // The backup's last line is "LOG: Finished!(sum)", the upgrade's "Finished!(sum)".
    f.good = f.result.find("Finished!(") != std::string::npos &&
             std::none_of(log.begin(), log.end(), [](const std::string& l) {
                 return l.rfind("ERR", 0) == 0 || l.find("retry") != std::string::npos;
             });
    if (job.mode == Mode::Backup && ReadFile(dir.File("backup.bin")) != flash) {
        f.good = false;
        f.result += "; the backup file differs from the flash";
    }
    return f;
}

// The anchor: only the protocol's bytes, each command in one write as the program sends them,
// the answers read as they come (CountRX waits about a millisecond when none are there).
class MinimalClient {
public:
    MinimalClient(const std::string& link, bool wide) : port_([link](int) { return link; }) {
        port_.SetBaudRate(br115200);
        if (!port_.Connect()) {
            throw std::runtime_error("cannot open " + link + ": " + port_.LastError());
        }
        Reg(0x00, 0x10);
        Reg(0x20, wide ? 6 : 2);
        Reg(0x2A, 0x0B);
    }

    void Backup(std::size_t size, const std::string& file) {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::uint8_t block[kBlock];
        for (std::uint32_t a = 0; a < size; a += kBlock) {
            Address(a);
            Reg(0x25, 0xFF);
            Byte(0xA4);
            Take(block, kBlock);
            std::fwrite(block, 1, kBlock, out);
        }
        std::fclose(out);
    }

    // Burst writes with their echoes checked and the last byte read back; no erase.
    int Upgrade(const std::vector<std::uint8_t>& image) {
        int mismatches = 0;
        std::uint8_t echo[kBlock];
        for (std::uint32_t a = 0; a < image.size(); a += kBlock) {
            const std::uint8_t* data = image.data() + a;
            if (std::all_of(data, data + kBlock, [](std::uint8_t b) { return b == 0xFF; })) {
                continue;
            }
            Address(a - 1);
            Reg(0x25, 0xFF);
            Byte(0x24);
            for (unsigned i = 0; i < kBlock; ++i) Byte(data[i]);
            Take(echo, kBlock);
            mismatches += !std::equal(data, data + kBlock - 1, echo + 1);
            Address(a + kBlock - 1);
            Reg(0x25, 0x00);
            Byte(0xA4);
            std::uint8_t last = 0;
            Take(&last, 1);
            mismatches += last != data[kBlock - 1];
        }
        return mismatches;
    }

private:
    void Reg(std::uint8_t reg, std::uint8_t value) {
        const std::uint8_t tx[2] = {reg, value};
        port_.SendData(tx, 2);
    }
    void Byte(std::uint8_t b) { port_.SendData(&b, 1); }
    void Address(std::uint32_t a) {
        Reg(0x21, static_cast<std::uint8_t>(a));
        Reg(0x22, static_cast<std::uint8_t>(a >> 8));
        Reg(0x23, static_cast<std::uint8_t>(a >> 16));
    }
    void Take(std::uint8_t* into, unsigned count) {
        unsigned got = 0;
        while (got < count) {
            if (port_.CountRX() > 0) {
                got += port_.ReadData(into + got, count - got);
            } else if (!port_.Connected()) {
                throw std::runtime_error("the anchor lost its port");
            }
        }
    }
    TCommPortDriver port_;
};

Figures RunAnchor(const Job& job) {
    WorkDir dir;
    const auto flash = RandomBytes(job.size, 1);
    const auto image = Image(job.size);
    WriteFile(dir.File("flash.bin"), flash);
    // The upgrade's chip starts erased: the anchor does not erase it.
    Process player = StartPlayer(dir, job, job.mode == Mode::Backup);
    Figures f;
    const LineBytes line0 = PlayerLine(player.Pid());
    const auto start = Clock::now();
    int mismatches = 0;
    std::thread client([&] {
        const double before = ThreadCpuSeconds();
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        const long long wakes = usage.ru_nvcsw;
        MinimalClient c(dir.File("player-link"), job.wide);
        if (job.mode == Mode::Backup) {
            c.Backup(job.size, dir.File("backup.bin"));
        } else {
            mismatches = c.Upgrade(image);
        }
        f.cpuSeconds = ThreadCpuSeconds() - before;
        getrusage(RUSAGE_THREAD, &usage);
        f.wakes = usage.ru_nvcsw - wakes;
    });
    client.join();
    f.seconds = Milliseconds(Clock::now() - start) / 1000;
    const LineBytes line1 = PlayerLine(player.Pid());
    f.sent = line1.in - line0.in;
    f.received = line1.out - line0.out;
    f.limit = Limit(f.sent, f.received, job.mode == Mode::Upgrade ? Bursts(image) : 0, 0);
    f.good = job.mode == Mode::Backup ? ReadFile(dir.File("backup.bin")) == flash : mismatches == 0;
    f.result = f.good ? "all bytes as expected" : "answers differ from the data";
    return f;
}

double Percent(double cpu, double seconds) {
    return seconds > 0 ? 100 * cpu / seconds : 0;
}

void PrintRun(const char* who, const Figures& f, std::size_t size) {
    std::printf(
        "    %-8s %7.2f s, limit %7.2f s (%lld sent, %lld received): %.3f over the "
        "limit; its thread's CPU %.2f s = %.2f %% of a core, %.1f wake-ups a block",
        who, f.seconds, f.limit, f.sent, f.received, f.seconds / f.limit, f.cpuSeconds,
        Percent(f.cpuSeconds, f.seconds),
        static_cast<double>(f.wakes) / static_cast<double>(size / kBlock));
    if (f.processSeconds > 0) {
        std::printf(" (the program's whole process %.2f %%)", Percent(f.processSeconds, f.seconds));
    }
    std::printf("%s%s\n", f.good ? "" : "  -- NOT GOOD: ", f.good ? "" : f.result.c_str());
    std::fflush(stdout);
}

std::string Verdict(bool met) {
    return met ? "target met" : "TARGET MISSED";
}

void Summary(const Job& job, const std::vector<Figures>& program,
             const std::vector<Figures>& anchor) {
    std::vector<double> pr, pc, ar, ac, pp;
    const char* what = job.mode == Mode::Backup ? "backup" : "upgrade";
    if (std::none_of(program.begin(), program.end(), [](const Figures& f) { return f.good; })) {
        std::printf("  %s of %zu KB: NO GOOD RUN OF THE PROGRAM, no figures: TARGETS MISSED\n",
                    what, job.size / 1024);
        std::fflush(stdout);
        return;
    }
    for (const Figures& f : program) {
        if (!f.good) {
            continue;  // a failed run's times say nothing; it was printed as NOT GOOD
        }
        pr.push_back(f.seconds / f.limit);
        pc.push_back(Percent(f.cpuSeconds, f.seconds));
        pp.push_back(Percent(f.processSeconds, f.seconds));
    }
    for (const Figures& f : anchor) {
        ar.push_back(f.seconds / f.limit);
        ac.push_back(Percent(f.cpuSeconds, f.seconds));
    }
    const double ratio = Median(pr);
    const double cpu = Median(pc);
    std::printf(
        "  %s of %zu KB, median of %zu: time over the limit %.3f (anchor %.3f, target "
        "<= %.2f): %s\n",
        what, job.size / 1024, pr.size(), ratio, Median(ar), kTargetRatio,
        Verdict(ratio <= kTargetRatio).c_str());
    std::printf(
        "  %s of %zu KB, median of %zu: flash worker thread's CPU %.2f %% of a core "
        "(anchor %.2f %%, target <= %.0f %%): %s; the program's whole process %.2f %%\n",
        what, job.size / 1024, pc.size(), cpu, Median(ac), kTargetCpuPercent,
        Verdict(cpu <= kTargetCpuPercent).c_str(), Median(pp));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    std::vector<std::size_t> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10) * 1024);
    if (sizes.empty()) {
        sizes = {512 * 1024, 2048 * 1024};
    }
    const char* exe = std::getenv("VINDLE_BENCH_PROGRAM");
    const std::string program = exe != nullptr ? exe : VINDLE_EXE;
    try {
        XWatch x;
        std::printf(
            "flash runs at 115200 baud against the paced simulated player: the program "
            "(%s, its own process, windows shown, started by the flash window's button) "
            "and the anchor (a minimal client over the serial class), %d interleaved "
            "round(s)\n",
            program.c_str(), rounds);
        std::fflush(stdout);
        for (const std::size_t size : sizes) {
            const bool big = size > 512 * 1024;
            for (const Mode mode : {Mode::Backup, Mode::Upgrade}) {
                const Job job{mode, size, big ? "Am29LV160DB" : "SST39SF040", big};
                std::printf("%s of %zu KB (%s)\n", mode == Mode::Backup ? "backup" : "upgrade",
                            size / 1024, job.chip);
                std::fflush(stdout);
                std::vector<Figures> ofProgram, ofAnchor;
                for (int round = 0; round < rounds; ++round) {
                    // Each round begins with the other, so that neither always runs first.
                    for (int turn = 0; turn < 2; ++turn) {
                        if ((round + turn) % 2 == 0) {
                            ofProgram.push_back(RunProgram(x, program, job));
                            PrintRun("program", ofProgram.back(), size);
                        } else {
                            ofAnchor.push_back(RunAnchor(job));
                            PrintRun("anchor", ofAnchor.back(), size);
                        }
                    }
                }
                Summary(job, ofProgram, ofAnchor);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "flash_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
