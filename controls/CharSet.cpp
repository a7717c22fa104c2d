#include "CharSet.h"

namespace vindle {

namespace {

constexpr std::uint8_t kBackspace = 8;

bool IsList(std::string_view text) {
    return text.size() >= 2 && text.front() == '[' && text.back() == ']';
}

}  // namespace

void CharSet::AddRange(std::uint8_t first, std::uint8_t last) {
    for (unsigned c = first; c <= last; ++c) {
        bits_.set(c);
    }
}

// Each item adds the last character read before its "," or "]"; an item with a "." adds the
// range from the last character before the first dot through the item's last character. A
// quote stands for the character after it, which is still read in its own turn.
void AddListedChars(std::string_view list, CharSet& set) {
    std::uint8_t pending = 0;
    std::uint8_t rangeEnd = 0;
    bool range = false;
    for (std::size_t i = 1; i < list.size(); ++i) {
        auto c = static_cast<std::uint8_t>(list[i]);
        if (c == ',' || c == ']') {
            if (range) {
                set.AddRange(pending, rangeEnd);
            } else {
                set.Add(pending);
            }
            pending = 0;
            rangeEnd = 0;
            range = false;
            c = 0;
        }
        if (c == '.') {
            range = true;
        }
        if (c == '\'' && i + 1 < list.size()) {
            c = static_cast<std::uint8_t>(list[i + 1]);
        }
        (range ? rangeEnd : pending) = c;
    }
}

void ValidChars::Assign(std::string_view value) {
    if (value == text_) {
        return;
    }
    if (IsList(value)) {
        text_ = value;
        AddListedChars(value, set_);
    } else {
        text_ = kInvalidFormat;
        text_ += value;
    }
}

bool ValidChars::Accepts(std::uint8_t key) const {
    return set_.Empty() || set_.Contains(key) || key == kBackspace;
}

}  // namespace vindle
