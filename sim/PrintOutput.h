#pragma once
// The player's print messages: print frames (a 2-byte header 0xA0 to 0xBF, bit 4 set for text,
// then the payload length; at most 255 payload bytes, longer messages take several frames),
// the queue of messages not yet sent, the message script and the flood generator.

#include <chrono>
#include <cstdint>
#include <deque>
#include <istream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vindle::sim {

inline constexpr std::uint8_t kTextFrameHeader = 0xB0;
inline constexpr std::uint8_t kByteFrameHeader = 0xA0;
inline constexpr std::size_t kMaxPrintPayload = 255;

// The frames of one message; nothing for an empty one.
std::vector<std::uint8_t> TextFrames(std::string_view text);
std::vector<std::uint8_t> ByteFrames(std::span<const std::uint8_t> bytes);

inline constexpr std::string_view kBootBanner = "Vindle simulated player, monitor ready\n";

// One line of a message script: "delay_ms text", the delay counted from the line before.
struct ScriptLine {
    std::chrono::milliseconds delay{0};
    std::string text;
};
// Blank lines and lines beginning with '#' are skipped; "\n" in a text is a line feed and
// "\\" a backslash. std::runtime_error naming the line for a line without a delay.
std::vector<ScriptLine> ParsePrintScript(std::istream& in);

// Messages of 10 to 120 characters, some of them ending in or holding line feeds; the same
// seed gives the same messages.
class FloodSource {
public:
    explicit FloodSource(std::uint32_t seed = 1) : random_(seed) {}
    std::string Next();

private:
    std::mt19937 random_;
    std::uint32_t number_ = 0;
};

// Frames waiting until print output is allowed (not stopped and the link in reply mode).
class PrintOutput {
public:
    // Beyond this many waiting bytes new messages are dropped, so a stopped player cannot grow
    // without bound.
    static constexpr std::size_t kMaxWaitingBytes = 64 * 1024;

    void QueueText(std::string_view text) { Queue(TextFrames(text)); }
    void QueueBytes(std::span<const std::uint8_t> bytes) { Queue(ByteFrames(bytes)); }
    // The waiting frames, when allowed; nothing otherwise.
    std::vector<std::uint8_t> Take(bool allowed);
    std::size_t WaitingBytes() const { return waiting_.size(); }
    std::size_t DroppedMessages() const { return dropped_; }
    void Clear() { waiting_.clear(); }

private:
    void Queue(std::vector<std::uint8_t> frames);

    std::deque<std::uint8_t> waiting_;
    std::size_t dropped_ = 0;
};

}  // namespace vindle::sim
