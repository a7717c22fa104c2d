#include "Player.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "Chip.h"
#include "FlashChip.h"
#include "LineFaults.h"

namespace vindle::sim {

namespace {

using Clock = std::chrono::steady_clock;

// While the tool has the slave closed the master reports a hang-up at once on every poll, so
// the thread looks again after this long instead.
constexpr std::chrono::milliseconds kHangUpRecheck{2};
constexpr std::chrono::milliseconds kIdleWait{50};
// Flood messages more overdue than this follow a pause, not a late wake-up: they are not caught up.
constexpr std::chrono::milliseconds kFloodCatchUp{100};

struct Speed {
    speed_t code;
    unsigned baud;
};
// termios reports a rate as a code, not as a number of bits per second, so SampleBaud translates
// through this table. A rate that is not listed comes out as 0, which the rate check treats as
// unknown and lets pass.
constexpr Speed kSpeeds[] = {
    {B1200, 1200},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},
    {B19200, 19200},   {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
    {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

[[noreturn]] void ThrowErrno(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// At 115200 baud this gives 86805 ns per byte. A rate of 0 is taken as 1 so that the division
// stays defined.
Clock::duration ByteTime(unsigned baud) {
    // 10 bits per byte: start, 8 data, stop.
    return std::chrono::nanoseconds(10'000'000'000LL / std::max(baud, 1u));
}

// Half-rate sampling of a byte: what a UART at the wrong rate makes of it.
std::uint8_t Garble(std::uint8_t byte) {
    // For example 0x55 shifts to 0x2A, gains the top bit as 0xAA and leaves as 0x8E. The result
    // depends on the byte alone, so a test can predict it.
    return static_cast<std::uint8_t>((byte >> 1) | 0x80) ^ 0x24;
}

}  // namespace

// Everything the worker thread and the public methods share. Member order matters: options must
// exist before flash is built from it, flash before chip receives its pointer, and start before
// scriptDue copies it.
struct Player::Impl {
    struct TimedByte {
        std::uint8_t byte;
        unsigned baud;
        Clock::time_point due;
        // The rate sampled before this read when it differs: the pty hands bytes over only
        // after the PC may already have reopened its port at a new rate, so the bytes of the
        // first read after a change may have been sent at either rate (0: no other rate).
        unsigned earlierBaud = 0;
    };

    PlayerOptions options;
    Clock::time_point start = Clock::now();
    int master = -1;
    int wake = -1;
    std::string slavePath;
    bool linkMade = false;

    // Guards the members below, and master once the thread runs. The condition variable is
    // notified once per pass of Run, for the waiting methods.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool stop = false;
    std::thread thread;

    std::unique_ptr<FlashChip> flash;  // none: the erased stand-in
    Chip chip;
    std::vector<LinkCommand> commands;
    std::vector<std::uint8_t> wire;
    // Bytes the pty accepted, as they were after faults and garbling; bytes lost to a hang-up are
    // not in here.
    std::vector<std::uint8_t> sent;
    std::size_t malformed = 0;

    std::deque<TimedByte> input;
    std::deque<TimedByte> output;
    // Due time of the last byte queued under pacing; the next one is placed after it, so a burst
    // is spread out instead of coming due at once.
    Clock::time_point lastInputDue{};
    unsigned lastSampledBaud = 0;
    Clock::time_point lastOutputDue{};
    // Set when the pty took less than was offered. Until poll reports room again, output deadlines
    // are ignored, as they would only make the thread spin.
    bool writeBlocked = false;
    bool hungUp = false;
    bool unplugged = false;

    bool pacing = false;
    bool rateCheck = false;
    bool silent = false;
    bool flood = false;
    Clock::duration outputDelay{};
    LineFaults incomingFaults;
    LineFaults outgoingFaults;

    std::size_t scriptNext = 0;
    // The time the previous script line was due, not when it was really queued, so late wake-ups
    // do not add up.
    Clock::time_point scriptDue = start;
    FloodSource floodSource;
    Clock::time_point floodDue{};

    explicit Impl(PlayerOptions o)
        : options(std::move(o)),
          flash(MakeFlash(options)),
          chip(flash.get()),
          pacing(options.pacing),
          flood(options.flood) {
        options.flash = {};  // the chip holds the content now
    }
    static std::unique_ptr<FlashChip> MakeFlash(const PlayerOptions& options);
    FlashChip& Flash();
    ~Impl();

    void Open();
    void Run();
    void Wake() const;
    unsigned SampleBaud() const;
    double Seconds(Clock::time_point t) const {
        return std::chrono::duration<double>(t - start).count();
    }

    void ReadInput(Clock::time_point now);
    void ProcessInput(Clock::time_point now);
    void ProducePrint(Clock::time_point now);
    void Emit(std::vector<std::uint8_t> bytes, Clock::time_point now);
    void WriteOutput(Clock::time_point now);
    Clock::time_point NextEvent(Clock::time_point now) const;
    void QueueBanner() {
        if (options.banner) {
            chip.Print().QueueText(kBootBanner);
        }
    }
};

// Throws on failure before any thread exists; the destructor of Impl then releases what was
// already opened.
void Player::Impl::Open() {
    // Non-blocking is essential: ReadInput reads until nothing is left while holding the mutex,
    // and a blocking read there would stall every public method.
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0) {
        ThrowErrno("posix_openpt");
    }
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        ThrowErrno("grantpt/unlockpt");
    }
    char name[PATH_MAX];
    if (ptsname_r(master, name, sizeof name) != 0) {
        ThrowErrno("ptsname_r");
    }
    slavePath = name;
    wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) {
        ThrowErrno("eventfd");
    }
    if (!options.linkPath.empty()) {
        struct stat st {};
        // lstat looks at the link itself, so a link left behind is replaced even when its target
        // is gone. A regular file at that path is kept, and symlink then fails with an error.
        if (lstat(options.linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            unlink(options.linkPath.c_str());
        }
        if (symlink(slavePath.c_str(), options.linkPath.c_str()) != 0) {
            ThrowErrno("symlink");
        }
        linkMade = true;
    }
}

// Runs after the thread has been joined, or when it never started. Unplug leaves master at -1, so
// the descriptor is not closed twice, and linkMade keeps a path this object did not create from
// being removed.
Player::Impl::~Impl() {
    if (master >= 0) {
        close(master);
    }
    if (wake >= 0) {
        close(wake);
    }
    if (linkMade) {
        unlink(options.linkPath.c_str());
    }
}

void Player::Impl::Wake() const {
    const std::uint64_t one = 1;
    // The result can be ignored: if the counter is too full to take another count, the descriptor
    // is already readable and poll returns anyway.
    [[maybe_unused]] ssize_t n = write(wake, &one, sizeof one);
}

// Returns 0 after an unplug, when the settings cannot be read, or for a rate outside the table.
unsigned Player::Impl::SampleBaud() const {
    // The master shows the slave's settings: the rate the tool set. Only ever read them.
    termios t{};
    if (master < 0 || tcgetattr(master, &t) != 0) {
        return 0;
    }
    const speed_t code = cfgetospeed(&t);
    for (const Speed& s : kSpeeds) {
        if (s.code == code) {
            return s.baud;
        }
    }
    return 0;
}

void Player::Impl::ReadInput(Clock::time_point now) {
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno == EIO) {
                hungUp = true;  // the tool has the slave closed: not an error
            }
            return;
        }
        const unsigned baud = SampleBaud();
        // If the last sample was 115200 and this one is 9600, the bytes of this read carry 9600
        // with 115200 as the earlier rate. The next read at 9600 carries no earlier rate.
        const unsigned earlierBaud =
            lastSampledBaud != 0 && lastSampledBaud != baud ? lastSampledBaud : 0;
        lastSampledBaud = baud;
        std::vector<std::uint8_t> bytes(buffer, buffer + n);
        // Logged before the faults are applied, so the wire log shows what the PC sent even when a
        // byte is dropped or changed on its way to the chip.
        wire.insert(wire.end(), bytes.begin(), bytes.end());
        incomingFaults.Apply(bytes);
        const Clock::duration byteTime = ByteTime(chip.Link().UartBaud());
        for (std::uint8_t b : bytes) {
            Clock::time_point due = now;
            if (pacing) {
                // Three bytes read together at 115200 baud on an idle line come due about 87, 174
                // and 260 microseconds from now.
                due = std::max(now, lastInputDue) + byteTime;
                lastInputDue = due;
            }
            input.push_back({b, baud, due, earlierBaud});
        }
    }
}

