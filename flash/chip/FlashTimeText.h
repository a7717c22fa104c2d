#pragma once
// The time as the begin and end lines of an upgrade show it: "Tue Jan 07 14:03:09 2003",
// English names whatever the locale.

#include <ctime>
#include <string>

namespace vindle {

std::string FlashTimeText(const std::tm& time);
std::string FlashTimeTextNow();

}  // namespace vindle
