#include "SendBox.h"

#include "HexText.h"

namespace vindle {

std::vector<std::vector<std::uint8_t>> SendBoxLists(std::string_view text) {
    std::vector<std::vector<std::uint8_t>> lists;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        const std::string_view token = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view{} : Trim(rest.substr(blank));
        if (token.empty()) {
            break;
        }
        if (lists.empty() || lists.back().size() == kSendListBytes) {
            lists.emplace_back().reserve(kSendListBytes);
        }
        lists.back().push_back(static_cast<std::uint8_t>(HexToByte(token)));
    }
    return lists;
}

}  // namespace vindle
