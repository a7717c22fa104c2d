#pragma once
// Where a flash run's log lines and progress go. The flash window's worker delivers both to
// the window; tests collect them.

#include <cstdint>
#include <string>

namespace vindle {

class FlashReport {
public:
    virtual ~FlashReport() = default;
    // One line of the flash log: the prefix and the text already joined. Returns when the line
    // is shown.
    virtual void AddLog(const std::string& line) = 0;
    // The percentage for the gauge and the title; it may exceed 100.
    virtual void ReportProgress(std::uint16_t percent) = 0;
};

}  // namespace vindle
