// Arbitrary PC bytes into the chip, cut into two batches at a point the input chooses: the
// chip must not crash and must answer a bounded amount.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Chip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t cut = data[0] % size;
    std::span<const std::uint8_t> bytes(data + 1, size - 1);
    vindle::sim::Chip chip;
    chip.Print().QueueText("fuzz");
    vindle::sim::ChipOutput out;
    chip.Receive(bytes.first(std::min(cut, bytes.size())), out);
    chip.Receive(bytes.subspan(std::min(cut, bytes.size())), out);
    // The longest answer to one byte is a burst read of 256 bytes.
    if (out.reply.size() > 256 * bytes.size()) {
        std::abort();
    }
    if (out.commands.size() > bytes.size()) {
        std::abort();
    }
    const auto print = chip.TakePrintOutput();
    if (print.size() > vindle::sim::PrintOutput::kMaxWaitingBytes) {
        std::abort();
    }
    return 0;
}
