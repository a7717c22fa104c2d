#include "CommPortDriver.h"
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace vindle {
namespace {

// A pty whose master plays the device's far end.
class PtyPort : public ::testing::Test {
protected:
    // The slave cannot be opened before grantpt and unlockpt have succeeded, so both come before
    // its name is handed out.
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_ = ptsname(master_);
    }
    void TearDown() override {
        // The master is -1 if it could not be opened or if a test has closed it already; TearDown
        // runs in both cases.
        if (master_ >= 0)
            close(master_);
    }
    // The path is copied into the function, which therefore does not depend on the fixture. Other
    // port numbers get an empty path, meaning no device.
    TCommPortDriver::PortPaths Paths() const {
        return [path = slave_](int port) { return port == 1 ? path : std::string(); };
    }
    // Returns what has arrived by the deadline, which may be less than wanted. It may also be
    // more, since a read takes up to 256 bytes, so surplus bytes show up in the caller's
    // comparison.
    std::vector<std::uint8_t> ReadMaster(std::size_t want) const {
        std::vector<std::uint8_t> got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (got.size() < want && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master_, POLLIN, 0};
            // poll also returns a positive count for a hang-up alone, so POLLIN is tested before
            // reading.
            if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                std::uint8_t buf[256];
                const ssize_t n = read(master_, buf, sizeof buf);
                if (n > 0)
                    got.insert(got.end(), buf, buf + n);
            }
        }
        return got;
    }
    void WriteMaster(const std::vector<std::uint8_t>& bytes) const {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int master_ = -1;
    std::string slave_;
};

