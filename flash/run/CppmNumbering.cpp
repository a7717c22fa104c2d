#include "CppmNumbering.h"

#include <limits>

#include "IntegerText.h"

namespace vindle {

void CppmNumbering::UpgradeStarts(bool keyTicked, std::int32_t typed) {
    if (keyTicked && typed == 0) {
        autoNumber_ = true;
    }
}

std::int32_t CppmNumbering::Take(bool keyTicked, bool upgrade, std::int32_t typed) {
    if (!keyTicked || !upgrade) {
        return 0;
    }
    if (!autoNumber_) {
        return typed;
    }
    return next_++;
}

std::int32_t StepCppmKey(std::int32_t number, StepDirection direction) {
    // The ends of the range stay where they are rather than overflow.
    if (direction == StepDirection::Up) {
        return number == std::numeric_limits<std::int32_t>::max() ? number : number + 1;
    }
    if (number == 0 || number == std::numeric_limits<std::int32_t>::min()) {
        return number;
    }
    return number - 1;
}

std::optional<std::int32_t> CppmKeyFromText(std::string_view text) {
    return FittingLeadingDecimal(text);
}

}  // namespace vindle
