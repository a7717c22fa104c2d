/*
 * Applies pending drops and bit flips to a block of stream bytes by absolute position, removing
 * each fault once its byte has passed.
 */
#include "LineFaults.h"

namespace vindle::sim {

void LineFaults::Apply(std::vector<std::uint8_t>& bytes) {
    const std::uint64_t start = position_;
    position_ += bytes.size();
    // The map is ordered by position, so a first fault beyond this block means the block is
    // untouched.
    if (pending_.empty() || pending_.begin()->first >= position_) {
        return;
    }
    std::vector<std::uint8_t> kept;
    kept.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto it = pending_.find(start + i);
        if (it == pending_.end()) {
            kept.push_back(bytes[i]);
            continue;
        }
        if (!it->second.drop) {
            kept.push_back(bytes[i] ^ it->second.xorMask);
        }
        pending_.erase(it);
    }
    bytes.swap(kept);
}

}  // namespace vindle::sim
