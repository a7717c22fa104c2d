// The vindle-player program as a user runs it for the demo: what it prints, and the restart a
// user triggers with SIGUSR1, seen on the wire by a two-stage loader in its flash.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ToolPort.h"

extern char** environ;

namespace vindle::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine; only a failing test waits it out.
constexpr std::chrono::milliseconds kPatience{30000};

class PlayerProgram {
public:
    explicit PlayerProgram(const std::vector<std::string>& arguments) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe2";
            return;
        }
        std::vector<std::string> words{VINDLE_PLAYER};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (posix_spawn(&pid_, VINDLE_PLAYER, &actions, nullptr, argv.data(), environ) != 0) {
            ADD_FAILURE() << "cannot start " << VINDLE_PLAYER;
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
    }
    ~PlayerProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (out_ >= 0) {
            close(out_);
        }
    }
    PlayerProgram(const PlayerProgram&) = delete;
    PlayerProgram& operator=(const PlayerProgram&) = delete;

    pid_t Pid() const { return pid_; }
    void Signal(int number) const { kill(pid_, number); }

    // The next line it prints, without its line feed; empty when none came.
    std::string Line() {
        const auto deadline = Clock::now() + kPatience;
        for (;;) {
            if (const auto end = pending_.find('\n'); end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            if (Clock::now() >= deadline) {
                return {};
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) {
                continue;
            }
            char buffer[256];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n == 0) {
                return {};
            }
            if (n > 0) {
                pending_.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

// A stand-in for the two-stage loader, as 8051 code from flash address 0: the loader's
// signature, then wait until link register 0x00 reads 0x13, send "OK7264", and echo every
// monitor byte plus one.
const Bytes kGreetingLoader = {
    0x02, 0x00, 0x10,  // LJMP 0x0010
    'V',  'I',  'N',  'D',  'L',  'E',  ' ',  'L',  'O',  'A',
    'D',  'E',  'R',  0xE5, 0xDB, 0xB4, 0x13, 0xFB,       // wait for 0x13
    0x75, 0xDA, 'O',  0x75, 0xDA, 'K',  0x75, 0xDA, '7',  // the greeting
    0x75, 0xDA, '2',  0x75, 0xDA, '6',  0x75, 0xDA, '4',  0x30,
    0xD8, 0xFD, 0xE5, 0xD9, 0x04, 0xF5, 0xDA, 0x80, 0xF6,  // echo + 1
};
const Bytes kLinkReset = {0x02, 0x00, 0x00, 0x13, 0x01, 0x00};
const Bytes kGreeting = {'O', 'K', '7', '2', '6', '4'};

class PlayerProgramLoader : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/vindle-player-program-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        flashFile_ = dir_ + "/flash.bin";
        FILE* file = std::fopen(flashFile_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(kGreetingLoader.data(), 1, kGreetingLoader.size(), file);
        std::fclose(file);
        player_ = std::make_unique<PlayerProgram>(
            std::vector<std::string>{"--chip", "SST39SF010A", "--flash", flashFile_});
        port_ = std::make_unique<ToolPort>(player_->Line());
        port_->Write({0x00, 0x13, 0x01, 0x00});  // the tool's start: reply mode, the monitor
        ASSERT_EQ(LinkMode(), Bytes{0x13});
    }
    void TearDown() override {
        port_.reset();
        player_.reset();
        std::remove(flashFile_.c_str());
        rmdir(dir_.c_str());
    }
    // The user's restart, done once the player says so below its other lines.
    void Restart() {
        player_->Signal(SIGUSR1);
        std::string line;
        do {
            line = player_->Line();
        } while (!line.empty() && line != "vindle-player: restarted");
        EXPECT_EQ(line, "vindle-player: restarted");
    }
    // Link register 0x00 as the link block answers it.
    Bytes LinkMode() {
        port_->Write({0x80});
        return port_->Read(1, kPatience);
    }

    std::string dir_;
    std::string flashFile_;
    std::unique_ptr<PlayerProgram> player_;
    std::unique_ptr<ToolPort> port_;
};

TEST(PlayerProgram, SaysHowToRestartIt) {
    PlayerProgram player({});
    EXPECT_EQ(player.Line().substr(0, 5), "/dev/");
    EXPECT_EQ(player.Line(), "vindle-player: restart the player (a power cycle) with: kill -USR1 " +
                                 std::to_string(player.Pid()));
    EXPECT_EQ(player.Line(),
              "vindle-player: in the two-stage upgrade restart it first, then press OK");
}

// Restart, then OK: the link reset that follows OK sets reply mode, and the loader greets.
TEST_F(PlayerProgramLoader, RestartThenTheLinkResetOfOkBringsTheGreeting) {
    Restart();
    EXPECT_EQ(LinkMode(), Bytes{0x00}) << "a power cycle clears the link registers";
    port_->Write(kLinkReset);
    EXPECT_EQ(port_->Read(6, kPatience), kGreeting);
    EXPECT_EQ(LinkMode(), Bytes{0x13});
}

// OK, then restart: the link reset came before the restart cleared reply mode, so the loader
// still waits for it; only a further reset brings the greeting.
TEST_F(PlayerProgramLoader, ResetBeforeTheRestartLeavesTheLoaderWaiting) {
    port_->Write(kLinkReset);
    EXPECT_EQ(LinkMode(), Bytes{0x13}) << "the monitor had the reset";
    Restart();
    EXPECT_EQ(LinkMode(), Bytes{0x00}) << "no greeting came before the answer";
    port_->Write({0x00, 0x13});
    EXPECT_EQ(port_->Read(6, kPatience), kGreeting);
}

}  // namespace
}  // namespace vindle::sim
