#pragma once
// The arrows beside the dump's address box: they page the address by 256 and report a click
// only when their own position, 0 to 100, moves.

#include <cstdint>
#include <string>
#include <string_view>

namespace vindle {

enum class PageDirection { Up, Down };

inline constexpr int kPageArrowsMin = 0;
inline constexpr int kPageArrowsMax = 100;

// Whether a press at the arrows' position is reported: the down arrow is silent at 0, the up
// arrow at 100. The position then moves by one.
bool PageArrowReports(int position, PageDirection direction);

// The address of the new page: 0 for an empty box; else HexToInt of the text (FFFFFFFF for
// text that is not hex) plus 0x100, or minus 0x100 but 0 when the value is 0x100 or less.
std::uint32_t PageAddress(std::string_view addressText, PageDirection direction);

// The address box's text for an address the window sets: eight upper-case hex digits.
std::string DumpAddressText(std::uint32_t address);

}  // namespace vindle
