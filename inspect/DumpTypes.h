#pragma once
// The memory dump window's type list: which items dump, how far each read moves the address,
// and which items a file can be written back through. The item index is the access type.

#include <cstdint>

#include "AccessTypes.h"

namespace vindle {

struct DumpTypeInfo {
    AccessType type;    // also the item's index in the list
    bool dumps;         // Start reads with it
    std::uint8_t step;  // address step per read; the unit a read expects, in bytes
    bool loads;         // Load writes files with it
};

// clang-format off
inline constexpr DumpTypeInfo kDumpTypes[] = {
    //  type          dumps  step  loads
    {atXData,       true,  1,    false},
    {atIData,       true,  1,    false},
    {atSrvType1,    false, 1,    false},  // no dump: a read sent anyway (type changed
    {atSrvType2,    false, 1,    false},  // during a dump) steps by 1
    {atRiscReg,     true,  4,    true},
    {atRiscDram,    true,  4,    true},
    {atDramByte,    true,  1,    true},
    {atDramDword,   true,  4,    true},
};
// clang-format on

inline constexpr int kDumpTypeCount = 8;

// The row of an item index, or nullptr outside the list (no item selected).
const DumpTypeInfo* FindDumpType(int itemIndex);

// Whether Start dumps with the item / Load writes with it; false outside the list.
bool DumpsWith(int itemIndex);
bool LoadsWith(int itemIndex);

// How far FDumpAddr moves after a read with the item: 4 for the four-byte types, else 1.
std::uint32_t DumpAddressStep(int itemIndex);

}  // namespace vindle
