#include "SwCommandSets.h"

namespace vindle {

namespace {

enum class At { X, Y };

struct Cycle {
    At at;
    std::uint8_t value;
};

// clang-format off
constexpr Cycle kIdentificationEntry[] = {{At::X, 0xAA}, {At::Y, 0x55}, {At::X, 0x90}};
constexpr Cycle kReadMode[]            = {{At::X, 0xF0}};
constexpr Cycle kChipErase[]           = {{At::X, 0xAA}, {At::Y, 0x55}, {At::X, 0x80},
                                          {At::X, 0xAA}, {At::Y, 0x55}, {At::X, 0x10}};
constexpr Cycle kProgramSetup[]        = {{At::X, 0xAA}, {At::Y, 0x55}, {At::X, 0xA0}};
// clang-format on

void WriteCycle(FlashLink& link, std::uint32_t address, std::uint8_t value) {
    link.FData = value;
    link.WriteFlashByte(address);
}

template <std::size_t N>
void Send(FlashLink& link, const SwCommandSet& set, const Cycle (&cycles)[N]) {
    for (const Cycle& cycle : cycles) {
        WriteCycle(link, cycle.at == At::X ? set.X : set.Y, cycle.value);
    }
}

}  // namespace

const SwCommandSet* FindSwCommandSet(std::uint8_t FSwCmdSet) {
    for (const SwCommandSet& set : SwCommandSets) {
        if (set.FSwCmdSet == FSwCmdSet) {
            return &set;
        }
    }
    return nullptr;
}

void SwIdentificationEntry(FlashLink& link, const SwCommandSet& set) {
    Send(link, set, kIdentificationEntry);
}

void SwReadMode(FlashLink& link, const SwCommandSet& set) {
    Send(link, set, kReadMode);
}

void SwChipErase(FlashLink& link, const SwCommandSet& set) {
    Send(link, set, kChipErase);
}

void SwByteProgram(FlashLink& link, const SwCommandSet& set, std::uint32_t address,
                   std::uint8_t byte) {
    Send(link, set, kProgramSetup);
    WriteCycle(link, address, byte);
}

}  // namespace vindle
