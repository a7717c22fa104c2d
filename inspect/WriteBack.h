#pragma once
// Load's writes, free of widgets: the start address and the count from the window's boxes,
// the address and data of each write, the progress bar's position and the pause after every
// write. Write i goes to start + i (for every type, wrapping at 32 bits) with the file's
// next byte; no reply is awaited.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "LoadFile.h"

namespace vindle {

// The start address of a write-back, or why there is none. Unlike the dump's reads, a text
// that is not hex is refused before anything is written, rather than starting at FFFFFFFF
// and wrapping through 0 into memory the user never named.
struct WriteBackStart {
    std::optional<std::uint32_t> address;
    std::string error;  // the message to show when there is no address
};

// 0 for an empty box; the box's hex value (blanks around it ignored, all 32 bits usable);
// else the error "'%s' is not a valid hex address".
WriteBackStart WriteBackStartAddress(std::string_view addressText);

// The number of writes: 0 for an empty box, else the platform's integer conversion of the
// text; 0 or less writes nothing. Throws EConvertError ("'%s' is not a valid integer
// value") when the text is not an integer: nothing is written then.
std::int32_t WriteBackCount(std::string_view lengthText);

// A byte as the write's data: taken as a signed 8-bit number widened to 32 bits, so 0x80 to
// 0xFF carry all 24 upper bits set (the four-byte types send them).
std::uint32_t WriteBackData(std::uint8_t byte);

struct WriteBackWrite {
    std::uint32_t address;
    std::uint32_t data;
    bool operator==(const WriteBackWrite&) const = default;
};

// Write `index` (0 to count - 1) with the file's next byte.
WriteBackWrite NextWrite(LoadFile& file, std::uint32_t start, std::int32_t index);

// The progress bar's position during write `index`: index * max / count, without overflow.
int WriteBackProgress(std::int32_t index, int max, std::int32_t count);

// Added to each write's wire time so that the player has handled one write before the next
// one starts arriving.
inline constexpr std::chrono::microseconds kWriteBackMargin{200};

// The time a number of bytes takes on the wire at the rate (8 data bits, a start and a stop
// bit each), rounded up to the microsecond.
std::chrono::microseconds WireTime(std::size_t wireBytes, int baudRate);

// The pause after one write of the type: the wire time of its packet sent as a monitor
// command (a "P" before every byte), the dotted form's when the register window's address
// box holds a point, plus the margin. Only the margin for a type that writes nothing.
std::chrono::microseconds WriteBackPause(std::uint8_t type, bool dotted, int baudRate);

}  // namespace vindle
