#include "PrintLines.h"

#include <algorithm>

namespace vindle {

void PrintLines::Advance() {
    if (index_ < kLineCount - 1) {
        ++index_;
    } else {
        if (slots_[Physical(0)].length != 0) {
            ++gone_;  // an empty line was never shown
        }
        first_ = (first_ + 1) % kLineCount;
    }
    Current().length = 0;
}

void PrintLines::Merge(std::string_view text) {
    // The room test uses the whole message length on purpose, also for the parts after a
    // line feed: a message is kept on lines of its own rather than split across old ones.
    const std::size_t total = text.size();
    std::size_t pos = 0;
    while (pos < total) {
        if (Current().length == kLineLength || Current().length + total > kLineLength) {
            Advance();
        }
        Slot& line = Current();
        const std::size_t room = kLineLength - line.length;
        const std::size_t feed = text.find('\n', pos);
        const std::size_t stop = std::min({feed, total, pos + room});
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(pos),
                  text.begin() + static_cast<std::ptrdiff_t>(stop),
                  line.text.begin() + line.length);
        line.length = static_cast<std::uint8_t>(line.length + (stop - pos));
        pos = stop;
        if (pos < total && text[pos] == '\n') {
            if (line.length != 0) {
                Advance();
            }
            ++pos;
        }
    }
}

void PrintLines::Clear() {
    for (int i = 0; i <= index_; ++i) {
        Slot& line = slots_[Physical(i)];
        if (line.length != 0) {
            ++gone_;
        }
        line.length = 0;
    }
    index_ = 0;
    first_ = 0;
}

std::string_view PrintLines::Line(int index) const {
    if (index < 0 || index >= kLineCount) {
        return {};
    }
    const Slot& line = slots_[Physical(index)];
    return {line.text.data(), line.length};
}

std::vector<std::string_view> PrintLines::ShownLines() const {
    std::vector<std::string_view> shown;
    shown.reserve(static_cast<std::size_t>(index_) + 1);
    for (int i = 0; i <= index_; ++i) {
        const Slot& line = slots_[Physical(i)];
        if (line.length != 0) {
            shown.emplace_back(line.text.data(), line.length);
        }
    }
    return shown;
}

}  // namespace vindle
