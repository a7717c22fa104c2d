#pragma once
// The image names that select another action of an upgrade instead of an image file.

#include <string_view>

namespace vindle {

inline constexpr std::string_view kIdentifyName = "identify";
inline constexpr std::string_view kEraseName = "erase";

// The name is the special one, in any case ("Identify", "ERASE").
bool IsSpecialName(std::string_view name, std::string_view special);

}  // namespace vindle
