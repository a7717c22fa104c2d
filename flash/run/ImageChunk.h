#pragma once
// The image 64 KB at a time, in two banks of 32 KB filled with 0xFF before the file is read
// into them, so whatever lies beyond the end of the file reads as 0xFF.

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "ImageFile.h"

namespace vindle {

inline constexpr std::uint32_t kBankSize = 0x8000;
inline constexpr std::uint32_t kChunkSize = 0x10000;

enum ChunkResult : int {
    crLast = 1,         // the last chunk is loaded
    crMore = 2,         // a chunk is loaded and more follow
    crUnreadable = -2,  // the file is empty or a read failed before its end
    crNoMemory = -3,    // a bank could not be allocated
    crCancelled = -4,   // the run was cancelled before a bank
};

struct ImageChunk {
    std::array<std::vector<std::uint8_t>, 2> FBanks;  // empty when not allocated
    std::uint64_t FFileSize = 0;                      // 0 until measured by the first load
    std::uint64_t FFilePos = 0;                       // file offset of the next chunk
    std::uint32_t FChunkSize = 0;

    // Block i of the chunk (256 bytes), taken from its bank.
    std::span<const std::uint8_t> Block(std::uint32_t offset) const;
    void Release();
};

int LoadChunk(const ImageFile& file, ImageChunk& chunk, const std::atomic<bool>& terminate);

}  // namespace vindle
