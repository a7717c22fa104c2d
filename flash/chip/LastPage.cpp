#include "LastPage.h"

#include <algorithm>

namespace vindle {

using namespace linkreg;

namespace {

constexpr int kPageReads = 6;

// One burst read of the page; false when the run stopped first.
bool ReadPage(FlashLink& link, std::uint32_t address, FlashPage& page) {
    link.LoadAddress(address);
    link.WriteReg(kBurstLength, 255);
    link.StartBurstRead();
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (link.Cancelled() || !link.WaitByte(static_cast<unsigned>(page.size() - i))) {
            return false;
        }
        page[i] = link.FData;
        link.FBlockSum += link.FData;
    }
    return true;
}

}  // namespace

bool SaveLastPage(FlashLink& link, FlashLog& log, std::uint32_t address, FlashPage& page) {
    link.FBlockSum = 0;
    log.AddLog("LOG:Check & Backup...", "");
    if (!ReadPage(link, address, page)) {
        return false;
    }
    return std::all_of(page.begin(), page.end(), [](std::uint8_t b) { return b == 0xFF; });
}

bool ConfirmLastPage(FlashLink& link, std::uint32_t address, FlashPage& page) {
    // The checking reads add nothing to the run's sum.
    const std::uint16_t sum = link.FBlockSum;
    bool agreed = false;
    for (int read = 1; read < kPageReads && !agreed; ++read) {
        FlashPage again{};
        if (!ReadPage(link, address, again)) {
            break;
        }
        agreed = again == page;
        page = again;
    }
    link.FBlockSum = sum;
    return agreed;
}

bool LastPageRestored(FlashLink& link, std::uint32_t address, const FlashPage& page) {
    const std::uint16_t sum = link.FBlockSum;
    FlashPage back{};
    const bool read = ReadPage(link, address, back);
    link.FBlockSum = sum;
    return read && back == page;
}

bool RestoreLastPage(FlashLink& link, FlashLog& log, std::uint32_t address, const FlashPage& page) {
    link.FBlockSum = 0;
    log.AddLog("LOG:Restore...", "");
    link.LoadAddress(address - 1);
    link.WriteReg(kBurstLength, 255);
    link.StartBurstWrite();
    for (std::uint8_t byte : page) {
        link.FData = byte;
        link.FBlockSum += byte;
        link.SendByte(byte);
    }
    return true;
}

bool WaitBurstEcho(FlashLink& link) {
    for (unsigned i = 0; i < 256; ++i) {
        if (!link.WaitByte(256 - i)) {
            return false;
        }
    }
    return true;
}

}  // namespace vindle
