#include "ScriptedLoaderPort.h"

#include <gtest/gtest.h>

namespace vindle::test {

namespace {

constexpr std::size_t kHungAfter = 200000;
constexpr std::uint8_t kMonitorByte = 0x50;

}  // namespace

unsigned ScriptedLoaderPort::SendData(const void* data, unsigned count) {
    if (!loader_) {
        return chip_.SendData(data, count);
    }
    if (gone_) {
        return 0;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    wire.insert(wire.end(), bytes, bytes + count);
    pending_.insert(pending_.end(), bytes, bytes + count);
    std::size_t i = 0;
    for (; i + 1 < pending_.size(); i += 2) {
        const std::uint8_t first = pending_[i], second = pending_[i + 1];
        if (first == kMonitorByte) {
            MonitorByte(second);
        } else if (first == 0x00 && second == 0x13 && !greeted) {
            greeted = true;
            Answer(greeting);
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
    return count;
}

void ScriptedLoaderPort::MonitorByte(std::uint8_t byte) {
    if (head.size() < 6) {
        head.push_back(byte);
        if (head.size() == 6) {
            // Each step's reply; a loader stops at the first that fails.
            for (const Bytes& reply : stepReplies) {
                Answer(reply);
                if (reply.size() < 6 ||
                    Bytes(reply.begin() + 2, reply.end()) != Bytes{'7', '2', '6', '4'}) {
                    break;
                }
            }
        }
        return;
    }
    frame_.push_back(byte);
    if (frame_.size() == 256) {
        frames.push_back(frame_);
        frame_.clear();
        Answer(frameReply(frames.size() - 1));
    }
}

int ScriptedLoaderPort::CountRX() {
    if (!loader_) {
        return chip_.CountRX();
    }
    if (!rx_.empty()) {
        idleInARow_ = 0;
        return static_cast<int>(rx_.size());
    }
    if (onIdle) {
        onIdle();
    }
    if (++idleInARow_ == kHungAfter && !gone_) {
        ADD_FAILURE() << "the run waits for a loader reply that never comes";
        gone_ = true;
    }
    return static_cast<int>(rx_.size());
}

bool ScriptedLoaderPort::ReadByte(std::uint8_t& byte) {
    if (!loader_) {
        return chip_.ReadByte(byte);
    }
    if (rx_.empty()) {
        return false;
    }
    byte = rx_.front();
    rx_.pop_front();
    return true;
}

unsigned ScriptedLoaderPort::ReadData(void* buffer, unsigned max) {
    if (!loader_) {
        return chip_.ReadData(buffer, max);
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    unsigned n = 0;
    while (n < max && ReadByte(out[n])) {
        ++n;
    }
    return n;
}

void ScriptedLoaderPort::FlushBuffers() {
    if (!loader_) {
        chip_.FlushBuffers();
        return;
    }
    ++flushes;
    rx_.clear();
}

}  // namespace vindle::test