// Handles the bytes that are due, in order, and gathers log entries and replies in one ChipOutput
// for the whole pass.
void Player::Impl::ProcessInput(Clock::time_point now) {
    ChipOutput out;
    out.time = Seconds(now);
    std::vector<std::uint8_t> garbled;
    unsigned garbledBaud = 0;
    // Writes one log entry for a run of garbled bytes sent at the same rate, instead of one per
    // byte. The clear after the move puts the vector back into a known empty state for the next
    // run.
    auto flushGarbled = [&] {
        if (!garbled.empty()) {
            out.baud = garbledBaud;
            out.Log(LinkCommand::Kind::Garbled, std::move(garbled),
                    "garbled: PC at " + std::to_string(garbledBaud) + ", UART at " +
                        std::to_string(chip.Link().UartBaud()));
            garbled.clear();
        }
    };
    while (!input.empty() && input.front().due <= now) {
        const TimedByte b = input.front();
        input.pop_front();
        // Read again for each byte, because the byte before it may have been a command that
        // changed the UART rate.
        const unsigned uart = chip.Link().UartBaud();
        // A byte is garbled only if its rate is known and neither that rate nor the earlier one
        // matches the UART. Garbled bytes are logged but do not reach the chip.
        if (rateCheck && b.baud != 0 && b.baud != uart && b.earlierBaud != uart) {
            if (!garbled.empty() && garbledBaud != b.baud) {
                flushGarbled();
            }
            garbledBaud = b.baud;
            garbled.push_back(b.byte);
            continue;
        }
        // Closes the garbled run before the chip logs anything for this byte, which keeps the log
        // in order of arrival.
        flushGarbled();
        out.baud = b.baud;
        chip.Receive(std::span(&b.byte, 1), out);
    }
    flushGarbled();
    // A loader with work left gets its next slice even when nothing arrived.
    if (chip.Loader().Busy()) {
        chip.RunLoader(out);
    }
    for (const LinkCommand& c : out.commands) {
        malformed += c.kind == LinkCommand::Kind::MonitorMalformed;
    }
    commands.insert(commands.end(), std::make_move_iterator(out.commands.begin()),
                    std::make_move_iterator(out.commands.end()));
    // Silence only discards the reply: the chip has still carried out the commands, and they are
    // in the log.
    if (!silent) {
        Emit(std::move(out.reply), now);
    }
}

