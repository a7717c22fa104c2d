#include "ProgramLoader.h"

#include <algorithm>
#include <cstdio>

#include "FlashChipTable.h"
#include "FlashErrors.h"
#include "FlashLog.h"
#include "FlashTimeText.h"
#include "HeldImage.h"
#include "KeyPageRun.h"
#include "LastPage.h"
#include "LoaderBanks.h"
#include "SpecialNames.h"
#include "SwChip.h"

namespace vindle {

namespace {

constexpr int kTries = 6;

// The key page into the blank last page; false always: the run ends here.
bool WriteKeyPage(const KeyPage& keyPage, FlashLink& link, FlashLog& log, FlashSession& session,
                  const SwCommandSet& set, std::uint32_t P) {
    if (!LastPageTakesKeyPage(link, log, P, session.LastPage)) {
        return false;
    }
    std::copy(keyPage.begin(), keyPage.end(), session.LastPage.begin());
    // A page cut short by a cancel or a lost port must not end as a success.
    if (!WriteLastPageSw(link, log, set, P, session.LastPage, LastPageContent::KeyPage)) {
        log.Fail(feWriteFlash);
        return false;
    }
    log.ReportProgress(100);
    return false;
}

bool ProgramRegion(const HeldImage& region, FlashLink& link, FlashLog& log,
                   const SwCommandSet& set) {
    std::uint16_t FTotalSum = 0;
    log.AddLog("LOG: ", "Updating....");
    link.FBlockSize = kFlashBlockSize;
    log.AddLog("LOG: ", "begin : " + FlashTimeTextNow());
    for (std::uint32_t offset = 0; offset < kChunkSize;) {
        if (link.Stopped()) {
            log.Fail(feTerminate);
            return false;
        }
        const std::span<const std::uint8_t> block = region.Bytes(offset, kFlashBlockSize);
        bool done = false;
        for (int t = 0; t < kTries && !done; ++t) {
            if (FlashLink::BlockIsBlank(block)) {
                link.FBlockSum = 0;  // a skipped block adds nothing to the sum
                done = true;
            } else {
                done = ProgramBlockSw(link, set, offset, block);
            }
        }
        if (!done) {
            log.Fail(feWriteFlash);
            return false;
        }
        offset += kFlashBlockSize;
        log.ReportProgress(static_cast<std::uint16_t>(offset * 100u / kChunkSize));
        FTotalSum = static_cast<std::uint16_t>(FTotalSum + link.FBlockSum);
    }
    log.ReportProgress(100);
    log.AddLog("LOG: ", "end : " + FlashTimeTextNow());
    log.AddLog("", FinishedText(FTotalSum));
    return true;
}

}  // namespace

SpecialName SpecialNameOf(const std::string& FFileName) {
    if (IsSpecialName(FFileName, kIdentifyName)) {
        return SpecialName::Identify;
    }
    if (IsSpecialName(FFileName, kEraseName)) {
        return SpecialName::Erase;
    }
    return SpecialName::None;
}

bool ProgramLoader(const LoaderInstall& install, FlashLink& link, FlashLog& log,
                   FlashSession& session, std::uint8_t& FSwCmdSet) {
    log.AddLog("LOG: Start to upgrade", "");
    InitLinkSw(link);
    log.AddLog("Init: OK", "");
    SwChipFound found;
    if (!IdentifyChipSw(link, log, found)) {
        log.Fail(feIdentify);
        return false;
    }
    const SwCommandSet& set = *found.set;
    FSwCmdSet = set.FSwCmdSet;
    session.FlashChipIndex = found.FChip;
    const FlashChipInfo& chip = FlashChipTable[static_cast<std::size_t>(found.FChip)];
    log.AddLog("LOG: Flash Type - ", chip.Name);

    switch (SpecialNameOf(install.FFileName)) {
        case SpecialName::Identify:
            return false;
        case SpecialName::Erase:
            if (EraseChipSw(link, log, set)) {
                log.AddLog("LOG: ", "Erase chip finished");
            } else {
                log.Fail(feEraseFlash);
            }
            return false;
        case SpecialName::None:
            break;
    }

    if (!install.keyPage && install.imageSize > chip.Size) {
        log.FailWith("image of " + std::to_string(install.imageSize) +
                     " bytes is larger than the chip's " + std::to_string(chip.Size) +
                     "; nothing erased!");
        return false;
    }
    log.ReportProgress(0);
    const std::uint32_t P = chip.Size - 256;
    if (install.keyPage) {
        return WriteKeyPage(*install.keyPage, link, log, session, set, P);
    }

    // The region is laid out before anything is erased: no memory must leave the flash as it
    // was.
    HeldImage region;
    if (!LoadLoaderImage(install.loader, region)) {
        log.Fail(feAllocate);
        return false;
    }
    SaveLastPage(link, log, P, session.LastPage);
    if (!EraseChipSw(link, log, set)) {
        log.Fail(feEraseFlash);
        return false;
    }
    WriteLastPageSw(link, log, set, P, session.LastPage, LastPageContent::Saved);
    return ProgramRegion(region, link, log, set);
}

}  // namespace vindle
