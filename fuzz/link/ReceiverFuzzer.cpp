// Feeds arbitrary bytes to the reply receiver under every pending request, cut into reads of
// arbitrary sizes, with link resets and new requests in between. The payload store must
// never be written past its 255 bytes and every handler must see a consistent frame.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Receiver.h"

namespace {

using namespace vindle;

struct CheckingSink : ReplySink {
    TReceiver* rx = nullptr;
    void Check() const {
        if (rx->PayloadSize() > 255)
            std::abort();
        for (std::size_t i = 256; i < rx->ReplyBuf.size(); ++i) {
            if (rx->ReplyBuf[i] != 0)
                std::abort();
        }
    }
    void LogTraffic(Traffic, const std::uint8_t* bytes, std::size_t count) override {
        volatile std::uint8_t sum = 0;
        for (std::size_t i = 0; i < count; ++i) sum = sum + bytes[i];
    }
    void ShowReadValue() override { Check(); }
    void ShowOwedReadValue() override { Check(); }
    void ShowMonitorValue() override { Check(); }
    void ShowPrintMessage() override { Check(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TReceiver rx;
    CheckingSink sink;
    sink.rx = &rx;
    std::size_t i = 0;
    while (i + 2 <= size) {
        // Control byte: request kind, frame mode, reset, a reply owed, then the size of the next
        // read.
        const std::uint8_t control = data[i++];
        rx.PendingRequest = static_cast<RequestKind>(control & 0x03);
        rx.FrameMode = (control >> 2) & 1;
        if ((control & 0x08) != 0)
            rx.Reset();
        if ((control & 0x10) != 0)
            rx.OwedReplies = 1;
        const std::size_t wanted = data[i++];
        const std::size_t chunk = std::min(wanted, size - i);
        rx.Feed(data + i, chunk, sink);
        i += chunk;
        sink.Check();
        if (rx.HeaderCount >= 3 || rx.HeaderLen > 3)
            std::abort();
    }
    return 0;
}
