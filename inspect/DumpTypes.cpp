/*
 * Looks up the item table by index; the helpers all go through FindDumpType, so an index outside
 * the list gets false or a step of 1.
 */
#include "DumpTypes.h"

namespace vindle {

static_assert(sizeof(kDumpTypes) / sizeof(kDumpTypes[0]) == kDumpTypeCount);
// The lookup uses the item index as row number, so rows must follow the AccessType values.
static_assert(kDumpTypes[atDramDword].type == atDramDword, "rows in item order");

const DumpTypeInfo* FindDumpType(int itemIndex) {
    if (itemIndex < 0 || itemIndex >= kDumpTypeCount) {
        return nullptr;
    }
    return &kDumpTypes[itemIndex];
}

bool DumpsWith(int itemIndex) {
    const DumpTypeInfo* info = FindDumpType(itemIndex);
    return info != nullptr && info->dumps;
}

bool LoadsWith(int itemIndex) {
    const DumpTypeInfo* info = FindDumpType(itemIndex);
    return info != nullptr && info->loads;
}

std::uint32_t DumpAddressStep(int itemIndex) {
    const DumpTypeInfo* info = FindDumpType(itemIndex);
    return info != nullptr ? info->step : 1u;
}

}  // namespace vindle
