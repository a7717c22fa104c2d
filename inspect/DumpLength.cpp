#include "DumpLength.h"

#include <string>

#include "Exceptions.h"
#include "IntegerText.h"

namespace vindle {

std::int32_t NormalDumpLength(std::int32_t requested) {
    // Limiting first keeps the rounding clear of the top of the range.
    if (requested > kDumpCapacity) {
        return kDumpCapacity;
    }
    if (requested <= 0) {
        return kDefaultDumpLength;  // -3 to -1 would round up to 0: also 256
    }
    return (requested + 3) / 4 * 4;
}

std::int32_t DumpLengthFromText(std::string_view text, std::int32_t current) {
    if (text.empty()) {
        return current;
    }
    const auto value = StrToInt(text);
    if (!value) {
        throw MakeConvertError(std::string(text));
    }
    return NormalDumpLength(*value);
}

}  // namespace vindle
