#include "MemorySpaces.h"

#include <stdexcept>
#include <string>

#include "AccessTypes.h"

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
    {atXData,     0x01,       0x40},
    {atIData,     0x03,       0x07},
    {atSrvType1,  0x05,       0x11},
    {atSrvType2,  0x0101,     0x2000},
    {atRiscReg,   0x00010001, 0x80000000},
    {atRiscDram,  0x04,       0x10000000},
    {atDramByte,  0x0D,       0x5A},  // the DRAM, also seen through DRAM (DWORD)
    {atSrvType0,  0x07,       0x22},
    {atSerialCmd, 0x0B,       0x33},
    {atPpselHi,   0x01,       0x80},
    {atPpselLo,   0x02,       0x01},
    {atPpselWord, 0x0102,     0x4000},
};

// Locations that move on after every read, so that a watch list shows values changing.
struct LiveLocation {
    std::uint8_t type;
    std::uint32_t address;
    std::uint32_t step;
};

constexpr LiveLocation kLiveLocations[] = {
    {atXData,    0xFFF0,     1},           // a tick counter of the 8032
    {atSrvType2, 0x00,       1},           // the sled position
    {atRiscReg,  0x00000100, 0x00010001},  // a free-running RISC timer
};
// clang-format on

const AccessTypeInfo& Info(std::uint8_t type) {
    const AccessTypeInfo* info = MemorySpaces::HasSpace(type) ? FindAccessType(type) : nullptr;
    if (info == nullptr) {
        throw std::invalid_argument("no memory space for access type " + std::to_string(type));
    }
    return *info;
}

std::uint32_t AddressMask(const AccessTypeInfo& info) {
    const unsigned bits = 8u * info.read->addressBytes;
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

std::uint32_t ValueMask(const AccessTypeInfo& info) {
    const unsigned bits = 8u * info.valueBytes;
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

std::uint32_t StartValue(std::uint8_t type, std::uint32_t address) {
    for (const auto& p : kStartPatterns) {
        if (p.type == type) {
            return address * p.multiplier + p.offset;
        }
    }
    return 0;
}

}  // namespace

bool MemorySpaces::HasSpace(std::uint8_t accessType) {
    return accessType < kListedTypeCount;
}

MemorySpaces::MemorySpaces() {
    Reset();
}

void MemorySpaces::Reset() {
    dense_.assign(kListedTypeCount, {});
    for (std::uint8_t type = 0; type < kListedTypeCount; ++type) {
        const AccessTypeInfo& info = Info(type);
        if (info.read->addressBytes > 2) {
            continue;
        }
        const std::uint32_t size = AddressMask(info) + 1;
        auto& cells = dense_[type].cells;
        cells.resize(size);
        for (std::uint32_t a = 0; a < size; ++a) {
            cells[a] = StartValue(type, a) & ValueMask(info);
        }
    }
    riscReg_.cells.clear();
    riscDram_.cells.clear();
    dram_.clear();
}

std::uint8_t MemorySpaces::DramByte(std::uint32_t address) const {
    address &= 0xFFFFFF;
    auto it = dram_.find(address);
    return it != dram_.end() ? it->second
                             : static_cast<std::uint8_t>(StartValue(atDramByte, address));
}

void MemorySpaces::SetDramByte(std::uint32_t address, std::uint8_t value) {
    dram_[address & 0xFFFFFF] = value;
}

std::uint32_t MemorySpaces::Peek(std::uint8_t accessType, std::uint32_t address) const {
    const AccessTypeInfo& info = Info(accessType);
    address &= AddressMask(info);
    switch (accessType) {
        case atDramByte:
            return DramByte(address);
        case atDramDword: {
            std::uint32_t value = 0;
            for (int i = 3; i >= 0; --i) {
                value = (value << 8) | DramByte(address + static_cast<std::uint32_t>(i));
            }
            return value;
        }
        case atRiscReg:
        case atRiscDram: {
            const Sparse& space = accessType == atRiscReg ? riscReg_ : riscDram_;
            auto it = space.cells.find(address);
            return it != space.cells.end() ? it->second : StartValue(accessType, address);
        }
        default:
            return dense_[accessType].cells[address];
    }
}

void MemorySpaces::Poke(std::uint8_t accessType, std::uint32_t address, std::uint32_t value) {
    const AccessTypeInfo& info = Info(accessType);
    address &= AddressMask(info);
    value &= ValueMask(info);
    switch (accessType) {
        case atDramByte:
            SetDramByte(address, static_cast<std::uint8_t>(value));
            break;
        case atDramDword:
            for (std::uint32_t i = 0; i < 4; ++i) {
                SetDramByte(address + i, static_cast<std::uint8_t>(value >> (8 * i)));
            }
            break;
        case atRiscReg:
            riscReg_.cells[address] = value;
            break;
        case atRiscDram:
            riscDram_.cells[address] = value;
            break;
        default:
            dense_[accessType].cells[address] = value;
            break;
    }
}

std::uint32_t MemorySpaces::Read(std::uint8_t accessType, std::uint32_t address) {
    const std::uint32_t value = Peek(accessType, address);
    const std::uint32_t cut = address & AddressMask(Info(accessType));
    for (const auto& live : kLiveLocations) {
        if (live.type == accessType && live.address == cut) {
            Poke(accessType, cut, value + live.step);
        }
    }
    return value;
}

}  // namespace vindle::sim
