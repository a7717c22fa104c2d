#include "ImageChunk.h"

namespace vindle {

std::span<const std::uint8_t> ImageChunk::Block(std::uint32_t offset) const {
    return FBanks[offset / kBankSize].subspan(offset % kBankSize, 256);
}

void ImageChunk::Release() {
    FBanks = {};
}

int LoadChunk(const HeldImage& image, ImageChunk& chunk, const std::atomic<bool>& terminate) {
    if (chunk.FFileSize == 0) {
        chunk.FFileSize = image.Size();
        if (chunk.FFileSize == 0) {
            return crUnreadable;
        }
    }
    chunk.FChunkSize = kChunkSize;
    std::uint64_t position = chunk.FFilePos;
    for (auto& bank : chunk.FBanks) {
        if (terminate.load()) {
            chunk.Release();
            return crCancelled;
        }
        bank = image.Bytes(position, kBankSize);
        if (bank.size() != kBankSize) {
            chunk.Release();
            return crUnreadable;
        }
        position += kBankSize;
    }
    chunk.FFilePos += kChunkSize;
    return chunk.FFilePos < chunk.FFileSize ? crMore : crLast;
}

}  // namespace vindle
