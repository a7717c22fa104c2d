// Random sequences of print messages and clears merged into the print-line store.
//
// Each step starts with one byte: 0 clears; 1 to 127 merge that many times four bytes of the
// input as text; 128 to 255 merge twice (byte - 128) bytes as a hex message. After every step
// the store's rules are checked, and while no line has scrolled out, the stored characters
// must be exactly those merged since the last clear, line feeds left out.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "PrintLines.h"
#include "PrintMessage.h"

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

void CheckStore(const vindle::PrintLines& store, const std::string& merged, bool scrolled) {
    const int index = store.PrintLineIndex();
    Check(index >= 0 && index < vindle::PrintLines::kLineCount);
    std::string stored;
    std::size_t nonEmpty = 0;
    for (int i = 0; i < vindle::PrintLines::kLineCount; ++i) {
        const std::string_view line = store.Line(i);
        Check(line.size() <= vindle::PrintLines::kLineLength);
        Check(line.find('\n') == std::string_view::npos);
        Check(i <= index || line.empty());
        stored += line;
        nonEmpty += line.empty() ? 0 : 1;
    }
    const auto shown = store.ShownLines();
    Check(shown.size() == nonEmpty);
    for (std::string_view line : shown) {
        Check(!line.empty());
    }
    if (!scrolled) {
        Check(stored == merged);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto store = std::make_unique<vindle::PrintLines>();
    std::string merged;
    bool scrolled = false;
    std::span<const std::uint8_t> input(data, size);
    while (!input.empty()) {
        const std::uint8_t op = input.front();
        input = input.subspan(1);
        if (op == 0) {
            store->Clear();
            merged.clear();
            scrolled = false;
        } else {
            const bool isText = op < 128;
            const std::size_t want = isText ? op * 4u : (op - 128u) * 2u;
            const auto payload = input.first(std::min(want, input.size()));
            input = input.subspan(payload.size());
            std::string text;
            if (isText) {
                text.assign(payload.begin(), payload.end());
            } else {
                text = vindle::PrintMessageText(payload, false);
            }
            // A line can scroll out only from the last line.
            scrolled = scrolled || store->PrintLineIndex() == vindle::PrintLines::kLineCount - 1;
            store->Merge(text);
            for (char c : text) {
                if (c != '\n') {
                    merged += c;
                }
            }
        }
        scrolled = scrolled || store->PrintLineIndex() == vindle::PrintLines::kLineCount - 1;
        CheckStore(*store, merged, scrolled);
    }
    return 0;
}
