// The key file record reader and the key page on arbitrary files and record numbers: the first
// two bytes are a signed record number, the rest is the key file, read from memory and from a
// real file. Whenever a page is built it must hold the record and no 0xFF outside it.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "Des.h"
#include "KeyPage.h"

namespace {

char scratchName[] = "/tmp/vindle-key-fuzz-XXXXXX";

void RemoveScratch() {
    ::unlink(scratchName);
}

// One file for every input, removed at exit.
const char* ScratchFile() {
    static const bool made = [] {
        const int fd = ::mkstemp(scratchName);
        if (fd < 0) {
            std::abort();
        }
        ::close(fd);
        std::atexit(RemoveScratch);
        return true;
    }();
    (void)made;
    return scratchName;
}

void WriteScratch(std::span<const std::uint8_t> bytes) {
    const int fd = ::open(ScratchFile(), O_WRONLY | O_TRUNC);
    if (fd < 0) {
        std::abort();
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            std::abort();
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void CheckPage(const vindle::KeyPage& page, std::span<const std::uint8_t> field) {
    const std::size_t keyAt = vindle::KeyPageBase - (page[vindle::KeyPageShiftByte] & 3);
    vindle::DesKey key{};
    for (std::size_t j = 0; j < key.size(); ++j) key[j] = vindle::ReverseBits(page[keyAt + j]);
    vindle::DesKeyStore store;
    vindle::DesSetKey(store, key, vindle::DesMode::Decipher);
    for (std::size_t i = 0; i < vindle::KeyRecordFieldSize; i += 8) {
        std::uint8_t plain[8];
        vindle::DesBlock(store, std::span<const std::uint8_t, 8>(page.data() + keyAt + 8 + i, 8),
                         plain);
        if (std::memcmp(plain, field.data() + i, 8) != 0) {
            std::abort();
        }
    }
    for (std::size_t i = 0; i < page.size(); ++i) {
        const bool inRecord = i >= keyAt + 8 && i < keyAt + 8 + vindle::KeyRecordFieldSize;
        if (!inRecord && page[i] == 0xFF) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int record = static_cast<std::int16_t>(data[0] << 8 | data[1]);
    const std::span<const std::uint8_t> file(data + 2, size - 2);
    const auto seconds = [record] { return static_cast<std::int64_t>(record) * 7919; };

    const bool holds = record >= 1 && static_cast<std::size_t>(record) * 204 - 15 <= file.size();
    vindle::RunTimeRandom random;
    const vindle::KeyPageBuild fromBytes =
        vindle::BuildKeyPageFromBytes(file, record, random, seconds);
    if (fromBytes.page.has_value() != holds ||
        (fromBytes.error == vindle::KeyPageError::None) != holds ||
        (!holds && fromBytes.error != vindle::KeyPageError::ReadFailed)) {
        std::abort();
    }

    WriteScratch(file);
    const vindle::KeyPageBuild fromFile =
        vindle::BuildKeyPageFromFile(ScratchFile(), record, random, seconds);
    if (fromFile.error != fromBytes.error || fromFile.page != fromBytes.page) {
        std::abort();
    }
    if (holds) {
        CheckPage(*fromBytes.page, file.subspan(static_cast<std::size_t>(record) * 204 - 191,
                                                vindle::KeyRecordFieldSize));
    }
    return 0;
}
