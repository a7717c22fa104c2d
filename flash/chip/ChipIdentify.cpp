#include "ChipIdentify.h"

#include <cstdint>

#include "FlashChipTable.h"

namespace vindle {

namespace {

struct BusCycle {
    std::uint32_t address;
    std::uint8_t value;
};

// Each method's id command by bus cycles, and the offsets of the two id bytes it reads.
struct BusMethod {
    BusCycle cycles[3];
    std::uint32_t manuAt;
    std::uint32_t devAt;
};

// clang-format off
constexpr BusMethod kBusMethods[] = {
    /* 2 */ {{{0x555, 0xAA}, {0xAAA, 0x55}, {0x555, 0x90}}, 0, 1},
    /* 3 */ {{{0xAAA, 0xAA}, {0x555, 0x55}, {0xAAA, 0x90}}, 0, 2},
    /* 4 */ {{{0xAAA, 0xAA}, {0x555, 0x55}, {0xAAA, 0x90}}, 0, 1},
};
constexpr BusCycle kReadModeCycles[] = {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xF0}};
// clang-format on

constexpr std::uint8_t kIdCommand = 0x90;
constexpr std::uint8_t kReadMode = 0xF0;

void SendCycles(FlashLink& link, std::span<const BusCycle> cycles) {
    for (const BusCycle& cycle : cycles) {
        link.FData = cycle.value;
        link.WriteFlashByte(cycle.address);
    }
}

bool ReadByteAt(FlashLink& link, std::uint32_t address, std::uint8_t& byte) {
    if (!link.ReadFlashByte(address)) {
        return false;
    }
    byte = link.FData;
    return true;
}

}  // namespace

bool ReadChipId(FlashLink& link, int method, int& FChip) {
    if (method == 1) {
        link.FlashCommand(kIdCommand);
        std::uint8_t manu = 0, dev = 0, dev2 = 0;
        if (!ReadByteAt(link, 0, manu) || !ReadByteAt(link, 1, dev) || !ReadByteAt(link, 2, dev2)) {
            return false;
        }
        FChip = FindChip(manu, dev);
        if (FChip == kUnknownChip) {
            FChip = FindChip(manu, dev2);
        }
        return FChip != kUnknownChip;
    }
    const BusMethod& m = kBusMethods[method - 2];
    SendCycles(link, m.cycles);
    std::uint8_t manu = 0, dev = 0;
    if (!ReadByteAt(link, m.manuAt, manu) || !ReadByteAt(link, m.devAt, dev)) {
        return false;
    }
    FChip = FindChip(manu, dev);
    return FChip != kUnknownChip;
}

int IdentifyChip(FlashLink& link, FlashSession& session, int FChip) {
    bool found = false;
    if (!link.FDirect) {
        // The chip-driven id command at 0x5555 and then 0xAAAA, each narrow and wide.
        link.FCmdPattern = 0x55;
        link.FlashCommand(kReadMode);
        link.InitLink(LinkWidth::Narrow);
        found = ReadChipId(link, 1, FChip);
        if (!found) {
            link.WriteReg(linkreg::kBusSetup, 6);
            found = ReadChipId(link, 1, FChip);
        }
        if (!found) {
            link.FCmdPattern = 0xAA;
            link.FlashCommand(kReadMode);
            link.WriteReg(linkreg::kBusSetup, 2);
            found = ReadChipId(link, 1, FChip);
        }
        if (!found) {
            link.WriteReg(linkreg::kBusSetup, 6);
            found = ReadChipId(link, 1, FChip);
        }
    }
    for (int method = 2; method <= 4 && !found; ++method) {
        link.InitLink(LinkWidth::Narrow);
        found = ReadChipId(link, method, FChip);
        if (!found) {
            link.InitLink(LinkWidth::Wide);
            found = ReadChipId(link, method, FChip);
        }
    }
    if (FChip == kUnknownChip) {
        link.FDirect = false;
        link.FCmdPattern = 0x55;
        link.InitLink(LinkWidth::Narrow);
        link.FlashCommand(kReadMode);
    } else if (!link.Stopped()) {
        // A run stopped half-way has found nothing to remember.
        session.FlashChipIndex = FChip;
    }
    if (link.FDirect) {
        SendCycles(link, kReadModeCycles);
    } else {
        link.FlashCommand(kReadMode);
    }
    return FChip;
}

}  // namespace vindle
