/*
 * Moves one 256-byte page over the link in a single burst. Both directions load the address, set
 * the length and only then start the burst, with the byte sum kept in FBlockSum. The echoes of
 * RestoreLastPage stay queued until WaitBurstEcho takes them; a read begun earlier would get them
 * in place of its data.
 */
#include "LastPage.h"

#include <algorithm>

namespace vindle {

using namespace linkreg;

bool SaveLastPage(FlashLink& link, FlashLog& log, std::uint32_t address, FlashPage& page) {
    link.FBlockSum = 0;
    log.AddLog("LOG:Check & Backup...", "");
    link.LoadAddress(address);
    // The register takes the length minus one, so 255 asks for 256 bytes.
    link.WriteReg(kBurstLength, 255);
    link.StartBurstRead();
    for (std::uint8_t& byte : page) {
        if (link.Cancelled() || !link.WaitByte()) {
            return false;
        }
        byte = link.FData;
        link.FBlockSum += link.FData;
    }
    return std::all_of(page.begin(), page.end(), [](std::uint8_t b) { return b == 0xFF; });
}

bool RestoreLastPage(FlashLink& link, FlashLog& log, std::uint32_t address, const FlashPage& page) {
    link.FBlockSum = 0;
    log.AddLog("LOG:Restore...", "");
    // A burst write puts its first byte at the loaded address plus one.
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
    for (int i = 0; i < 256; ++i) {
        if (!link.WaitByte()) {
            return false;
        }
    }
    return true;
}

}  // namespace vindle
