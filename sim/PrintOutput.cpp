/*
 * Turns text and bytes into print frames and supplies the messages that fill them.
 * ParsePrintScript reads timed messages from a stream and FloodSource makes up random ones.
 * PrintOutput holds finished frames until its caller says output is allowed, then hands them all
 * over at once.
 */
#include "PrintOutput.h"

#include <algorithm>
#include <stdexcept>

namespace vindle::sim {

namespace {

// Each frame is the header, a length byte and up to kMaxPrintPayload bytes. The length has one
// byte, so that limit must not exceed 255. Empty input gives no frame.
std::vector<std::uint8_t> Frames(std::uint8_t header, const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> frames;
    for (std::size_t at = 0; at < size; at += kMaxPrintPayload) {
        const std::size_t n = std::min(kMaxPrintPayload, size - at);
        frames.push_back(header);
        frames.push_back(static_cast<std::uint8_t>(n));
        frames.insert(frames.end(), data + at, data + at + n);
    }
    return frames;
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Pairs are taken from left to right, so two backslashes followed by n give one backslash
        // and an n, not a line break. A backslash before anything else, or at the end, stays as it
        // is.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> TextFrames(std::string_view text) {
    return Frames(kTextFrameHeader, reinterpret_cast<const std::uint8_t*>(text.data()),
                  text.size());
}

std::vector<std::uint8_t> ByteFrames(std::span<const std::uint8_t> bytes) {
    return Frames(kByteFrameHeader, bytes.data(), bytes.size());
}

std::vector<ScriptLine> ParsePrintScript(std::istream& in) {
    std::vector<ScriptLine> script;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') {
            continue;
        }
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
            ++digits;
        }
        // "250 hello" waits 250 ms and prints "hello"; "250" alone gives an empty text. At most
        // nine digits keeps the number within a 32-bit long, so stol cannot overflow.
        if (digits == 0 || digits > 9 || (digits < line.size() && line[digits] != ' ')) {
            throw std::runtime_error("script line " + std::to_string(number) +
                                     ": expected \"delay_ms text\"");
        }
        ScriptLine entry;
        entry.delay = std::chrono::milliseconds(std::stol(line.substr(0, digits)));
        entry.text = Unescape(digits < line.size() ? std::string_view(line).substr(digits + 1)
                                                   : std::string_view());
        script.push_back(std::move(entry));
    }
    return script;
}

std::string FloodSource::Next() {
    static constexpr std::string_view kWords[] = {
        "servo",  "focus", "tracking", "sled", "spindle", "lock", "ok",    "retry", "TOC",
        "sector", "read",  "error",    "gain", "offset",  "jump", "pause", "play",  "tray",
    };
    std::uniform_int_distribution<std::size_t> length(10, 120);
    std::uniform_int_distribution<std::size_t> word(0, std::size(kWords) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    const std::size_t target = length(random_);
    std::string text = "#" + std::to_string(++number_);
    while (text.size() < target) {
        text += percent(random_) < 8 ? '\n' : ' ';
        text += kWords[word(random_)];
    }
    // The last word usually overshoots and is cut, making the length exactly the one drawn, from
    // 10 to 120.
    text.resize(target);
    if (percent(random_) < 50) {
        text.back() = '\n';
    }
    return text;
}

void PrintOutput::Queue(std::vector<std::uint8_t> frames) {
    // A batch goes in whole or not at all, since part of a frame would put the receiver out of
    // step. dropped_ counts batches, not bytes.
    if (waiting_.size() + frames.size() > kMaxWaitingBytes) {
        ++dropped_;
        return;
    }
    waiting_.insert(waiting_.end(), frames.begin(), frames.end());
}

std::vector<std::uint8_t> PrintOutput::Take(bool allowed) {
    if (!allowed) {
        // The frames stay queued for a later call that is allowed.
        return {};
    }
    std::vector<std::uint8_t> bytes(waiting_.begin(), waiting_.end());
    waiting_.clear();
    return bytes;
}

}  // namespace vindle::sim
