/*
 * Turns the two refresh controls into a timer interval, where an empty result tells the caller to
 * keep the present one.
 */
#include "RefreshInterval.h"

#include "IntegerText.h"

namespace vindle {

std::optional<int> TrackBarInterval(int position) {
    if (position <= 0) {
        return std::nullopt;
    }
    // Position 3 gives 1666; a position above 5000 gives 0.
    return kDefaultRefreshInterval / position;
}

std::optional<int> IntervalFromText(std::string_view text) {
    auto value = StrToInt(text);
    if (!value || *value < 0) {
        return std::nullopt;
    }
    return *value;
}

}  // namespace vindle
