#pragma once
// The port of a two-stage run: until the player is restarted it is the simulated chip's port;
// after the restart a scripted loader answers in the chip's place. The script reads the link
// as the loader would: register pairs and monitor commands ("P" and a byte); it greets once
// link register 0x00 becomes 0x13, answers the head with its four step replies and every
// 256-byte frame with one reply, each reply taken from the script.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "FlashPort.h"
#include "SimFlashPort.h"

namespace vindle::test {

// A good reply: two bytes of the loader's own, then "7264".
inline Bytes GoodReply() {
    return {0x01, 0x02, '7', '2', '6', '4'};
}

class ScriptedLoaderPort final : public FlashPort {
public:
    explicit ScriptedLoaderPort(SimFlashPort& chip) : chip_(chip) {}

    // The technician's power cycle: from now on the loader has the link.
    void Restart() { loader_ = true; }
    bool LoaderRunning() const { return loader_; }

    unsigned SendData(const void* data, unsigned count) override;
    int CountRX() override;
    bool ReadByte(std::uint8_t& byte) override;
    unsigned ReadData(void* buffer, unsigned max) override;
    void FlushBuffers() override;
    bool Gone() const override { return loader_ ? gone_ : chip_.Gone(); }
    std::string GoneReason() const override {
        return loader_ ? (gone_ ? "/dev/sim: read: hang-up" : "") : chip_.GoneReason();
    }
    void Unplug() { gone_ = true; }

    // The script; empty bytes mean no reply at all.
    Bytes greeting = GoodReply();
    std::vector<Bytes> stepReplies{GoodReply(), GoodReply(), GoodReply(), GoodReply()};
    std::function<Bytes(std::size_t frame)> frameReply = [](std::size_t) { return GoodReply(); };

    // What the loader received after the restart.
    Bytes wire;                 // every byte sent
    Bytes head;                 // the first six monitor bytes
    std::vector<Bytes> frames;  // each further 256 monitor bytes
    int flushes = 0;            // flushes after the restart
    bool greeted = false;

    // Called when nothing waits after the restart; a test cancels or unplugs here.
    std::function<void()> onIdle;

private:
    void MonitorByte(std::uint8_t byte);
    void Answer(const Bytes& reply) { rx_.insert(rx_.end(), reply.begin(), reply.end()); }

    SimFlashPort& chip_;
    bool loader_ = false;
    bool gone_ = false;
    std::deque<std::uint8_t> rx_;
    Bytes pending_;  // a link command cut between two sends
    Bytes frame_;
    std::size_t idleInARow_ = 0;
};

}  // namespace vindle::test
