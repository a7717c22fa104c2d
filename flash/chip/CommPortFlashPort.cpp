#include "CommPortFlashPort.h"

namespace vindle {

namespace {

// The longest a wait for the player goes without looking at the cancel: longer than a block
// takes on the wire at 57600 baud (44 ms), so that a block is awaited in one piece.
constexpr unsigned kWaitSliceMs = 50;

}  // namespace

unsigned CommPortFlashPort::SendData(const void* data, unsigned count) {
    return port_.SendData(data, count);
}

bool CommPortFlashPort::Fill() {
    if (begin_ < end_) {
        return true;
    }
    begin_ = end_ = 0;
    const int waiting = port_.CountRX();
    if (waiting <= 0) {
        return false;
    }
    end_ = port_.ReadData(buffer_.data(), static_cast<unsigned>(buffer_.size()));
    return end_ > 0;
}

int CommPortFlashPort::CountRX() {
    return Fill() ? static_cast<int>(end_ - begin_) : 0;
}

int CommPortFlashPort::WaitRX(unsigned count) {
    // What was taken already is handed out first, without a call to the driver.
    if (begin_ < end_) {
        return static_cast<int>(end_ - begin_);
    }
    begin_ = end_ = 0;
    if (port_.WaitRX(count, kWaitSliceMs) <= 0) {
        return 0;
    }
    end_ = port_.ReadData(buffer_.data(), static_cast<unsigned>(buffer_.size()));
    return static_cast<int>(end_);
}

bool CommPortFlashPort::ReadByte(std::uint8_t& byte) {
    if (!Fill()) {
        return false;
    }
    byte = buffer_[begin_++];
    return true;
}

unsigned CommPortFlashPort::ReadData(void* buffer, unsigned max) {
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    unsigned got = 0;
    while (got < max && begin_ < end_) {
        bytes[got++] = buffer_[begin_++];
    }
    if (got < max) {
        got += port_.ReadData(bytes + got, max - got);
    }
    return got;
}

void CommPortFlashPort::FlushBuffers() {
    begin_ = end_ = 0;
    // The commands sent just before a flush belong on the wire (a flush after the pre-upgrade
    // command, or between identification steps): discarding the port's unsent output would
    // drop them, on a pty even those the player has not read yet. So they go out first, and
    // only what came in is discarded.
    port_.DrainOutput();
    port_.FlushBuffers(true, false);
}

bool CommPortFlashPort::Gone() const {
    return !port_.Connected();
}

std::string CommPortFlashPort::GoneReason() const {
    return port_.LastError();
}

}  // namespace vindle
