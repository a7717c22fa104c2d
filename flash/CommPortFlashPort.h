#pragma once
// The program's serial port as the port of a flash run.

#include "CommPortDriver.h"
#include "FlashPort.h"

namespace vindle {

class CommPortFlashPort final : public FlashPort {
public:
    explicit CommPortFlashPort(TCommPortDriver& port) : port_(port) {}

    unsigned SendData(const void* data, unsigned count) override;
    int CountRX() override;
    bool ReadByte(std::uint8_t& byte) override;
    unsigned ReadData(void* buffer, unsigned max) override;
    void FlushBuffers() override;
    // The driver closes the port when the device goes away; a port that never opened counts
    // as gone as well.
    bool Gone() const override;
    std::string GoneReason() const override;

private:
    TCommPortDriver& port_;
};

}  // namespace vindle
