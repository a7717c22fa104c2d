/*
 * Formats a dump buffer as text in memory, then writes it in one replacement and turns a file
 * error into a message for the caller.
 */
#include "MemDataFile.h"

#include "Exceptions.h"
#include "FileIo.h"

namespace vindle {

std::string MemDataText(const DumpBuffer& buffer) {
    std::string text;
    const std::int32_t length = buffer.FDumpLength();
    // Three characters per entry and two per full line: 32 entries reserve 96 + 4.
    text.reserve(length > 0 ? static_cast<std::size_t>(length) * 3 + length / 8 : 0);
    for (std::int32_t k = 0; k < length; ++k) {
        text += buffer.Entry(k);
        text += ' ';
        if (k % 16 == 15) {
            text += "\r\n";
        }
    }
    return text;
}

std::optional<std::string> SaveMemData(const std::string& path, const DumpBuffer& buffer) {
    try {
        ReplaceFileContent(path, MemDataText(buffer));
    } catch (const EInOutError& e) {
        return std::string("Can't Save File\n") + e.what();
    }
    return std::nullopt;
}

}  // namespace vindle
