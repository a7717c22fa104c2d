#pragma once
// The CPPM key record number of an upgrade: the number typed, or once an upgrade has started
// with 0 typed, automatic numbering from 1 that never ends while the program runs.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vindle {

enum class StepDirection { Up, Down };

class CppmNumbering {
public:
    // At the start of an upgrade: a number of 0 with the key box ticked turns automatic
    // numbering on.
    void UpgradeStarts(bool keyTicked, std::int32_t typed);
    // The record number of a run: 0 for a backup or with the key box clear; the next automatic
    // number (used up whatever the run's outcome) or else the typed one.
    std::int32_t Take(bool keyTicked, bool upgrade, std::int32_t typed);

    bool AutoNumber() const { return autoNumber_; }
    std::int32_t Next() const { return next_; }
    // The number the last upgrade took under automatic numbering.
    std::int32_t LastTaken() const { return next_ - 1; }

private:
    std::int32_t next_ = 1;
    bool autoNumber_ = false;
};

// The up-down beside the number: one more, or one less but never below 0 from 0
// (the ends of the 32-bit range stay put).
std::int32_t StepCppmKey(std::int32_t number, StepDirection direction);

// The number in the box: leading blanks and a sign, the digits up to the first other
// character; 0 without digits. Empty when the digits do not fit a record number (a signed
// 32-bit integer): such a number is refused rather than taken as another record.
std::optional<std::int32_t> CppmKeyFromText(std::string_view text);

}  // namespace vindle
