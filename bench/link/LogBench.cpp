// A flood of print messages as the log window sees it: every message is merged, then the
// lines shown are fetched again. Prints the time per message with the store full and not.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PrintLines.h"
#include "PrintMessage.h"
#include "SendBox.h"

namespace {

using Clock = std::chrono::steady_clock;

double PerMessageMicros(int messages, bool withLineFeeds) {
    auto store = std::make_unique<vindle::PrintLines>();
    const std::string text =
        withLineFeeds ? std::string("frame 0123 status ok, buffer 37%\n") : std::string("frag ");
    std::size_t shownTotal = 0;
    const auto start = Clock::now();
    for (int i = 0; i < messages; ++i) {
        store->Merge(text);
        shownTotal += store->ShownLines().size();
    }
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    std::printf("  (%zu lines shown in all)\n", shownTotal);
    return spent.count() / messages;
}

}  // namespace

int main() {
    std::printf("print messages with line feeds, store full after 1024:\n");
    std::printf("  %.2f us per message (merge and shown lines)\n", PerMessageMicros(20000, true));
    std::printf("print fragments without line feeds:\n");
    std::printf("  %.2f us per message (merge and shown lines)\n", PerMessageMicros(20000, false));

    const std::vector<std::uint8_t> payload(255, 0x5A);
    const auto start = Clock::now();
    std::size_t chars = 0;
    for (int i = 0; i < 20000; ++i) {
        chars += vindle::PrintMessageText(payload, false, vindle::PrintTime{"12:00:00", i % 1000})
                     .size();
    }
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    std::printf("255-byte hex message text: %.2f us each (%zu characters)\n", spent.count() / 20000,
                chars);

    const std::string box =
        "0 1 2 3 4 5 6 7 8 9 a b c d e f 0 1 2 3 4 5 6 7 8 9 a b c d e f "
        "0 1 2 3 4 5 6 7 8 9 a b c d e f 0 1 ";
    const auto boxStart = Clock::now();
    std::size_t lists = 0;
    for (int i = 0; i < 20000; ++i) {
        lists += vindle::SendBoxLists(box).size();
    }
    const std::chrono::duration<double, std::micro> boxSpent = Clock::now() - boxStart;
    std::printf("100-character send box: %.2f us each (%zu lists)\n", boxSpent.count() / 20000,
                lists);
    return 0;
}
