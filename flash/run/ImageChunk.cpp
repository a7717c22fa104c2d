#include "ImageChunk.h"

#include <new>

namespace vindle {

std::span<const std::uint8_t> ImageChunk::Block(std::uint32_t offset) const {
    const std::vector<std::uint8_t>& bank = FBanks[offset / kBankSize];
    return std::span<const std::uint8_t>(bank).subspan(offset % kBankSize, 256);
}

void ImageChunk::Release() {
    for (auto& bank : FBanks) {
        std::vector<std::uint8_t>().swap(bank);
    }
}

int LoadChunk(const ImageFile& file, ImageChunk& chunk, const std::atomic<bool>& terminate) {
    if (chunk.FFileSize == 0) {
        chunk.FFileSize = file.Size();
        if (chunk.FFileSize == 0) {
            return crUnreadable;
        }
    }
    chunk.FChunkSize = kChunkSize;
    std::uint64_t position = chunk.FFilePos;
    for (auto& bank : chunk.FBanks) {
        if (terminate.load()) {
            return crCancelled;
        }
        try {
            bank.assign(kBankSize, 0xFF);
        } catch (const std::bad_alloc&) {
            chunk.Release();
            return crNoMemory;
        }
        const long got = file.Read(position, bank.data(), kBankSize);
        if (got < 0 || (static_cast<std::uint64_t>(got) < kBankSize &&
                        position + static_cast<std::uint64_t>(got) < chunk.FFileSize)) {
            chunk.Release();
            return crUnreadable;
        }
        position += kBankSize;
    }
    chunk.FFilePos += kChunkSize;
    return chunk.FFilePos < chunk.FFileSize ? crMore : crLast;
}

}  // namespace vindle
