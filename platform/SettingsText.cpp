#include "SettingsText.h"

#include "HexText.h"

namespace vindle {

namespace {

std::string_view Value(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '"') {
        const std::size_t close = text.find('"', 1);
        if (close != std::string_view::npos) {
            return text.substr(1, close - 1);
        }
    }
    return Trim(text.substr(0, text.find(';')));
}

}  // namespace

SettingsValues ParseSettingsText(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    SettingsValues values;
    std::string section;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = Trim(line.substr(1, line.size() - 2));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        std::string key = section;
        key += '/';
        key += Trim(line.substr(0, equals));
        values.insert_or_assign(std::move(key), std::string(Value(line.substr(equals + 1))));
    }
    return values;
}

}  // namespace vindle
