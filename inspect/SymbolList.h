#pragma once
// The symbol combo's model: the names chosen last above a separator, then the map file's
// symbols in file order, and the choice of a typed or picked name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MapFile.h"

namespace vindle {

inline constexpr char kSymbolSeparator[] = "------------------------";
inline constexpr int kMaxRecentNames = 4;

struct SymbolLoad {
    std::optional<std::string>
        error;               // "'%s' is not a valid integer value", for the caller to show
    bool tableFull = false;  // symbols after the 10000th were left out
    // A directory, FIFO or device: refused before anything is read, and nothing loaded.
    bool notRegular = false;
};

struct SymbolChoice {
    std::uint32_t address;
    std::string addressText;  // eight upper-case hex digits, for the address box
    bool selectTop;           // a recent name moved to the top: the combo selects item 0
};

class SymbolList {
public:
    SymbolList() = default;
    SymbolList(const SymbolList&) = delete;
    SymbolList& operator=(const SymbolList&) = delete;
    SymbolList(SymbolList&&) = default;
    SymbolList& operator=(SymbolList&&) = default;

    // Replaces the symbols with those of the content and empties the recent names.
    SymbolLoad Load(std::string_view content);
    // As Load with the file's content. A file that cannot be read leaves the list empty and
    // reports nothing; one that is no regular file leaves it empty and says so (notRegular).
    SymbolLoad LoadFile(const std::string& path);

    int SymbolCount() const { return static_cast<int>(symbolAddrs_.size()); }
    int RecentCount() const { return static_cast<int>(recent_.size()); }
    std::span<const std::uint32_t> SymbolAddrs() const { return symbolAddrs_; }

    // The combo's items: the recent names latest first and the separator when there are any,
    // then the listed names (the symbols and, after a failed conversion, its name).
    std::vector<std::string> Items() const;

    // The first symbol named exactly the text: its address, and the recent names updated.
    // Empty when no symbol has that name (part of a name, the separator, an empty text, the
    // name whose value failed to convert); nothing changes then.
    std::optional<SymbolChoice> Choose(std::string_view text);

private:
    void Clear();

    std::vector<std::string> names_;
    std::vector<std::uint32_t> symbolAddrs_;
    // Name to the address of its first symbol; the views point into names_.
    std::unordered_map<std::string_view, std::uint32_t> firstAddress_;
    std::vector<std::string> recent_;
};

}  // namespace vindle
