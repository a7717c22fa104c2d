#pragma once
// The serial port: one device opened raw at 8N1 without flow control, used by the
// user-interface thread and, during a flash run, by one worker thread (one at a time).
// All operating-system calls of the program's serial link live behind this class.
//
// Contracts the program relies on:
// - Connect() opens the device chosen by SetPort at the rate of the last SetBaudRate, in
//   exclusive use, DTR and RTS raised. It returns true only when the port is open and its
//   settings read back as set; after false the port is closed and LastError() says why.
// - SendData() writes the bytes in order and returns how many were written. It gives up
//   when no byte could be written for OutputTimeout() ms (500). 0 when the port is closed.
// - ReadData() returns the bytes waiting, at most `max`; after each byte it waits up to
//   InputTimeout() ms for a further one (0: returns as soon as nothing more is waiting).
//   0 when nothing is waiting or the port is closed.
// - CountRX() is the number of bytes waiting. When none are, it first waits up to about a
//   millisecond for one, so that a caller polling it in a loop does not spin a CPU.
// - WaitRX(count, limitMs) waits for received bytes without waking for each one and returns
//   the number waiting; it takes nothing (the bytes stay for ReadData and ReadByte). It
//   returns at once when `count` are waiting (count 0: at once, whatever is waiting). While
//   none are waiting it waits for the first to come, which ends the wait at once. When some
//   are waiting but fewer than `count`, it sleeps once, for the time all but the last of the
//   missing ones take on the wire at BaudRate() (10 bits a byte) less 0.2 ms (not at all
//   when that leaves no time), and returns what is waiting then, which may still be fewer
//   than `count`: a caller takes those and asks again, so that the last bytes end its next
//   wait as they come. It returns after about limitMs ms at the
//   latest, with what is waiting (0 when nothing came); 0 on a closed port, and 0 once the
//   device has gone (noticed at once while nothing is waiting, else when the sleep ends).
// - A device that goes away (unplugged adapter, hung-up line) closes the port: later calls
//   behave as on a closed port. Nothing blocks longer than the time-outs above.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace vindle {

enum TBaudRate { br57600 = 57600, br115200 = 115200 };

enum TPortNumber { pnCOM1 = 1, pnCOM2 = 2, pnCOM3 = 3, pnCOM4 = 4 };

class TCommPortDriver {
public:
    // Maps a port number (1 to 4) to its device path.
    using PortPaths = std::function<std::string(int port)>;

    explicit TCommPortDriver(PortPaths paths);
    ~TCommPortDriver();
    TCommPortDriver(const TCommPortDriver&) = delete;
    TCommPortDriver& operator=(const TCommPortDriver&) = delete;

    // Selects the port for the next Connect; closes the port first when it is open.
    void SetPort(int port);
    int Port() const { return port_; }
    std::string DevicePath() const;

    // The rate of the next Connect; closes the port first when it is open.
    void SetBaudRate(TBaudRate rate);
    TBaudRate BaudRate() const { return rate_; }

    // Whether the chosen device is a pseudo-terminal (the simulated player's link) rather than
    // a serial port that may lead to a real player; asked of the device path, open or not.
    bool IsPseudoTerminal() const;
    // What IsPseudoTerminal asks about the path: IsPseudoTerminalDevice, unless a test lets
    // the simulated player stand for a real port.
    using DeviceCheck = std::function<bool(const std::string& path)>;
    void SetPseudoTerminalCheck(DeviceCheck check) { pseudoTerminal_ = std::move(check); }

    bool Connect();
    void Disconnect();
    bool Connected() const { return fd_.load() >= 0; }
    std::string LastError() const;

    unsigned SendData(const void* data, unsigned count);
    unsigned ReadData(void* buffer, unsigned max);
    int CountRX();
    int WaitRX(unsigned count, unsigned limitMs);
    // One waiting byte; false when none is waiting (after the same short wait as CountRX).
    bool ReadByte(std::uint8_t& byte);
    void FlushBuffers(bool inBuffer, bool outBuffer);
    // Returns once every byte handed to SendData has left the port (at once on a pty, whose
    // bytes are with the other side already); false when the port is closed or failed.
    bool DrainOutput();

    // The component's own timed reading: this class never reads by itself, so pausing only
    // records that the program does all reading.
    void PausePolling() { pollingPaused_ = true; }
    bool PollingPaused() const { return pollingPaused_; }

    void SetInputTimeout(unsigned ms) { inputTimeoutMs_ = ms; }
    unsigned InputTimeout() const { return inputTimeoutMs_; }
    void SetOutputTimeout(unsigned ms) { outputTimeoutMs_ = ms; }
    unsigned OutputTimeout() const { return outputTimeoutMs_; }

    // The program's link state, kept with the port as the program expects.
    std::atomic<int> Tag{-1};

private:
    void CloseLocked();
    void DeviceGone(int fd, const char* what, int error);
    // Waits up to timeoutMs for input; true when a byte is waiting. Closes on a hang-up.
    bool WaitReadable(int fd, int timeoutMs);
    // The bytes waiting on `fd`, -1 when the device has gone (the port is then closed).
    int Waiting(int fd);
    void SetError(std::string text);

    PortPaths paths_;
    DeviceCheck pseudoTerminal_;
    int port_ = pnCOM1;
    TBaudRate rate_ = br115200;
    std::atomic<int> fd_{-1};
    mutable std::mutex mutex_;  // guards opening, closing and lastError_
    std::string lastError_;
    bool exclusiveSet_ = false;  // the open port's exclusive flag is ours to clear
    bool pollingPaused_ = false;
    unsigned inputTimeoutMs_ = 0;
    unsigned outputTimeoutMs_ = 500;
};

}  // namespace vindle
