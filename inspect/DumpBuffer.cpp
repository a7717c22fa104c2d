/*
 * Keeps the dump's digits as two-character entries: StoreReply splits a reply and Store appends
 * each piece at the count. Restarting or cutting moves only the count, so Entry still returns
 * older digits beyond it and readers compare with FDumpCount first. Every change of the count
 * raises the revision.
 */
#include "DumpBuffer.h"

#include <algorithm>

namespace vindle {

std::string_view DumpBuffer::Entry(std::int32_t k) const {
    if (k < 0 || k >= kDumpCapacity || !filled_[static_cast<std::size_t>(k)]) {
        return {};
    }
    const auto& entry = entries_[static_cast<std::size_t>(k)];
    return {entry.data(), entry.size()};
}

void DumpBuffer::Store(std::string_view piece) {
    // The buffer's own capacity bounds the store even if the length was set beyond it.
    const std::int32_t end = std::min(length_, kDumpCapacity);
    if (count_ >= end) {
        return;
    }
    const auto k = static_cast<std::size_t>(count_);
    entries_[k] = {piece[0], piece[1]};
    filled_[k] = true;
    ++count_;
    ++revision_;
}

void DumpBuffer::StoreReply(std::string_view text) {
    if (text.size() == 2) {
        Store(text);
    } else if (text.size() == 8) {
        for (std::size_t i = 0; i < 8; i += 2) {
            Store(text.substr(i, 2));
        }
    }
}

void DumpBuffer::Restart() {
    if (count_ != 0) {
        count_ = 0;
        ++revision_;
    }
}

void DumpBuffer::SetLength(std::int32_t length) {
    length_ = length;
    // A negative length is taken as 0 here, so the count never drops below zero.
    if (count_ > std::max(length_, 0)) {
        count_ = std::max(length_, 0);
        ++revision_;
    }
}

void DumpBuffer::CutToGroups() {
    // With 10 entries stored, 10 - 10 % 4 leaves 8 counted.
    const std::int32_t cut = count_ - count_ % 4;
    if (cut != count_) {
        count_ = cut;
        ++revision_;
    }
}

}  // namespace vindle
