/*
 * Pages the dump address by 256 in unsigned arithmetic, so paging up from FFFFFFFF wraps to
 * 000000FF.
 */
#include "DumpPaging.h"

#include "HexText.h"

namespace vindle {

namespace {

constexpr std::uint32_t kPage = 0x100;

}  // namespace

bool PageArrowReports(int position, PageDirection direction) {
    return direction == PageDirection::Up ? position < kPageArrowsMax : position > kPageArrowsMin;
}

std::uint32_t PageAddress(std::string_view addressText, PageDirection direction) {
    if (addressText.empty()) {
        return 0;
    }
    const auto value = static_cast<std::uint32_t>(HexToInt(addressText));
    if (direction == PageDirection::Up) {
        return value + kPage;
    }
    // Stops at 0 instead of wrapping: 0x80 gives 0, while 0x180 gives 0x80.
    return value <= kPage ? 0 : value - kPage;
}

std::string DumpAddressText(std::uint32_t address) {
    return IntToHex(address, 8);
}

}  // namespace vindle
