// The backup name with its range on arbitrary texts: the name is the text before the first
// ";", and the range never reaches past the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "BackupRange.h"
#include "FlashParams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vindle::BackupRange range = vindle::ParseBackupName(text);
    const std::size_t semicolon = text.find(';');
    if (range.name != text.substr(0, semicolon)) {
        std::abort();
    }
    if (semicolon == std::string_view::npos && (range.start || range.end)) {
        std::abort();
    }
    if (range.end && text.find(':', semicolon) == std::string_view::npos) {
        std::abort();
    }
    vindle::FlashFileNameFits(text);
    return 0;
}
