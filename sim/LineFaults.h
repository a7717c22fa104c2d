#pragma once
// Faults on one direction of the serial line: byte N of the stream, counted from the moment
// the fault is set, is dropped or has bits flipped.

#include <cstdint>
#include <map>
#include <vector>

namespace vindle::sim {

class LineFaults {
public:
    void Drop(std::size_t byteIndex) { pending_[position_ + byteIndex].drop = true; }
    void Corrupt(std::size_t byteIndex, std::uint8_t xorMask) {
        pending_[position_ + byteIndex].xorMask ^= xorMask;
    }
    // Applies the faults to the next bytes of the stream; a dropped byte is removed.
    void Apply(std::vector<std::uint8_t>& bytes);
    void Clear() { pending_.clear(); }

private:
    struct Fault {
        bool drop = false;
        std::uint8_t xorMask = 0;
    };
    std::uint64_t position_ = 0;  // bytes of the stream seen so far
    std::map<std::uint64_t, Fault> pending_;
};

}  // namespace vindle::sim