void Player::Impl::ProducePrint(Clock::time_point now) {
    while (scriptNext < options.script.size() &&
           now >= scriptDue + options.script[scriptNext].delay) {
        // Advances from the planned time. With delays of 100 and 50 ms the lines are due at 100
        // and 150 ms after the start, even if the first was noticed late.
        scriptDue += options.script[scriptNext].delay;
        chip.Print().QueueText(options.script[scriptNext].text);
        ++scriptNext;
    }
    // Flood messages come at the line rate whether pacing is on or not. They keep to a schedule
    // of their own, so a late wake-up sends what is due at once instead of losing the time;
    // after a pause (output stopped, flood off) the schedule begins again from now.
    if (flood && chip.PrintAllowed() && !silent) {
        if (now - floodDue > kFloodCatchUp) {
            floodDue = now;
        }
        while (now >= floodDue) {
            const std::string text = floodSource.Next();
            chip.Print().QueueText(text);
            // The two extra bytes stand for a frame's header and length. At 115200 baud a text of
            // 100 characters moves the schedule on by 102 byte times, about 8.9 ms.
            floodDue += ByteTime(chip.Link().UartBaud()) * static_cast<int>(text.size() + 2);
        }
    }
    // Taken even when silent, so frames released during silence are discarded instead of coming
    // out in a burst afterwards.
    std::vector<std::uint8_t> frames = chip.TakePrintOutput();
    if (!silent) {
        Emit(std::move(frames), now);
    }
}

