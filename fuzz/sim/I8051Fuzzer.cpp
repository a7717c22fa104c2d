// Arbitrary code for the 8051 core, run as a loader for a bounded number of cycles with a few
// monitor bytes: no access may leave the core's memories, and the output stays bounded.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "LoaderHost.h"

namespace {

// A flash of the input's bytes, repeated; writes clear bits as a programmed NOR byte would.
class InputFlash final : public vindle::sim::FlashBus {
public:
    explicit InputFlash(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint8_t Read(std::uint32_t address) override { return bytes_[address % bytes_.size()]; }
    void Write(std::uint32_t address, std::uint8_t value) override {
        bytes_[address % bytes_.size()] &= value;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vindle::sim::kLoaderSignature;
    constexpr std::uint64_t kSliceCycles = 4'000;
    // The input's last byte tells how many of the bytes before it are monitor bytes.
    if (size < 2) {
        return 0;
    }
    const std::size_t monitorCount = data[size - 1] % 16;
    if (monitorCount + 1 >= size) {
        return 0;
    }
    const std::size_t codeSize = size - 1 - monitorCount;
    // The signature goes behind the reset vector, over whatever the input had there.
    constexpr std::size_t kAt = 3;
    std::vector<std::uint8_t> code(data, data + codeSize);
    if (code.size() < kAt + kLoaderSignature.size()) {
        code.resize(kAt + kLoaderSignature.size(), 0x00);
    }
    for (std::size_t i = 0; i < kLoaderSignature.size(); ++i) {
        code[kAt + i] = kLoaderSignature[i];
    }
    InputFlash flash(std::move(code));
    std::uint8_t mode = data[0];
    vindle::sim::LoaderHost host(flash, [&mode] { return mode; });
    if (!host.Restart()) {
        std::abort();
    }
    host.SetSliceCycles(kSliceCycles);
    vindle::sim::ChipOutput out;
    host.Run(out);
    mode = 0x13;
    for (std::size_t i = 0; i < monitorCount; ++i) {
        host.MonitorByte(data[codeSize + i], out);
    }
    host.Run(out);
    // Every transmitted byte costs at least one machine cycle; a slice may overrun its budget
    // by one instruction.
    const std::size_t slices = monitorCount + 2;
    if (out.reply.size() > slices * (kSliceCycles + 4)) {
        std::abort();
    }
    if (host.Core().Cycles() > slices * (kSliceCycles + 4)) {
        std::abort();
    }
    return 0;
}
