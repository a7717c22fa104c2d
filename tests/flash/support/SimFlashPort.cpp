#include "SimFlashPort.h"

#include <gtest/gtest.h>

#include <span>

namespace vindle::test {

namespace {

constexpr std::size_t kHungAfter = 200000;

}  // namespace

unsigned SimFlashPort::SendData(const void* data, unsigned count) {
    if (gone_) {
        return 0;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    sends_.emplace_back(bytes, bytes + count);
    sim::ChipOutput out;
    chip_.Receive(std::span(bytes, count), out);
    Deliver(out);
    return count;
}

void SimFlashPort::Deliver(const sim::ChipOutput& out) {
    commands_.insert(commands_.end(), out.commands.begin(), out.commands.end());
    for (std::uint8_t b : out.reply) {
        const std::size_t index = answered_++;
        if (silent_) {
            continue;
        }
        auto fault = faults_.find(index);
        if (fault != faults_.end()) {
            if (fault->second.drop) {
                continue;
            }
            b ^= fault->second.mask;
        }
        rx_.push_back(b);
    }
}

int SimFlashPort::CountRX() {
    if (!rx_.empty()) {
        idleInARow_ = 0;
        return static_cast<int>(rx_.size());
    }
    if (onIdle) {
        onIdle();
    }
    // A loader with work left gets its next slice while the run waits.
    if (chip_.LoaderRunning() && chip_.Loader().Busy()) {
        sim::ChipOutput out;
        chip_.RunLoader(out);
        Deliver(out);
        if (!rx_.empty()) {
            idleInARow_ = 0;
            return static_cast<int>(rx_.size());
        }
    }
    if (++idleInARow_ == kHungAfter && !gone_) {
        ADD_FAILURE() << "the run waits for a byte that never comes";
        gone_ = true;
    }
    return static_cast<int>(rx_.size());
}

int SimFlashPort::WaitRX(unsigned count) {
    waitsFor_.push_back(count);
    return CountRX();
}

bool SimFlashPort::ReadByte(std::uint8_t& byte) {
    if (rx_.empty()) {
        return false;
    }
    byte = rx_.front();
    rx_.pop_front();
    ++taken_;
    if (onByteTaken) {
        onByteTaken(taken_);
    }
    return true;
}

unsigned SimFlashPort::ReadData(void* buffer, unsigned max) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    unsigned n = 0;
    while (n < max && ReadByte(out[n])) {
        ++n;
    }
    return n;
}

void SimFlashPort::FlushBuffers() {
    rx_.clear();
    sends_.emplace_back();
}

int SimFlashPort::CountCommands(sim::LinkCommand::Kind kind, const std::string& text) const {
    int n = 0;
    for (const sim::LinkCommand& c : commands_) {
        n += c.kind == kind && c.text.rfind(text, 0) == 0;
    }
    return n;
}

Bytes SimFlashPort::Wire() const {
    Bytes all;
    for (const Bytes& send : sends_) {
        all.insert(all.end(), send.begin(), send.end());
    }
    return all;
}

}  // namespace vindle::test
