#pragma once
// The refresh timer's interval from the track bar and from the interval box.

#include <optional>
#include <string_view>

namespace vindle {

inline constexpr int kDefaultRefreshInterval = 5000;  // ms, the interval box's first text

// 5000 / position ms, rounded down; empty (no change) at position 0 or below.
std::optional<int> TrackBarInterval(int position);

// The interval box's text by the platform's integer conversion; empty (no change) when it
// does not convert or is negative (-1 included). 0 is an interval: the timer stops ticking.
std::optional<int> IntervalFromText(std::string_view text);

}  // namespace vindle
