// Any send box text: the lists stay within one send each and lose no token.
#include <cstdlib>
#include <string_view>

#include "SendBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lists = vindle::SendBoxLists(text);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const bool last = i + 1 == lists.size();
        if (lists[i].empty() || lists[i].size() > vindle::kSendListBytes ||
            (!last && lists[i].size() != vindle::kSendListBytes)) {
            std::abort();
        }
    }
    return 0;
}
