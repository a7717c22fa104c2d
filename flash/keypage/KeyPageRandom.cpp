#include "KeyPageRandom.h"

#include <ctime>

namespace vindle {

std::uint32_t RunTimeRandom::Next() {
    state_ = state_ * 1103515245U + 12345U;
    return (state_ / 65536U) % 32768U;
}

std::int64_t SystemSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace vindle
