#pragma once
// The symbol lines of a linker map file: "_name", blanks, a hex value starting with 0, CR LF,
// each following a CR LF, in the part of the file before the first "AREA map of root:".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vindle {

inline constexpr std::string_view kMapAreaMarker = "AREA map of root:";
inline constexpr std::size_t kMaxSymbols = 10000;
// Longer names or values are passed over like any line that is no symbol line.
inline constexpr std::size_t kMaxSymbolField = 255;

struct MapSymbol {
    std::string name;
    std::uint32_t address;
};

struct MapScan {
    std::vector<MapSymbol> symbols;  // in file order
    // A symbol line whose value did not convert ends the scan: its name is listed after the
    // symbols, without an address, and the conversion error is reported once.
    std::optional<std::string> failedName;
    std::optional<std::string> error;
    // A symbol line came after the 10000th symbol; the scan stopped there.
    bool tableFull = false;
};

// Scans the whole content. A symbol line cut off by the end of the content (no blank after
// the name, or no CR after the value) is not taken. Never reads past the content.
MapScan ScanMapFile(std::string_view content);

// The whole file as bytes, or empty when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace vindle
