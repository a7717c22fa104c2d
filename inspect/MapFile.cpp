/*
 * Turns linker map text into a bounded table of symbol names and addresses. ScanMapFile first cuts
 * the text at the area marker, then hops from one line start to the next and takes name and value
 * by their delimiters. A value that does not convert, or a full table, ends the scan with the
 * symbols gathered so far kept.
 */
#include "MapFile.h"

#include "Exceptions.h"
#include "FileIo.h"
#include "IntegerText.h"

namespace vindle {

namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The content before the first marker, compared without regard to case.
std::string_view BeforeMarker(std::string_view content) {
    const std::size_t n = kMapAreaMarker.size();
    for (std::size_t pos = 0; pos + n <= content.size(); ++pos) {
        if (UpperAscii(content[pos]) != 'A') {
            continue;
        }
        std::size_t i = 1;
        while (i < n && UpperAscii(content[pos + i]) == UpperAscii(kMapAreaMarker[i])) ++i;
        if (i == n) {
            return content.substr(0, pos);
        }
    }
    return content;
}

}  // namespace

MapScan ScanMapFile(std::string_view content) {
    MapScan scan;
    const std::string_view text = BeforeMarker(content);
    constexpr std::string_view kLineStart = "\r\n_";
    std::size_t pos = 0;
    while ((pos = text.find(kLineStart, pos)) != std::string_view::npos) {
        // Skips CR LF but keeps the underscore: "\r\n_main  00001F2C\r\n" gives the name "_main"
        // and the value "00001F2C".
        const std::size_t nameStart = pos + 2;
        const std::size_t nameEnd = text.find(' ', nameStart);
        if (nameEnd == std::string_view::npos) {
            break;
        }
        const std::size_t valueStart = text.find_first_not_of(' ', nameEnd);
        const std::size_t valueEnd =
            valueStart == std::string_view::npos ? valueStart : text.find('\r', valueStart);
        if (valueEnd == std::string_view::npos) {
            break;
        }
        const std::string_view name = text.substr(nameStart, nameEnd - nameStart);
        const std::string_view value = text.substr(valueStart, valueEnd - valueStart);
        // Resumes at the value's CR, not after it, because that CR LF also opens the next symbol
        // line.
        pos = valueEnd;

        // The value is empty when only blanks stand before the CR. Names with two leading
        // underscores are passed over too, and no skipped line counts towards the table limit.
        if (value.empty() || value.front() != '0' || (name.size() >= 2 && name[1] == '_') ||
            name.size() > kMaxSymbolField || value.size() > kMaxSymbolField) {
            continue;
        }
        if (scan.symbols.size() == kMaxSymbols) {
            scan.tableFull = true;
            break;
        }
        // The prefix makes the digits read as hexadecimal: 00001F2C becomes 7980.
        const std::string number = "0x" + std::string(value);
        const auto address = StrToInt(number);
        if (!address) {
            scan.failedName = std::string(name);
            scan.error = MakeConvertError(number).what();
            break;
        }
        scan.symbols.push_back({std::string(name), static_cast<std::uint32_t>(*address)});
    }
    return scan;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    try {
        return ReadFileBytes(path);
    } catch (const EInOutError&) {
        return std::nullopt;
    }
}

}  // namespace vindle