TEST_F(PtyPort, OpensRawAtTheChosenRate) {
    TCommPortDriver port(Paths());
    port.SetBaudRate(br57600);
    ASSERT_TRUE(port.Connect()) << port.LastError();
    termios tio{};
    ASSERT_EQ(tcgetattr(master_, &tio), 0);  // the master shows the slave's settings
    EXPECT_EQ(cfgetospeed(&tio), B57600);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // No parity, one stop bit and no hardware handshake.
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    // With these flags on, the input side would swallow 0x11 and 0x13 as flow control and turn
    // 0x0D into 0x0A.
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

TEST_F(PtyPort, SendsAndReceivesEveryByteValue) {
    TCommPortDriver port(Paths());
    ASSERT_TRUE(port.Connect()) << port.LastError();
    // The full range includes the control characters that a terminal in its normal mode would act
    // on instead of passing through.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(port.SendData(all.data(), 256), 256u);
    EXPECT_EQ(ReadMaster(256), all);

    WriteMaster(all);
    std::vector<std::uint8_t> got(2048);
    std::size_t n = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (n < 256 && std::chrono::steady_clock::now() < deadline) {
        // One call may return only part of the data, so each appends after the bytes already read
        // and is limited to the room left.
        n += port.ReadData(got.data() + n, static_cast<unsigned>(got.size() - n));
    }
    got.resize(n);
    EXPECT_EQ(got, all);
}

TEST_F(PtyPort, ReadDataStopsAtItsMaximum) {
    TCommPortDriver port(Paths());
    ASSERT_TRUE(port.Connect());
    WriteMaster({1, 2, 3, 4, 5});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The body can be empty because an idle CountRX waits briefly itself. All five bytes must be
    // there first, or the read of three could come up short.
    while (port.CountRX() < 5 && std::chrono::steady_clock::now() < deadline) {
    }
    ASSERT_EQ(port.CountRX(), 5);
    std::uint8_t buf[3];
    EXPECT_EQ(port.ReadData(buf, 3), 3u);
    std::uint8_t b = 0;
    // The fourth byte must still be waiting: what exceeds the maximum stays queued and is not
    // dropped.
    ASSERT_TRUE(port.ReadByte(b));
    EXPECT_EQ(b, 4);
}

TEST_F(PtyPort, IdleCountRxWaitsBrieflyInsteadOfSpinning) {
    TCommPortDriver port(Paths());
    ASSERT_TRUE(port.Connect());
    timespec cpu0{}, cpu1{};
    // This clock counts only the CPU time of this thread, so time spent sleeping shows in the wall
    // time alone.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const auto wall0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) EXPECT_EQ(port.CountRX(), 0);
    const auto wall = std::chrono::steady_clock::now() - wall0;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    const double cpu = (cpu1.tv_sec - cpu0.tv_sec) + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e9;
    const double elapsed = std::chrono::duration<double>(wall).count();
    // 200 idle polls wait about a millisecond each; a busy loop would use all of that time.
    EXPECT_GE(elapsed, 0.15);
    // For 0.2 s of polling, less than 0.1 s of CPU time is allowed.
    EXPECT_LT(cpu, elapsed / 2);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(PtyPort, WaitRxReturnsOnceTheBytesAreThereAndTakesNone) {
    TCommPortDriver port(Paths());
    ASSERT_TRUE(port.Connect());
    WriteMaster({1, 2, 3, 4, 5});
    EXPECT_EQ(port.WaitRX(5, 10000), 5);
    EXPECT_EQ(port.WaitRX(2, 10000), 5) << "more than asked for counts all that wait";
    EXPECT_EQ(port.WaitRX(0, 10000), 5);
    std::uint8_t buf[8] = {};
    ASSERT_EQ(port.ReadData(buf, sizeof buf), 5u);
    EXPECT_EQ(std::vector<std::uint8_t>(buf, buf + 5), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

// The far end sends a byte at a time, far slower than the line rate. A caller that takes what
// each wait returns and asks for the rest gets every byte, in order, and no wait comes back
// empty while the bytes keep coming.
TEST_F(PtyPort, WaitRxAndTakingWhatCameGetsEveryByteThatTrickles) {
    TCommPortDriver port(Paths());
    ASSERT_TRUE(port.Connect());
    std::thread sender([this] {
        for (std::uint8_t b = 1; b <= 20; ++b) {
            WriteMaster({b});
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    std::vector<std::uint8_t> got;
    int emptyWaits = 0;
    while (got.size() < 20 && emptyWaits < 100) {
        const int waiting = port.WaitRX(static_cast<unsigned>(20 - got.size()), 30000);
        emptyWaits += waiting == 0;
        std::uint8_t buf[32] = {};
        const unsigned n = port.ReadData(buf, sizeof buf);
        got.insert(got.end(), buf, buf + n);
    }
    sender.join();
    EXPECT_EQ(emptyWaits, 0);
    std::vector<std::uint8_t> expected;
    for (std::uint8_t b = 1; b <= 20; ++b) expected.push_back(b);
    EXPECT_EQ(got, expected);
}

// With some bytes there and more to come, the wait sleeps for all but the last of the missing
// ones less 0.2 ms (27 missing: 26 byte times of 10 bits at 115200 baud, 2.26 ms, so 2.06 ms)
// and returns what is there.
TEST_F(PtyPort, WaitRxSleepsThroughTheMissingBytesThenReturnsWhatCame) {
    TCommPortDriver port(Paths());
    ASSERT_TRUE(port.Connect());
    WriteMaster({7, 8, 9});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.WaitRX(30, 60000), 3);
    const double elapsed = SecondsSince(start);
    EXPECT_GE(elapsed, 0.00205);
    EXPECT_LT(elapsed, 10.0) << "returned at the limit instead";
    EXPECT_TRUE(port.Connected());
}

TEST_F(PtyPort, WaitRxGivesUpAtItsLimitWhenNothingComes) {
    TCommPortDriver port(Paths());
    ASSERT_TRUE(port.Connect());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.WaitRX(1, 60), 0);
    EXPECT_GE(SecondsSince(start), 0.06);
    EXPECT_TRUE(port.Connected());
}

// A hang-up ends the wait long before its limit.
TEST_F(PtyPort, WaitRxEndsWhenTheDeviceGoes) {
    TCommPortDriver port(Paths());
    ASSERT_TRUE(port.Connect());
    std::thread unplug([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        close(master_);
        master_ = -1;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.WaitRX(10, 60000), 0);
    unplug.join();
    EXPECT_LT(SecondsSince(start), 10.0);
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(port.LastError().empty());
}

TEST(CommPortDriver, WaitRxOnAClosedPortIsZeroAtOnce) {
    TCommPortDriver port([](int) { return std::string("/dev/vindle-no-such-port"); });
    EXPECT_FALSE(port.Connect());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.WaitRX(1, 60000), 0);
    EXPECT_LT(SecondsSince(start), 10.0);
}

TEST_F(PtyPort, SecondOpenOfTheSameDeviceIsRefused) {
    TCommPortDriver first(Paths());
    TCommPortDriver second(Paths());
    ASSERT_TRUE(first.Connect());
    EXPECT_FALSE(second.Connect());
    EXPECT_FALSE(second.Connected());
    EXPECT_FALSE(second.LastError().empty());
    // The refused driver must be able to connect later, once the first has given up its hold on
    // the device.
    first.Disconnect();
    EXPECT_TRUE(second.Connect()) << second.LastError();
}

// Another program holds the port exclusively (and locked). A failed open must leave its
// exclusive flag set: clearing it would let a third program in. Root's open gets past the
// flag, so the failure comes from the lock, after the device was opened.
TEST_F(PtyPort, FailedOpenLeavesTheHoldersExclusiveUse) {
    const int holder = open(slave_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // The lock belongs to this open of the device, so it also conflicts with a second open made in
    // the same process.
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);

    TCommPortDriver port(Paths());
    EXPECT_FALSE(port.Connect());
    int exclusive = 0;
    // The flag belongs to the terminal, not to a descriptor, so the holder sees a change made
    // through another open.
    ASSERT_EQ(ioctl(holder, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    close(holder);
}

// A port that was already exclusive when it was opened keeps the flag after our close.
TEST_F(PtyPort, CloseKeepsAnExclusiveFlagItDidNotSet) {
    // No lock is taken here, so the exclusive flag is the only thing that can keep the driver out.
    const int holder = open(slave_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);
    TCommPortDriver port(Paths());
    if (!port.Connect()) {
        // GTEST_SKIP returns from the test, so the holder has to be closed before it.
        close(holder);
        GTEST_SKIP() << "only root opens an exclusive port: " << port.LastError();
    }
    port.Disconnect();
    int exclusive = 0;
    ASSERT_EQ(ioctl(holder, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    close(holder);
}

TEST_F(PtyPort, ReopenRightAfterSendingLosesNothing) {
    TCommPortDriver port(Paths());
    ASSERT_TRUE(port.Connect());
    const std::uint8_t pair[] = {0x02, 0x00};
    port.SendData(pair, 2);
    // Nothing has read the master yet, so the first two bytes are still in the kernel while the
    // port is closed and reopened at another rate. Flushing the queues at either step would lose
    // them.
    port.Disconnect();
    port.SetBaudRate(br115200);
    ASSERT_TRUE(port.Connect());
    const std::uint8_t more[] = {0x00, 0x13};
    port.SendData(more, 2);
    EXPECT_EQ(ReadMaster(4), (std::vector<std::uint8_t>{0x02, 0x00, 0x00, 0x13}));
}

TEST_F(PtyPort, UnpluggedDeviceClosesThePortCleanly) {
    TCommPortDriver port(Paths());
    ASSERT_TRUE(port.Connect());
    // Closing the master hangs up the slave, which looks to the driver like a device that was
    // pulled out.
    close(master_);
    // Keeps TearDown from closing the same descriptor number twice.
    master_ = -1;
    std::uint8_t buf[16];
    EXPECT_EQ(port.ReadData(buf, sizeof buf), 0u);
    EXPECT_EQ(port.CountRX(), 0);
    // The driver has closed the port by itself, without a call to Disconnect; later transfers
    // return 0 or false, and the reason stays in LastError.
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(port.SendData(buf, 4), 0u);
    std::uint8_t b;
    EXPECT_FALSE(port.ReadByte(b));
    EXPECT_FALSE(port.LastError().empty());
}

TEST(CommPortDriver, MissingOrUnsuitableDevicesFailWithAReason) {
    // /dev/null does open, so it checks that the driver also tests whether the device is a
    // terminal.
    const std::pair<const char*, const char*> devices[] = {
        {"/dev/vindle-no-such-port", "No such file"},
        {"/dev/null", "not a serial device"},
        {"", "no device"},
    };
    for (const auto& [path, reason] : devices) {
        TCommPortDriver port([p = std::string(path)](int) { return p; });
        EXPECT_FALSE(port.Connect()) << path;
        EXPECT_FALSE(port.Connected());
        // Only a part of the message is compared, which leaves the rest of its wording free.
        EXPECT_NE(port.LastError().find(reason), std::string::npos) << port.LastError();
        std::uint8_t b[2] = {1, 2};
        EXPECT_EQ(port.SendData(b, 2), 0u);
        EXPECT_EQ(port.ReadData(b, 2), 0u);
    }
}

// Only a pseudo-terminal counts as one (the simulated player's link), whatever the path
// that leads to it; everything else may be a real port.
TEST_F(PtyPort, APseudoTerminalIsToldFromEverythingElse) {
    char dir[] = "/tmp/vindle-pty-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/com1";
    const std::string plain = std::string(dir) + "/plain";
    ASSERT_EQ(symlink(slave_.c_str(), link.c_str()), 0);
    const int fd = open(plain.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::pair<std::string, bool> cases[] = {
        {slave_, true},
        {link, true},
        {"/dev/null", false},
        {"/dev/ptmx", false},
        {plain, false},
        {dir, false},
        {std::string(dir) + "/missing", false},
        {"", false},
    };
    for (const auto& [path, pty] : cases) {
        EXPECT_EQ(IsPseudoTerminalDevice(path), pty) << path;
    }
    TCommPortDriver port([&](int number) { return number == 1 ? link : plain; });
    EXPECT_TRUE(port.IsPseudoTerminal()) << "COM 1, closed";
    ASSERT_TRUE(port.Connect());
    EXPECT_TRUE(port.IsPseudoTerminal()) << "COM 1, open";
    port.SetPort(2);
    EXPECT_FALSE(port.IsPseudoTerminal());
    unlink(link.c_str());
    unlink(plain.c_str());
    rmdir(dir);
}

}  // namespace
}  // namespace vindle
