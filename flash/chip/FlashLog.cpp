#include "FlashLog.h"

#include <cstdio>
#include <string>

#include "FlashErrors.h"

namespace vindle {

std::string FinishedText(std::uint16_t sum) {
    char text[32];
    std::snprintf(text, sizeof text, "Finished!(%04X)", static_cast<unsigned>(sum));
    return text;
}

namespace {

constexpr std::string_view kErrorPrefix = "ERR: ";

}  // namespace

void FlashLog::AddLog(std::string_view prefix, std::string_view text) {
    std::string line(prefix);
    line += text;
    report_.AddLog(line);
}

void FlashLog::ReportProgress(std::uint16_t percent) {
    report_.ReportProgress(percent);
}

void FlashLog::Fail(int code) {
    if (!link_.Cancelled() && link_.PortGone()) {
        FailWith({});
        return;
    }
    AddLog(kErrorPrefix, FlashErrorText(code, link_.Cancelled()));
}

void FlashLog::Fail(int code, std::string_view reason) {
    if (link_.Cancelled() || link_.PortGone() || reason.empty()) {
        Fail(code);
        return;
    }
    std::string text(FlashErrorText(code, false));
    text += " (";
    text += reason;
    text += ")";
    AddLog(kErrorPrefix, text);
}

void FlashLog::FailWith(std::string_view text) {
    if (link_.Cancelled()) {
        AddLog(kErrorPrefix, FlashErrorText(feTerminate, true));
    } else if (link_.PortGone()) {
        // Whatever failed, the lost port is the cause the technician can act on.
        std::string line = "serial port lost!";
        const std::string reason = link_.Port().GoneReason();
        if (!reason.empty()) {
            line += " (" + reason + ")";
        }
        AddLog(kErrorPrefix, line);
    } else {
        AddLog(kErrorPrefix, text);
    }
}

}  // namespace vindle
