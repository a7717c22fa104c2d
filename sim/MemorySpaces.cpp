/*
 * Holds the contents of the monitor's memory spaces, starting from computed patterns. Reset fills
 * the spaces with short addresses cell by cell, while the wide ones store just what was written
 * and compute the rest on demand. Peek and Poke cut addresses and values to the width of the type
 * before choosing the storage. Read is built on both: it peeks, then pokes the next value if the
 * location is a live one.
 */
#include "MemorySpaces.h"

#include <stdexcept>
#include <string>

#include "MonitorOpcodes.h"

namespace vindle::sim {

namespace {

// Power-on content: the location at address a holds (a * multiplier + offset), cut to the
// value width, so that reads show varied values a reader can still predict.
struct StartPattern {
    std::uint8_t type;
    std::uint32_t multiplier;
    std::uint32_t offset;
};

// clang-format off
constexpr StartPattern kStartPatterns[] = {
    {spXData,     0x01,       0x40},
    {spIData,     0x03,       0x07},
    {spSrvType1,  0x05,       0x11},
    {spSrvType2,  0x0101,     0x2000},
    {spRiscReg,   0x00010001, 0x80000000},
    {spRiscDram,  0x04,       0x10000000},
    {spDramByte,  0x0D,       0x5A},  // the DRAM, also seen through DRAM (DWORD)
    {spSrvType0,  0x07,       0x22},
    {spSerialCmd, 0x0B,       0x33},
    {spPpselHi,   0x01,       0x80},
    {spPpselLo,   0x02,       0x01},
    {spPpselWord, 0x0102,     0x4000},
};

// Locations that move on after every read, so that a watch list shows values changing.
struct LiveLocation {
    std::uint8_t type;
    std::uint32_t address;
    std::uint32_t step;
};

// A step starts from the current value, so a Poke to one of these locations sets where counting
// goes on. The RISC timer starts at 0x81000100 and holds 0x81010101 after one read.
constexpr LiveLocation kLiveLocations[] = {
    {spXData,    0xFFF0,     1},           // a tick counter of the 8032
    {spSrvType2, 0x00,       1},           // the sled position
    {spRiscReg,  0x00000100, 0x00010001},  // a free-running RISC timer
};
// clang-format on

const SpaceShape& Info(std::uint8_t type) {
    // This check must come before the table access, since the type indexes kSpaceShapes directly.
    if (!MemorySpaces::HasSpace(type)) {
        throw std::invalid_argument("no memory space for access type " + std::to_string(type));
    }
    return kSpaceShapes[type];
}

std::uint32_t AddressMask(const SpaceShape& info) {
    const unsigned bits = 8u * info.addressBytes;
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for four bytes. Two
    // bytes give 0xFFFF.
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

std::uint32_t ValueMask(const SpaceShape& info) {
    const unsigned bits = 8u * info.valueBytes;
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

std::uint32_t StartValue(std::uint8_t type, std::uint32_t address) {
    for (const auto& p : kStartPatterns) {
        if (p.type == type) {
            // IDATA address 0x10 gives 0x10 * 3 + 7 = 0x37. The arithmetic wraps at 32 bits and
            // the result is not yet cut to the value width; narrower spaces need that done by the
            // caller.
            return address * p.multiplier + p.offset;
        }
    }
    return 0;
}

}  // namespace

bool MemorySpaces::HasSpace(std::uint8_t accessType) {
    return accessType < kSpaceCount;
}

MemorySpaces::MemorySpaces() {
    Reset();
}

void MemorySpaces::Reset() {
    dense_.assign(kSpaceCount, {});
    for (std::uint8_t type = 0; type < kSpaceCount; ++type) {
        const SpaceShape& info = Info(type);
        // Wide spaces keep an empty dense entry, so they need their own cases in Peek and Poke;
        // the default case would index an empty vector. Skipping them also keeps the size below
        // from wrapping to 0 for a four-byte address.
        if (info.addressBytes > 2) {
            continue;
        }
        const std::uint32_t size = AddressMask(info) + 1;
        auto& cells = dense_[type].cells;
        cells.resize(size);
        for (std::uint32_t a = 0; a < size; ++a) {
            cells[a] = StartValue(type, a) & ValueMask(info);
        }
    }
    // Clearing is enough here, because a missing entry reads as its start pattern.
    riscReg_.cells.clear();
    riscDram_.cells.clear();
    dram_.clear();
}

// DRAM addresses wrap at 24 bits. The cast keeps the low byte of the pattern: address 0x10 gives
// 0xD0 + 0x5A = 0x12A, read as 0x2A.
std::uint8_t MemorySpaces::DramByte(std::uint32_t address) const {
    address &= 0xFFFFFF;
    auto it = dram_.find(address);
    return it != dram_.end() ? it->second
                             : static_cast<std::uint8_t>(StartValue(spDramByte, address));
}

void MemorySpaces::SetDramByte(std::uint32_t address, std::uint8_t value) {
    dram_[address & 0xFFFFFF] = value;
}

std::uint32_t MemorySpaces::Peek(std::uint8_t accessType, std::uint32_t address) const {
    const SpaceShape& info = Info(accessType);
    address &= AddressMask(info);
    switch (accessType) {
        case spDramByte:
            return DramByte(address);
        case spDramDword: {
            std::uint32_t value = 0;
            // Going from the highest byte down leaves the byte at A lowest: 11 22 33 44 reads as
            // 0x44332211.
            for (int i = 3; i >= 0; --i) {
                value = (value << 8) | DramByte(address + static_cast<std::uint32_t>(i));
            }
            return value;
        }
        case spRiscReg:
        case spRiscDram: {
            const Sparse& space = accessType == spRiscReg ? riscReg_ : riscDram_;
            auto it = space.cells.find(address);
            return it != space.cells.end() ? it->second : StartValue(accessType, address);
        }
        default:
            return dense_[accessType].cells[address];
    }
}

void MemorySpaces::Poke(std::uint8_t accessType, std::uint32_t address, std::uint32_t value) {
    const SpaceShape& info = Info(accessType);
    address &= AddressMask(info);
    value &= ValueMask(info);
    switch (accessType) {
        case spDramByte:
            SetDramByte(address, static_cast<std::uint8_t>(value));
            break;
        case spDramDword:
            for (std::uint32_t i = 0; i < 4; ++i) {
                SetDramByte(address + i, static_cast<std::uint8_t>(value >> (8 * i)));
            }
            break;
        case spRiscReg:
            riscReg_.cells[address] = value;
            break;
        case spRiscDram:
            riscDram_.cells[address] = value;
            break;
        default:
            dense_[accessType].cells[address] = value;
            break;
    }
}

std::uint32_t MemorySpaces::Read(std::uint8_t accessType, std::uint32_t address) {
    const std::uint32_t value = Peek(accessType, address);
    // The live table is compared with the cut address, so an address with excess high bits still
    // finds its counter.
    const std::uint32_t cut = address & AddressMask(Info(accessType));
    for (const auto& live : kLiveLocations) {
        if (live.type == accessType && live.address == cut) {
            // The caller gets the value from before the step, and Poke cuts the sum, so a counter
            // wraps at its value width.
            Poke(accessType, cut, value + live.step);
        }
    }
    return value;
}

}  // namespace vindle::sim
