// The second stage of the two-stage upgrade fed arbitrary loader replies: every byte string
// ends the stage with its lines, never reads outside the reply, never hangs.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "FlashLog.h"
#include "FlashPort.h"
#include "FlashReport.h"
#include "HeldImage.h"
#include "LinkPrimitives.h"
#include "SendFileToLoader.h"

namespace {

using namespace vindle;

// The loader's bytes are the input; once they run out, the port is gone, so every wait ends.
class FuzzPort final : public FlashPort {
public:
    FuzzPort(const std::uint8_t* data, std::size_t size) : rx_(data, data + size) {}
    unsigned SendData(const void*, unsigned count) override { return count; }
    int CountRX() override { return static_cast<int>(rx_.size()); }
    bool ReadByte(std::uint8_t& byte) override {
        if (rx_.empty()) {
            return false;
        }
        byte = rx_.front();
        rx_.pop_front();
        return true;
    }
    unsigned ReadData(void* buffer, unsigned max) override {
        auto* out = static_cast<std::uint8_t*>(buffer);
        unsigned n = 0;
        while (n < max && ReadByte(out[n])) {
            ++n;
        }
        return n;
    }
    void FlushBuffers() override { rx_.clear(); }
    bool Gone() const override { return rx_.empty(); }
    std::string GoneReason() const override { return "end of input"; }

private:
    std::deque<std::uint8_t> rx_;
};

class NullReport final : public FlashReport {
public:
    void AddLog(const std::string&) override {}
    void ReportProgress(std::uint16_t) override {}
    void AskRestartPlayer(std::string_view) override {}
    void ResetLinkForLoader() override {}
};

// An image of three frames, the last one short.
const HeldImage& Image() {
    static const HeldImage image = [] {
        HeldImage held;
        held.Reserve(700);
        std::fill(held.Image().begin(), held.Image().end(), 0x5A);
        return held;
    }();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzPort port(data, size);
    NullReport report;
    const std::atomic<bool> terminate{false};
    FlashLink link(port, terminate);
    FlashLog log(report, link);
    SendFileToLoader(link, log, Image(), 1, std::chrono::milliseconds(0));
    return 0;
}