// Puts bytes on the output queue; WriteOutput sends them once due. Faults come first, so a dropped
// byte takes up no line time, and the PC's rate is sampled once for the whole batch.
void Player::Impl::Emit(std::vector<std::uint8_t> bytes, Clock::time_point now) {
    if (bytes.empty() || unplugged) {
        return;
    }
    outgoingFaults.Apply(bytes);
    const unsigned pcBaud = SampleBaud();
    const bool garble = rateCheck && pcBaud != 0 && pcBaud != chip.Link().UartBaud();
    const Clock::duration byteTime = ByteTime(chip.Link().UartBaud());
    for (std::uint8_t b : bytes) {
        // Never earlier than the byte before it, even if the delay was just reduced. WriteOutput
        // stops at the first byte that is not due, so the queue must stay sorted by time.
        Clock::time_point due = std::max(now + outputDelay, lastOutputDue);
        if (pacing) {
            due += byteTime;
        }
        lastOutputDue = due;
        output.push_back({garble ? Garble(b) : b, pcBaud, due});
    }
}

void Player::Impl::WriteOutput(Clock::time_point now) {
    if (hungUp && master >= 0) {
        // The tool may have opened the port again since the hang-up was seen (its bytes and
        // the hang-up can arrive in one wake-up): look again before anything is dropped.
        pollfd check{master, POLLOUT, 0};
        poll(&check, 1, 0);
        hungUp = (check.revents & POLLHUP) != 0;
    }
    if (hungUp) {
        // Nobody listens on a closed port: what the player sends meanwhile is lost.
        while (!output.empty() && output.front().due <= now) {
            output.pop_front();
        }
        return;
    }
    std::vector<std::uint8_t> ready;
    for (const TimedByte& b : output) {
        if (b.due > now) {
            // The queue is in due order, so nothing behind this byte can be due either.
            break;
        }
        ready.push_back(b.byte);
    }
    if (ready.empty()) {
        return;
    }
    const ssize_t n = write(master, ready.data(), ready.size());
    if (n < 0) {
        // A full pty is not a failure: the bytes stay queued for the next try. After EIO they also
        // stay, until a later pass finds the port open or drops them as they come due.
        writeBlocked = errno == EAGAIN;
        hungUp = errno == EIO;
        return;
    }
    writeBlocked = static_cast<std::size_t>(n) < ready.size();
    // After a short write only the accepted part is logged and removed; the rest stays at the
    // front, so no byte is lost or sent twice.
    sent.insert(sent.end(), ready.begin(), ready.begin() + n);
    output.erase(output.begin(), output.begin() + n);
}

// The earliest moment at which Run has something to do, at most kIdleWait away. It may lie in the
// past, which Run turns into a zero wait.
Clock::time_point Player::Impl::NextEvent(Clock::time_point now) const {
    Clock::time_point next = now + kIdleWait;
    if (!input.empty()) {
        next = std::min(next, input.front().due);
    }
    if (!output.empty() && !writeBlocked) {
        next = std::min(next, output.front().due);
    }
    if (scriptNext < options.script.size()) {
        next = std::min(next, scriptDue + options.script[scriptNext].delay);
    }
    if (flood && chip.PrintAllowed()) {
        next = std::min(next, floodDue);
    }
    if (hungUp) {
        next = std::min(next, now + kHangUpRecheck);
    }
    if (chip.Loader().Busy()) {
        // A busy loader gets its next slice without sleeping; poll still runs with no wait, so
        // input is picked up between slices.
        next = now;
    }
    return next;
}

void Player::Impl::Run() {
    std::unique_lock lock(mutex);
    while (!stop) {
        Clock::time_point now = Clock::now();
        ProcessInput(now);
        ProducePrint(now);
        WriteOutput(now);
        changed.notify_all();

        // To the nanosecond: a paced byte is due every 87 microseconds at 115200 baud, and a
        // wait rounded up to whole milliseconds would send them in bursts, late.
        const auto wait = std::clamp<Clock::duration>(NextEvent(now) - now, Clock::duration::zero(),
                                                      std::chrono::seconds(1));
        const auto wholeSeconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        const timespec timeout{
            static_cast<time_t>(wholeSeconds.count()),
            static_cast<long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(wait - wholeSeconds).count())};
        pollfd fds[2] = {{wake, POLLIN, 0}, {-1, 0, 0}};
        if (!unplugged && !hungUp) {
            fds[1] = {master, static_cast<short>(POLLIN | (writeBlocked ? POLLOUT : 0)), 0};
        }
        lock.unlock();
        ppoll(fds, 2, &timeout, nullptr);
        lock.lock();

        std::uint64_t count;
        while (read(wake, &count, sizeof count) > 0) {
        }
        if (unplugged) {
            continue;
        }
        if (hungUp) {
            pollfd check{master, POLLIN, 0};
            poll(&check, 1, 0);
            fds[1] = check;
        }
        hungUp = (fds[1].revents & POLLHUP) != 0;
        if (fds[1].revents & POLLOUT) {
            writeBlocked = false;
        }
        // What the tool wrote just before it closed the slave is still queued: read it first.
        if (fds[1].revents & POLLIN) {
            ReadInput(Clock::now());
        }
    }
}

