#pragma once
// The text of one print message of the player, as the log shows it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vindle {

// When the message arrived: the locale's time text and the milliseconds (0 to 999) of the
// current time. Passed in so that the clock stays with the window.
struct PrintTime {
    std::string_view localeTime;
    int milliseconds = 0;
};

// "(" time "." milliseconds without leading zeros ")", with no blank after it: 5 ms end the
// stamp in ".5)", 50 ms in ".50)".
std::string PrintTimeStamp(const PrintTime& time);

// The message text of a print frame's payload: the optional time stamp, then either the
// payload as characters up to its first zero byte (printIsText) or every byte as two
// upper-case hex digits and a blank, the last byte included (0x0D 0x0A give "0D 0A ").
std::string PrintMessageText(std::span<const std::uint8_t> payload, bool printIsText,
                             const std::optional<PrintTime>& stamp = std::nullopt);

}  // namespace vindle
