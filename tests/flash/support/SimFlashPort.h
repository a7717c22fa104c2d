#pragma once
// The flash run's port fed straight into the simulated chip, in-process: what the run sends
// is answered at once, so a run takes milliseconds. The port records every SendData call and
// every flush, can drop or corrupt answer bytes, and can vanish like an unplugged adapter. A
// loader running on the chip's core gets further slices while the run waits.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Chip.h"
#include "FlashBus.h"
#include "FlashPort.h"

namespace vindle::test {

using Bytes = std::vector<std::uint8_t>;

class SimFlashPort final : public FlashPort {
public:
    explicit SimFlashPort(sim::FlashBus& flash) : chip_(&flash) {}

    unsigned SendData(const void* data, unsigned count) override;
    int CountRX() override;
    // Records how many bytes the run said it waits for, then answers as CountRX.
    int WaitRX(unsigned count) override;
    bool ReadByte(std::uint8_t& byte) override;
    unsigned ReadData(void* buffer, unsigned max) override;
    void FlushBuffers() override;
    bool Gone() const override { return gone_; }
    std::string GoneReason() const override { return gone_ ? "/dev/sim: read: hang-up" : ""; }

    // What was sent: one entry per SendData call; a flush shows as an empty entry.
    const std::vector<Bytes>& Sends() const { return sends_; }
    Bytes Wire() const;  // every byte sent, in order
    // The link commands the chip understood, as its own log names them.
    const std::vector<sim::LinkCommand>& Commands() const { return commands_; }
    // How many of one kind, optionally only those whose log text begins with `text`.
    int CountCommands(sim::LinkCommand::Kind kind, const std::string& text = "") const;
    void ClearLog() {
        sends_.clear();
        commands_.clear();
        waitsFor_.clear();
    }
    std::size_t Waiting() const { return rx_.size(); }
    // The counts of every WaitRX call, in order.
    const std::vector<unsigned>& WaitsFor() const { return waitsFor_; }

    // Answer byte n, counted from now, is lost or has bits flipped.
    void DropAnswer(std::size_t n) { faults_[answered_ + n].drop = true; }
    void CorruptAnswer(std::size_t n, std::uint8_t mask) { faults_[answered_ + n].mask ^= mask; }
    // From now on the player answers nothing.
    void SetSilent(bool on) { silent_ = on; }
    void Unplug() { gone_ = true; }

    // Called when CountRX finds nothing waiting: a test cancels or unplugs here. A run that
    // finds nothing for very long without either has hung: the test fails and the port goes.
    std::function<void()> onIdle;
    // Called after every byte taken, with the number taken so far.
    std::function<void(std::size_t)> onByteTaken;

    sim::Chip& Chip() { return chip_; }

private:
    // The chip's answers after the faults, and its log.
    void Deliver(const sim::ChipOutput& out);

    struct Fault {
        bool drop = false;
        std::uint8_t mask = 0;
    };

    sim::Chip chip_;
    std::vector<Bytes> sends_;
    std::vector<sim::LinkCommand> commands_;
    std::vector<unsigned> waitsFor_;
    std::deque<std::uint8_t> rx_;
    std::map<std::size_t, Fault> faults_;
    std::size_t answered_ = 0;
    std::size_t taken_ = 0;
    std::size_t idleInARow_ = 0;
    bool silent_ = false;
    bool gone_ = false;
};

}  // namespace vindle::test
