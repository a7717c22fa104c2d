#pragma once
// The serial port as a flash run uses it. The real port stands behind CommPortFlashPort; the
// tests put the simulated chip behind it.

#include <cstdint>
#include <string>

namespace vindle {

class FlashPort {
public:
    virtual ~FlashPort() = default;
    // The bytes go out in order, after those of earlier calls; the count written comes back.
    virtual unsigned SendData(const void* data, unsigned count) = 0;
    // Received bytes waiting. When none are, the real port first waits about a millisecond,
    // so a loop polling this does not spin a processor.
    virtual int CountRX() = 0;
    // Received bytes waiting: once `count` are, or fewer after a short wait (50 ms at most, so
    // that the caller sees a cancel in good time). The real port sleeps while the missing bytes
    // are on the wire rather than waking for each, so a caller that knows how many bytes it
    // awaits asks for them all, takes what came and asks for the rest. A port without such a
    // wait (the simulated ones of the tests) answers as CountRX.
    virtual int WaitRX(unsigned count) {
        static_cast<void>(count);
        return CountRX();
    }
    // Takes one received byte; false when none was waiting.
    virtual bool ReadByte(std::uint8_t& byte) = 0;
    // Up to max waiting bytes; how many were taken.
    virtual unsigned ReadData(void* buffer, unsigned max) = 0;
    // Discards what is pending in both directions: what was received is dropped, and what was
    // sent goes out first rather than being lost (the commands before a flush are on the wire).
    virtual void FlushBuffers() = 0;
    // The device has gone away (an unplugged adapter) or the port is not open: nothing will
    // ever arrive, so every wait ends.
    virtual bool Gone() const = 0;
    // Why it is gone, for the log line; may be empty.
    virtual std::string GoneReason() const = 0;
};

}  // namespace vindle
