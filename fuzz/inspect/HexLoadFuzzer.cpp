// The hex load file's token reader on arbitrary content: runs of any length, NULs, bytes
// above 0x7F, no white space at all; the same content read as a load file from a file, which
// must give the same bytes; and the dump's reply store and file text on the same bytes taken
// as reply texts.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "DumpBuffer.h"
#include "DumpGrid.h"
#include "HexToken.h"
#include "LoadFile.h"
#include "MemDataFile.h"
#include "WriteBack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);

    vindle::TextByteSource source(content);
    vindle::HexTokenReader reader;
    std::size_t tokens = 0;
    while (reader.ReadToken(source)) {
        const std::string_view token = reader.Token();
        if (token.empty() || token.size() > vindle::HexTokenReader::kTokenCapacity) {
            std::abort();
        }
        for (char c : token) {
            if (vindle::IsTokenSpace(static_cast<unsigned char>(c))) {
                std::abort();
            }
        }
        const int value = reader.Value();
        if (value < 0 || value > 0xFF || ++tokens > size) {
            std::abort();
        }
    }
    // Past the end the last token stays.
    const std::string_view last = reader.Token();
    if (reader.ReadToken(source) || reader.Token() != last) {
        std::abort();
    }

    // The load file over a file in memory reads what the text source read, and repeats its
    // last token, or 0xFF past a bin file's end.
    const int fd = ::memfd_create("load", MFD_CLOEXEC);
    if (fd >= 0) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        vindle::LoadFile hex;
        vindle::LoadFile bin;
        if (done == size && hex.Open(path, vindle::LoadKind::Hex) &&
            bin.Open(path, vindle::LoadKind::Bin)) {
            vindle::TextByteSource again(content);
            vindle::HexTokenReader expected;
            for (std::size_t i = 0; i <= tokens + 1; ++i) {
                expected.ReadToken(again);
                if (hex.NextByte() != expected.Value()) {
                    std::abort();
                }
            }
            for (std::size_t i = 0; i < size + 2; ++i) {
                const int byte = i < size ? data[i] : 0xFF;
                if (bin.NextByte() != byte) {
                    std::abort();
                }
            }
        }
        ::close(fd);
    }

    vindle::LoadKindOf(content);
    const vindle::WriteBackStart start = vindle::WriteBackStartAddress(content);
    if (start.address.has_value() == !start.error.empty()) {
        std::abort();
    }

    // The same bytes as reply texts, cut at every blank, into a dump of up to 64 bytes.
    vindle::DumpBuffer buffer;
    buffer.SetLength(vindle::NormalDumpLength(static_cast<std::int32_t>(size % 64)));
    std::size_t from = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || content[i] == ' ') {
            buffer.StoreReply(content.substr(from, i - from));
            from = i + 1;
        }
    }
    if (buffer.FDumpCount() > buffer.FDumpLength()) {
        std::abort();
    }
    buffer.CutToGroups();
    for (int r = 0; r < vindle::kGridRows; ++r) {
        for (int f = 0; f < vindle::kCharColumns; ++f) {
            if (vindle::CharCellText(buffer, r, f, vindle::ByteOrder::LittleEndian).size() != 2) {
                std::abort();
            }
            vindle::HexCellText(buffer, r, f / 4,
                                {vindle::ByteOrder::LittleEndian, vindle::HexCells::DoubleWords});
        }
    }
    if (vindle::MemDataText(buffer).size() < static_cast<std::size_t>(buffer.FDumpLength())) {
        std::abort();
    }
    return 0;
}
