#pragma once
// Where the key page's randomness comes from: a generator seeded with the time in seconds, as
// the run-time library's srand(time) and rand() do. Both are passed in, so tests choose them.

#include <cstdint>
#include <functional>

namespace vindle {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void Seed(std::uint32_t seed) = 0;
    virtual std::uint32_t Next() = 0;
};

// The C standard's reference rand(): 15-bit values from a 32-bit linear congruence, the same
// sequence on every platform. Each object has its own state.
class RunTimeRandom : public RandomSource {
public:
    void Seed(std::uint32_t seed) override { state_ = seed; }
    std::uint32_t Next() override;

private:
    std::uint32_t state_ = 1;
};

// The current time in whole seconds.
using SecondsSource = std::function<std::int64_t()>;
std::int64_t SystemSeconds();

// The sources a run builds its key page with; an unset part means a fresh RunTimeRandom and
// the system clock.
struct KeyPageSources {
    RandomSource* random = nullptr;
    SecondsSource now;
};

}  // namespace vindle
