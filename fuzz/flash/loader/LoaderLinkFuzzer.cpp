// Arbitrary monitor bytes for the loader running on the simulator's 8051 core behind a 128 KB
// chip: it always comes back to wait, every reply is six bytes of a known step and token, and
// nothing is programmed or erased unless a head was accepted and the chip was identified.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Chip.h"
#include "FlashChip.h"
#include "FlashPersonalities.h"
#include "LoaderImage.h"

namespace {

void Pump(vindle::sim::Chip& chip, vindle::sim::ChipOutput& out) {
    for (int slice = 0; chip.Loader().Busy(); ++slice) {
        if (slice == 200) {
            std::abort();  // the loader never comes back to wait
        }
        chip.RunLoader(out);
    }
}

bool Known(std::string_view text, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), text) != set.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vindle::sim;
    const FlashPersonality* personality = FindFlashPersonality("Am29F010");
    if (personality == nullptr) {
        std::abort();
    }
    FlashChip flash(*personality);
    flash.Load(vindle::LoaderImage());
    Chip chip(&flash);
    chip.Restart();
    ChipOutput out;
    Pump(chip, out);
    const std::vector<std::uint8_t> reset = {0x00, 0x13, 0x01, 0x00};
    chip.Receive(reset, out);
    Pump(chip, out);

    std::vector<std::uint8_t> wire;
    wire.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        wire.push_back(0x50);
        wire.push_back(data[i]);
    }
    chip.Receive(wire, out);
    Pump(chip, out);

    const std::string_view replies(reinterpret_cast<const char*>(out.reply.data()),
                                   out.reply.size());
    if (replies.size() % 6 != 0 || replies.substr(0, 6) != "LD7264") {
        std::abort();
    }
    bool identified = false;
    for (std::size_t at = 6; at < replies.size(); at += 6) {
        const std::string_view step = replies.substr(at, 2);
        const std::string_view token = replies.substr(at + 2, 4);
        if (!Known(step, {"HD", "BK", "ER", "RS", "WR"}) ||
            !Known(token, {"7264", "LOST", "HEAD", "CSET", "CHIP", "SIZE", "TIME", "VRFY"})) {
            std::abort();
        }
        identified = identified || (step == "BK" && token == "7264");
    }
    if (!identified && (flash.ProgrammedBytes() != 0 || flash.EraseCommands() != 0)) {
        std::abort();
    }
    return 0;
}
