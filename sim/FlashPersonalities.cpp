#include "FlashPersonalities.h"

#include <cctype>

namespace vindle::sim {

namespace {

constexpr std::uint32_t KB = 1024;
constexpr std::uint32_t MB = 1024 * KB;

using enum BusSetupNeed;
using enum FlashFault;

// Durations: reads of status while busy, then the datasheet's typical time. Status polling
// is what the tool and the link block see; the time lets bus-cycle programming (which never
// polls) find the chip ready again, as the slow link does on a real player.
constexpr FlashDuration kProgram{2, 20};
constexpr FlashDuration kErase{4, 0};
constexpr FlashDuration kEraseProtected{2, 100};

// clang-format off
constexpr FlashPersonality kPersonalities[] = {
//   name                        size      autoselect 0..3           unlock1 unlock2 mask    0x20    program   erase            fault
    {"SST39SF010A",              128 * KB, {0xBF, 0xB5, 0xBF, 0xB5}, 0x5555, 0x2AAA, 0x7FFF, Narrow, kProgram, kErase,          None,
     "SST, 5 V, 32 pins, x8, 5555/2AAA"},
    {"SST39SF040",               512 * KB, {0xBF, 0xB7, 0xBF, 0xB7}, 0x5555, 0x2AAA, 0x7FFF, Narrow, kProgram, kErase,          None,
     "SST, 5 V, 32 pins, x8, 5555/2AAA"},
    {"Am29F010",                 128 * KB, {0x01, 0x20, 0x00, 0x00}, 0x5555, 0x2AAA, 0x7FFF, Either, kProgram, kErase,          None,
     "AMD, 5 V, 32 pins, x8, 5555/2AAA"},
    {"Am29F040B",                512 * KB, {0x01, 0xA4, 0x00, 0x00}, 0x555,  0x2AA,  0x7FF,  Either, kProgram, kErase,          None,
     "AMD, 5 V, 32 pins, x8, 555/2AA"},
    {"Am29LV160DB",              2 * MB,   {0x01, 0x01, 0x49, 0x49}, 0xAAA,  0x555,  0xFFF,  Wide,   kProgram, kErase,          None,
     "AMD, 3 V, x16 in byte mode, AAA/555, bottom boot"},
    {"MX29LV160DT",              2 * MB,   {0xC2, 0xC2, 0xC4, 0xC4}, 0xAAA,  0x555,  0xFFF,  Wide,   kProgram, kErase,          None,
     "MXIC, 3 V, x16 in byte mode, AAA/555, top boot"},
    // Manufacturer 0x3C has even parity, so no JEDEC code can be it.
    {"unlisted",                 1 * MB,   {0x3C, 0x5A, 0x00, 0x00}, 0x5555, 0x2AAA, 0x7FFF, Either, kProgram, kErase,          None,
     "made-up ids 3C 5A, x8, 5555/2AAA"},
    {"Am29F040B-erase-hangs",    512 * KB, {0x01, 0xA4, 0x00, 0x00}, 0x555,  0x2AA,  0x7FF,  Either, kProgram, {kForever, 0},   EraseNeverEnds,
     "Am29F040B whose chip erase never finishes"},
    {"Am29F040B-protected",      512 * KB, {0x01, 0xA4, 0x00, 0x00}, 0x555,  0x2AA,  0x7FF,  Either, kProgram, kEraseProtected, EraseIgnored,
     "Am29F040B with every sector protected: erase leaves the data"},
    {"Am29LV160DB-erase-second", 2 * MB,   {0x01, 0x01, 0x49, 0x49}, 0xAAA,  0x555,  0xFFF,  Wide,   kProgram, kErase,          FirstEraseIgnored,
     "Am29LV160DB that ignores the first chip erase after power-on"},
};
// clang-format on

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const FlashPersonality> FlashPersonalities() {
    return kPersonalities;
}

const FlashPersonality* FindFlashPersonality(std::string_view name) {
    for (const FlashPersonality& p : kPersonalities) {
        if (SameName(p.name, name)) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace vindle::sim
