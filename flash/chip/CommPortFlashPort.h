#pragma once
// The program's serial port as the port of a flash run.

#include <array>
#include <cstddef>

#include "CommPortDriver.h"
#include "FlashPort.h"

namespace vindle {

class CommPortFlashPort final : public FlashPort {
public:
    explicit CommPortFlashPort(TCommPortDriver& port) : port_(port) {}

    unsigned SendData(const void* data, unsigned count) override;
    int CountRX() override;
    int WaitRX(unsigned count) override;
    bool ReadByte(std::uint8_t& byte) override;
    unsigned ReadData(void* buffer, unsigned max) override;
    void FlushBuffers() override;
    // The driver closes the port when the device goes away; a port that never opened counts
    // as gone as well.
    bool Gone() const override;
    std::string GoneReason() const override;

private:
    // What the driver had waiting, taken in one read: a run reads its answers a byte at a
    // time, and one read for all that has come costs the system far less than one per byte.
    bool Fill();
    TCommPortDriver& port_;
    std::array<std::uint8_t, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace vindle