Player::Player(PlayerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
    // The pty and the banner are set up before the thread starts, so neither step needs the lock.
    impl_->Open();
    impl_->QueueBanner();
    impl_->thread = std::thread([this] { impl_->Run(); });
}

Player::~Player() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stop = true;
    }
    // Signalled and joined without the lock, because the thread needs the mutex to leave its loop;
    // holding it here would deadlock.
    impl_->Wake();
    impl_->thread.join();
}

const std::string& Player::SlavePath() const {
    // Needs no lock: the path is set before the thread starts and does not change afterwards.
    return impl_->slavePath;
}

std::uint8_t Player::Register(std::uint8_t reg) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->chip.Link().Register(reg);
}

unsigned Player::UartBaud() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->chip.Link().UartBaud();
}

std::vector<LinkCommand> Player::Commands() const {
    std::lock_guard lock(impl_->mutex);
    // A copy, because the thread may append to the log as soon as the lock is released. The other
    // log accessors do the same.
    return impl_->commands;
}

std::vector<std::uint8_t> Player::WireBytes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->wire;
}

std::vector<std::uint8_t> Player::SentBytes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->sent;
}

void Player::ClearLogs() {
    std::lock_guard lock(impl_->mutex);
    impl_->commands.clear();
    impl_->wire.clear();
    impl_->sent.clear();
    impl_->malformed = 0;
}

std::size_t Player::MalformedCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->malformed;
}

bool Player::WaitForWireBytes(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(impl_->mutex);
    // Bytes count once read from the pty. With pacing on, the chip may not have handled them yet.
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->wire.size() >= count; });
}

bool Player::WaitUntil(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout) const {
    // The condition may call the accessors, which lock: evaluate it unlocked.
    const auto deadline = Clock::now() + timeout;
    // The condition is tested before the deadline, so it is evaluated at least once even with a
    // timeout of zero.
    for (;;) {
        if (condition()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::unique_lock lock(impl_->mutex);
        impl_->changed.wait_for(lock, std::chrono::milliseconds(2));
    }
}

std::uint32_t Player::Peek(std::uint8_t accessType, std::uint32_t address) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->chip.Memory().Peek(accessType, address);
}

void Player::Poke(std::uint8_t accessType, std::uint32_t address, std::uint32_t value) {
    std::lock_guard lock(impl_->mutex);
    impl_->chip.Memory().Poke(accessType, address, value);
}

void Player::PrintText(std::string_view text) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->chip.Print().QueueText(text);
    }
    // Without the wake-up the text could wait up to kIdleWait before the thread looks at the print
    // queue.
    impl_->Wake();
}

void Player::PrintBytes(std::span<const std::uint8_t> bytes) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->chip.Print().QueueBytes(bytes);
    }
    impl_->Wake();
}

void Player::SendRaw(std::span<const std::uint8_t> bytes) {
    {
        std::lock_guard lock(impl_->mutex);
        // Skips the print queue and the silent switch, but faults, garbling, delay and pacing
        // still apply.
        impl_->Emit({bytes.begin(), bytes.end()}, Clock::now());
    }
    impl_->Wake();
}

void Player::SetFlood(bool on) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->flood = on;
    }
    impl_->Wake();
}

bool Player::OutputStopped() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->chip.Firmware().OutputStopped();
}

void Player::Restart() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->chip.Restart();
        impl_->output.clear();  // what was still in the UART is lost with the power
        // Otherwise the banner would wait behind the due time of bytes that no longer exist. Input
        // already received stays queued for the restarted chip, and the logs are kept.
        impl_->lastOutputDue = {};
        impl_->QueueBanner();
    }
    impl_->Wake();
}

