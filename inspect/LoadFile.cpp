/*
 * Hands out the bytes of a disk file through a chunk buffer that Next drains and Fill refills.
 * NextByte either passes raw bytes on or lets the token reader pull characters from this same
 * object as its source. Open resets the position and the token state, so one object can read
 * several files in turn.
 */
#include "LoadFile.h"

#include "Exceptions.h"

namespace vindle {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

LoadKind LoadKindOf(std::string_view fileName) {
    if (fileName.ends_with("bin")) {
        return LoadKind::Bin;
    }
    if (fileName.ends_with("hex")) {
        return LoadKind::Hex;
    }
    return LoadKind::None;
}

bool LoadFile::Open(const std::string& path, LoadKind kind) {
    kind_ = kind;
    tokens_ = HexTokenReader();
    file_ = FileHandle();
    // Equal positions mean an empty buffer, so the first Next goes straight to Fill.
    pos_ = end_ = 0;
    if (kind == LoadKind::None) {
        return false;
    }
    try {
        file_ = FileHandle::Open(path, FileMode::Read);
    } catch (const EInOutError&) {
        return false;  // the window says "Can't Open File"
    }
    buffer_.resize(kReadChunk);
    return true;
}

bool LoadFile::Fill() {
    if (!file_.IsOpen()) {
        return false;
    }
    std::size_t got = 0;
    try {
        got = file_.ReadSome(buffer_.data(), buffer_.size());
    } catch (const EInOutError&) {
        got = 0;
    }
    if (got == 0) {
        // Closing the handle makes the end final: later calls stop at the IsOpen check.
        file_ = FileHandle();  // the end, or an error that ends the file here
        return false;
    }
    pos_ = 0;
    end_ = got;
    return true;
}

int LoadFile::Next() {
    if (pos_ == end_ && !Fill()) {
        return -1;
    }
    return buffer_[pos_++];
}

std::uint8_t LoadFile::NextByte() {
    if (kind_ == LoadKind::Bin) {
        const int c = Next();
        return c < 0 ? 0xFF : static_cast<std::uint8_t>(c);
    }
    tokens_.ReadToken(*this);
    return static_cast<std::uint8_t>(tokens_.Value());
}

}  // namespace vindle
