// Arbitrary PC bytes into the chip, cut into two batches at a point the input chooses, with a
// flash personality the input chooses behind it (or the erased stand-in): the chip must not
// crash and must answer a bounded amount.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "Chip.h"
#include "FlashChip.h"
#include "FlashPersonalities.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t cut = data[0] % size;
    std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const auto personalities = vindle::sim::FlashPersonalities();
    const std::size_t pick = (data[0] >> 4) % (personalities.size() + 1);
    std::unique_ptr<vindle::sim::FlashChip> flash;
    if (pick < personalities.size()) {
        // Small content, so every input runs quickly even on the 2 MB parts.
        const std::uint8_t content[] = {0x02, 0x10, 0x00, 0x7F};
        flash = std::make_unique<vindle::sim::FlashChip>(personalities[pick], content);
        flash->SetProgramDuration({3, 0});
        flash->SetEraseDuration({5, 0});
    }
    vindle::sim::Chip chip(flash.get());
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
