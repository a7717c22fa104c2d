#include "CommPortFlashPort.h"

namespace vindle {

unsigned CommPortFlashPort::SendData(const void* data, unsigned count) {
    return port_.SendData(data, count);
}

int CommPortFlashPort::CountRX() {
    return port_.CountRX();
}

bool CommPortFlashPort::ReadByte(std::uint8_t& byte) {
    return port_.ReadByte(byte);
}

unsigned CommPortFlashPort::ReadData(void* buffer, unsigned max) {
    return port_.ReadData(buffer, max);
}

void CommPortFlashPort::FlushBuffers() {
    port_.FlushBuffers(true, true);
}

bool CommPortFlashPort::Gone() const {
    return !port_.Connected();
}

std::string CommPortFlashPort::GoneReason() const {
    return port_.LastError();
}

}  // namespace vindle
