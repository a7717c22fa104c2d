// The address forms of Read and Write, the four-byte parse and the up-down stepping on
// arbitrary address texts and type indexes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "AddressStepping.h"
#include "AddressText.h"
#include "IntegerText.h"
#include "RefreshInterval.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int typeIndex = static_cast<int>(data[0] % 16) - 1;  // -1 (none) to 14
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    for (auto use : {vindle::AddressUse::Read, vindle::AddressUse::Write}) {
        auto request = vindle::ResolveAddress(use, text, typeIndex);
        if (request && request->fourByte && use == vindle::AddressUse::Read) {
            std::abort();
        }
    }
    vindle::ParseFourByteAddress(text);
    vindle::StrToInt(text);
    vindle::LeadingDecimal(text);
    vindle::IntervalFromText(text);

    for (auto direction : {vindle::StepDirection::Up, vindle::StepDirection::Down}) {
        auto stepped = vindle::StepAddress(text, direction, typeIndex);
        if (stepped.has_value() == text.empty()) {
            std::abort();
        }
        // The stepped text is stepped again, as the next arrow press would.
        if (stepped) {
            vindle::StepAddress(*stepped, direction, typeIndex);
            vindle::ResolveAddress(vindle::AddressUse::Read, *stepped, typeIndex);
        }
    }
    return 0;
}
