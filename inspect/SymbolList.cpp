/*
 * Turns a map file's text into names with addresses, finds a name by exact match and remembers the
 * names found last. The keys of the index are views into the strings of names_, so that vector
 * must not reallocate while the index is in use. Load rebuilds everything from scratch, and Choose
 * changes only the recent names, which are copies of their own.
 */
#include "SymbolList.h"

#include <algorithm>
#include <cerrno>

#include "Exceptions.h"
#include "FileIo.h"
#include "HexText.h"

namespace vindle {

void SymbolList::Clear() {
    // The index goes first, while the strings its keys point to still exist.
    firstAddress_.clear();
    names_.clear();
    symbolAddrs_.clear();
    recent_.clear();
}

SymbolLoad SymbolList::Load(std::string_view content) {
    Clear();
    MapScan scan = ScanMapFile(content);
    // Room for the failed name too: names_ must not reallocate once the views are taken.
    names_.reserve(scan.symbols.size() + 1);
    symbolAddrs_.reserve(scan.symbols.size());
    for (auto& symbol : scan.symbols) {
        names_.push_back(std::move(symbol.name));
        symbolAddrs_.push_back(symbol.address);
    }
    firstAddress_.reserve(symbolAddrs_.size());
    for (std::size_t i = 0; i < symbolAddrs_.size(); ++i) {
        // An earlier entry wins: for a name listed at 0x100 and again at 0x200, Choose finds
        // 0x100.
        firstAddress_.try_emplace(names_[i], symbolAddrs_[i]);
    }
    if (scan.failedName) {
        // Added after the index is built, so Items lists this name but Choose does not find it.
        names_.push_back(std::move(*scan.failedName));
    }
    return {std::move(scan.error), scan.tableFull};
}

SymbolLoad SymbolList::LoadFile(const std::string& path) {
    std::string content;
    try {
        content = ReadFileBytes(path);
    } catch (const EInOutError& e) {
        Clear();
        SymbolLoad load;
        // The file policy refuses a directory with EISDIR and a FIFO or device with EINVAL.
        load.notRegular = e.ErrorCode() == EISDIR || e.ErrorCode() == EINVAL;
        return load;
    }
    return Load(content);
}

std::vector<std::string> SymbolList::Items() const {
    std::vector<std::string> items;
    items.reserve(recent_.size() + 1 + names_.size());
    items.insert(items.end(), recent_.begin(), recent_.end());
    if (!recent_.empty()) {
        items.emplace_back(kSymbolSeparator);
    }
    items.insert(items.end(), names_.begin(), names_.end());
    return items;
}

std::optional<SymbolChoice> SymbolList::Choose(std::string_view text) {
    const auto found = firstAddress_.find(text);
    if (found == firstAddress_.end()) {
        return std::nullopt;
    }
    const std::uint32_t address = found->second;
    bool selectTop = false;
    const auto recent = std::find(recent_.begin(), recent_.end(), text);
    if (recent == recent_.end()) {
        recent_.insert(recent_.begin(), std::string(text));
        if (static_cast<int>(recent_.size()) > kMaxRecentNames) {
            recent_.pop_back();
        }
    } else {
        // With A, B, C as recent names and C chosen, the order becomes C, A, B.
        std::rotate(recent_.begin(), recent, recent + 1);
        selectTop = true;
    }
    return SymbolChoice{address, IntToHex(address, 8), selectTop};
}

}  // namespace vindle
