#pragma once
// The image 64 KB at a time, in two banks of 32 KB: views into the image held whole, whose
// bytes beyond the end of the file read as 0xFF.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "HeldImage.h"

namespace vindle {

inline constexpr std::uint32_t kBankSize = 0x8000;

enum ChunkResult : int {
    crLast = 1,         // the last chunk is loaded
    crMore = 2,         // a chunk is loaded and more follow
    crUnreadable = -2,  // the image is empty
    crCancelled = -4,   // the run was cancelled before a bank
};

struct ImageChunk {
    std::array<std::span<const std::uint8_t>, 2> FBanks;  // empty when none is loaded
    std::uint64_t FFileSize = 0;                          // 0 until taken by the first load
    std::uint64_t FFilePos = 0;                           // image offset of the next chunk
    std::uint32_t FChunkSize = 0;

    // Block i of the chunk (256 bytes), taken from its bank.
    std::span<const std::uint8_t> Block(std::uint32_t offset) const;
    void Release();
};

int LoadChunk(const HeldImage& image, ImageChunk& chunk, const std::atomic<bool>& terminate);

}  // namespace vindle
