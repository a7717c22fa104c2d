#pragma once
// The flash chips the simulated player can carry, as the simulator's own data written from the
// parts' datasheets: size, the bytes autoselect shows, the unlock pair the chip decodes under
// its address mask, the link bus set-up it needs to answer at all, how long its embedded
// operations run, and a fault for the personalities that stand for a misbehaving chip.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vindle::sim {

// Link register 0x20 under which the chip answers: 2 (narrow), 6 (wide) or either of them.
enum class BusSetupNeed { Narrow, Wide, Either };

enum class FlashFault {
    None,
    EraseNeverEnds,     // chip erase runs for ever: DQ6 keeps toggling
    FirstEraseIgnored,  // the first chip erase after power-on is dropped, the next ones work
    EraseIgnored,       // every sector protected: erase is busy briefly and leaves the data
};

// An embedded operation ends after `reads` status reads or after `micros` microseconds of link
// time, whichever comes first; micros 0 means time alone never ends it.
struct FlashDuration {
    std::uint32_t reads = 0;
    std::uint32_t micros = 0;
};

inline constexpr std::uint32_t kForever = 0xFFFFFFFFu;

struct FlashPersonality {
    std::string_view name;  // as given to vindle-player --chip
    std::uint32_t size;     // bytes, a power of two
    // What autoselect reads show at offsets 0, 1, 2 and 3 (the chip decodes the low two bits
    // there): x8 parts give manufacturer, device, protection; x16 parts in byte mode give each
    // word's byte twice, since the lowest byte address line does not take part.
    std::array<std::uint8_t, 4> autoselect;
    std::uint32_t unlock1;  // first unlock cycle address (0xAA; commands are written here too)
    std::uint32_t unlock2;  // second unlock cycle address (0x55)
    std::uint32_t mask;     // address lines the chip decodes for command cycles
    BusSetupNeed busSetup;
    FlashDuration program;
    FlashDuration erase;
    FlashFault fault;
    std::string_view note;  // one line for --list-chips
};

std::span<const FlashPersonality> FlashPersonalities();

// By name, ignoring case; nullptr when there is none.
const FlashPersonality* FindFlashPersonality(std::string_view name);

}  // namespace vindle::sim
