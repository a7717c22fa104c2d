#pragma once
// The lines and progress of one flash run, and its failure line.

#include <cstdint>
#include <string>
#include <string_view>

#include "FlashReport.h"
#include "LinkPrimitives.h"

namespace vindle {

// "Finished!(%04X)": the run's closing line with its 16-bit sum.
std::string FinishedText(std::uint16_t sum);

class FlashLog {
public:
    FlashLog(FlashReport& report, const FlashLink& link) : report_(report), link_(link) {}

    // The line is the prefix followed directly by the text.
    void AddLog(std::string_view prefix, std::string_view text);
    void ReportProgress(std::uint16_t percent);
    // "ERR: " and the code's text; the cancel text once the run is cancelled, and the lost
    // port named when the port has gone.
    void Fail(int code);
    // The same line with the system's reason after the code's text: "ERR: fail to write output
    // file! (No space left on device)". The reason is left out where the cancel or the lost
    // port is what the line says.
    void Fail(int code, std::string_view reason);
    // A failure of this program's own, with its own text behind "ERR: " (the cancel text once
    // the run is cancelled).
    void FailWith(std::string_view text);

private:
    FlashReport& report_;
    const FlashLink& link_;
};

}  // namespace vindle
