// The map-file scanner and the symbol list on arbitrary content: cut-off lines, lines
// without CR, huge names, values with trailing blanks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "HexText.h"
#include "SymbolList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const vindle::MapScan scan = vindle::ScanMapFile(content);
    if (scan.symbols.size() > vindle::kMaxSymbols ||
        scan.error.has_value() != scan.failedName.has_value()) {
        std::abort();
    }
    for (const auto& symbol : scan.symbols) {
        if (symbol.name.size() > vindle::kMaxSymbolField || symbol.name.empty() ||
            symbol.name[0] != '_') {
            std::abort();
        }
    }

    vindle::SymbolList list;
    list.Load(content);
    if (static_cast<std::size_t>(list.SymbolCount()) != scan.symbols.size()) {
        std::abort();
    }
    // Choose every listed name, the separator and a prefix; the recent block stays bounded
    // and every choice gives the first symbol's address.
    for (const auto& item : list.Items()) {
        auto choice = list.Choose(item);
        if (choice && choice->addressText != vindle::IntToHex(choice->address, 8)) {
            std::abort();
        }
        list.Choose(std::string_view(item).substr(0, item.size() / 2));
        if (list.RecentCount() > vindle::kMaxRecentNames) {
            std::abort();
        }
    }
    return 0;
}
