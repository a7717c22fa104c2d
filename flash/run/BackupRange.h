#pragma once
// The backup file name with its optional address range: name, name;start or name;start:end,
// start and end in decimal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vindle {

struct BackupRange {
    std::string name;                    // everything before the first ";"
    std::optional<std::uint32_t> start;  // empty when there is no start text
    std::optional<std::uint32_t> end;    // empty when there is no end text
};

// The ":" counts only after the ";", so "C:\dumps\a.bin" is a name. The numbers are read as
// C's atol reads them (blanks and a sign first, up to the first other character, 0 without
// digits), kept modulo 2^32 as the 32-bit addresses hold them.
BackupRange ParseBackupName(std::string_view text);

}  // namespace vindle