void Player::SetPacing(bool on) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->pacing = on;
        if (!on) {
            const auto now = Clock::now();
            for (auto* queue : {&impl_->input, &impl_->output}) {
                for (auto& b : *queue) {
                    // Releases everything still waiting, in unchanged order. This also cuts short
                    // a delay set by DelayOutgoing for bytes already queued.
                    b.due = std::min(b.due, now);
                }
            }
            // Emit respects lastOutputDue even without pacing, so an old value would hold back new
            // bytes: 1000 paced bytes at 115200 baud reach about 87 ms ahead.
            impl_->lastInputDue = impl_->lastOutputDue = {};
        }
    }
    impl_->Wake();
}

void Player::SetRateCheck(bool on) {
    std::lock_guard lock(impl_->mutex);
    impl_->rateCheck = on;
}

void Player::DropIncoming(std::size_t byteIndex) {
    std::lock_guard lock(impl_->mutex);
    impl_->incomingFaults.Drop(byteIndex);
}

void Player::CorruptIncoming(std::size_t byteIndex, std::uint8_t xorMask) {
    std::lock_guard lock(impl_->mutex);
    impl_->incomingFaults.Corrupt(byteIndex, xorMask);
}

void Player::DropOutgoing(std::size_t byteIndex) {
    std::lock_guard lock(impl_->mutex);
    // Faults act when bytes are queued, so those already waiting are not affected, and the sent
    // log shows the stream after the fault.
    impl_->outgoingFaults.Drop(byteIndex);
}

void Player::CorruptOutgoing(std::size_t byteIndex, std::uint8_t xorMask) {
    std::lock_guard lock(impl_->mutex);
    impl_->outgoingFaults.Corrupt(byteIndex, xorMask);
}

void Player::DelayOutgoing(std::chrono::milliseconds delay) {
    std::lock_guard lock(impl_->mutex);
    impl_->outputDelay = delay;
}

void Player::SetSilent(bool on) {
    std::lock_guard lock(impl_->mutex);
    impl_->silent = on;
}

void Player::Unplug() {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->unplugged) {
            return;
        }
        impl_->unplugged = true;
        // With the queue emptied and Emit refusing new bytes, WriteOutput has nothing to write to
        // the closed descriptor. Input received earlier is still processed.
        impl_->output.clear();
        close(impl_->master);
        impl_->master = -1;
    }
    impl_->Wake();
}

}  // namespace vindle::sim

namespace vindle::sim {

// Runs while Impl is being constructed, before a descriptor is open, so a bad option throws with
// nothing to undo. Content without a chip name is refused instead of being silently ignored.
std::unique_ptr<FlashChip> Player::Impl::MakeFlash(const PlayerOptions& options) {
    if (options.chip.empty()) {
        if (!options.flash.empty()) {
            throw std::invalid_argument("flash content needs a chip personality");
        }
        return nullptr;
    }
    const FlashPersonality* personality = FindFlashPersonality(options.chip);
    if (personality == nullptr) {
        throw std::invalid_argument("unknown flash chip " + options.chip);
    }
    return std::make_unique<FlashChip>(*personality, options.flash);
}

// For the operations that need a real array; the read-only accessors test the pointer themselves
// and return empty results. The caller must hold the mutex.
FlashChip& Player::Impl::Flash() {
    if (!flash) {
        throw std::logic_error("the player has no flash chip personality");
    }
    return *flash;
}

std::string Player::ChipName() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->flash ? std::string(impl_->flash->Personality().name) : std::string();
}

std::vector<std::uint8_t> Player::FlashContent() const {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->flash) {
        return {};
    }
    const auto content = impl_->flash->Content();
    return {content.begin(), content.end()};
}

void Player::LoadFlash(std::span<const std::uint8_t> bytes, std::uint32_t offset) {
    std::lock_guard lock(impl_->mutex);
    impl_->Flash().Load(bytes, offset);
}

void Player::FillFlash(std::uint8_t value) {
    std::lock_guard lock(impl_->mutex);
    impl_->Flash().Fill(value);
}

void Player::SetFlashDurations(FlashDuration program, FlashDuration erase) {
    std::lock_guard lock(impl_->mutex);
    impl_->Flash().SetProgramDuration(program);
    impl_->Flash().SetEraseDuration(erase);
}

FlashCounters Player::FlashStats() const {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->flash) {
        return {};
    }
    const FlashChip& f = *impl_->flash;
    // The order must match the fields of FlashCounters, which share one type.
    return {f.ProgrammedBytes(), f.EraseCommands(), f.Erases()};
}

}  // namespace vindle::sim
