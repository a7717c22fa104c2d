// The upgrade: the chip identified, then the run the name asks for: "identify" shows the chip,
// "erase" erases it, any other name is an image programmed from address 0 in 256-byte blocks,
// blank blocks skipped, each block tried up to six times. The chip's last page is carried
// across the erase. The image is read whole and checked before anything is erased, and what is
// programmed is what was read then. With a key record number the run writes the key page into
// the blank last page instead, nothing erased.

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "ChipErase.h"
#include "ChipIdentify.h"
#include "FlashChipTable.h"
#include "FlashErrors.h"
#include "FlashLog.h"
#include "FlashTimeText.h"
#include "HeldImage.h"
#include "ImageCheck.h"
#include "ImageChunk.h"
#include "KeyPageRun.h"
#include "LastPage.h"
#include "LinkPrimitives.h"
#include "SecretWipe.h"
#include "SpecialNames.h"
#include "Upgrade.h"

namespace vindle {

namespace {

constexpr int kTries = 6;
constexpr std::uint8_t kReadMode = 0xF0;

class Upgrade {
public:
    Upgrade(const FlashParams& params, FlashPort& port, FlashReport& report,
            const std::atomic<bool>& terminate, FlashSession& session, const FlashTimings& timings,
            const KeyPageSources& keySources)
        : params_(params),
          terminate_(terminate),
          session_(session),
          timings_(timings),
          keySources_(keySources),
          link_(port, terminate),
          log_(report, link_) {}

    void Run();

private:
    bool PortLost() const { return link_.PortGone() && !link_.Cancelled(); }
    bool OpenAndCheckImage();
    void WriteKeyPage(std::uint32_t P);
    void ProgramKeyPage(std::uint32_t P, const KeyPage& page);
    bool EraseSequence();
    void Pause() { std::this_thread::sleep_for(timings_.erasePause); }
    bool ProgramImage();
    // One block with its tries; false when the run ended on it.
    bool ProgramOneBlock(std::uint32_t a, std::span<const std::uint8_t> block, std::uint16_t& sum);

    const FlashParams& params_;
    const std::atomic<bool>& terminate_;
    FlashSession& session_;
    const FlashTimings& timings_;
    const KeyPageSources& keySources_;
    FlashLink link_;
    FlashLog log_;
    int chip_ = 0;
    HeldImage image_;  // the image as checked, freed with the run
};

void Upgrade::Run() {
    if (!FlashFileNameFits(params_.FlashFileName)) {
        log_.AddLog("ERR: ", "file name longer than 255 characters!");
        return;
    }
    link_.FVerify = params_.Verify;
    link_.FDirect = params_.DirectControl;
    const std::string& name = params_.FlashFileName;

    log_.AddLog("LOG: Start to upgrade", "");
    link_.InitLink(LinkWidth::Narrow);
    chip_ = IdentifyChip(link_, session_);
    if (PortLost()) {
        log_.Fail(feTerminate);
        return;
    }
    log_.AddLog("LOG: Flash Type - ", FlashChipTable[static_cast<std::size_t>(chip_)].Name);
    if (IsSpecialName(name, kIdentifyName)) {
        return;
    }
    if (IsSpecialName(name, kEraseName)) {
        if (EraseChip(link_, log_, timings_.eraseSettle)) {
            log_.AddLog("LOG: Erase Finished", "");
        } else {
            log_.Fail(feEraseFlash);
        }
        return;
    }
    const std::uint32_t S = FlashChipTable[static_cast<std::size_t>(session_.FlashChipIndex)].Size;
    const std::uint32_t P = S - 256;
    if (params_.CppmKey != 0) {
        WriteKeyPage(P);
        return;
    }
    if (!OpenAndCheckImage()) {
        return;
    }
    SaveLastPage(link_, log_, P, session_.LastPage);
    // With Verify the page is known right before anything is erased, and checked once back.
    if (params_.Verify && !ConfirmLastPage(link_, P, session_.LastPage)) {
        log_.FailWith("the last page reads differently each time, nothing erased!");
        return;
    }
    if (!EraseSequence()) {
        return;
    }
    Pause();
    link_.FlashCommand(kReadMode);
    RestoreLastPage(link_, log_, P, session_.LastPage);
    WaitBurstEcho(link_);
    if (params_.Verify && !LastPageRestored(link_, P, session_.LastPage)) {
        log_.FailWith("the last page was not restored!");
        return;
    }
    if (!ProgramImage()) {
        return;
    }
}

bool Upgrade::OpenAndCheckImage() {
    std::optional<std::uint32_t> chipSize;
    if (chip_ != kUnknownChip) {
        chipSize = FlashChipTable[static_cast<std::size_t>(chip_)].Size;
    }
    return vindle::OpenAndCheckImage(params_.FlashFileName, chipSize, terminate_, log_, image_);
}

void Upgrade::WriteKeyPage(std::uint32_t P) {
    // The record is read and the page built before the chip is touched.
    std::optional<KeyPage> page =
        KeyPageForRun(params_.FlashFileName, params_.CppmKey, log_, keySources_);
    if (!page) {
        return;
    }
    if (LastPageTakesKeyPage(link_, log_, P, session_.LastPage)) {
        ProgramKeyPage(P, *page);
    }
    WipeSecret(std::as_writable_bytes(std::span(*page)));
}

void Upgrade::ProgramKeyPage(std::uint32_t P, const KeyPage& page) {
    log_.AddLog("LOG: ", "Updating....");
    log_.ReportProgress(0);
    link_.FBlockSize = kFlashBlockSize;
    log_.AddLog("LOG: ", "begin : " + FlashTimeTextNow());
    if (link_.Stopped()) {
        log_.Fail(feTerminate);
        return;
    }
    std::uint16_t sum = 0;
    if (!ProgramOneBlock(P, page, sum)) {
        return;
    }
    // The page is not part of the run's checksum.
    log_.ReportProgress(100);
    log_.AddLog("LOG: ", "end : " + FlashTimeTextNow());
    log_.AddLog("", FinishedText(0));
}

bool Upgrade::EraseSequence() {
    if (EraseChip(link_, log_, timings_.eraseSettle)) {
        return true;
    }
    Pause();
    link_.WriteReg(linkreg::kBusSetup, 6);
    if (EraseChip(link_, log_, timings_.eraseSettle)) {
        return true;
    }
    Pause();
    link_.WriteReg(linkreg::kBusSetup, 2);
    if (EraseChip(link_, log_, timings_.eraseSettle)) {
        return true;
    }
    Pause();
    log_.Fail(feEraseFlash);
    return false;
}

bool Upgrade::ProgramImage() {
    std::uint16_t total = 0;
    log_.AddLog("LOG: ", "Updating....");
    log_.ReportProgress(0);
    std::uint32_t a = 0;
    link_.FBlockSize = kFlashBlockSize;
    log_.AddLog("LOG: ", "begin : " + FlashTimeTextNow());
    ImageChunk chunk;
    bool more = true;
    while (more) {
        more = false;
        const int r = LoadChunk(image_, chunk, terminate_);
        if (r == crUnreadable) {
            log_.Fail(feReadInput);
            return false;
        }
        if (r == crCancelled) {
            log_.Fail(feTerminate);
            return false;
        }
        more = r == crMore;
        for (std::uint32_t n = 0; n < chunk.FChunkSize; n += kFlashBlockSize) {
            if (link_.Stopped()) {
                log_.Fail(feTerminate);
                return false;
            }
            std::uint16_t sum = 0;
            if (!ProgramOneBlock(a, chunk.Block(n), sum)) {
                return false;
            }
            a += kFlashBlockSize;
            const std::uint32_t percent =
                a * 100u / static_cast<std::uint32_t>(chunk.FFileSize + 1);
            log_.ReportProgress(static_cast<std::uint16_t>(std::min<std::uint32_t>(percent, 99)));
            total = static_cast<std::uint16_t>(total + sum);
        }
        chunk.Release();
    }
    log_.ReportProgress(100);
    log_.AddLog("LOG: ", "end : " + FlashTimeTextNow());
    image_.Release();
    log_.AddLog("", FinishedText(total));
    return true;
}

bool Upgrade::ProgramOneBlock(std::uint32_t a, std::span<const std::uint8_t> block,
                              std::uint16_t& sum) {
    for (int t = 0; t < kTries; ++t) {
        if (PortLost()) {
            log_.Fail(feVerifyFlash);
            return false;
        }
        if (t > 0) {
            log_.AddLog("process ", std::to_string(t));
        }
        if (FlashLink::BlockIsBlank(block)) {
            sum = 0;  // a skipped block adds nothing to the sum
            return true;
        }
        link_.ProgramBlock(a, block);
        sum = link_.FBlockSum;
        bool good;
        if (link_.FDirect) {
            // Nothing else would notice a byte the chip did not take.
            good = !link_.FVerify || link_.ReadBackBlock(a, block);
        } else {
            good = link_.CheckBlock(a, block);
            if (!good) {
                link_.DrainEchoes();
            }
        }
        if (good) {
            return true;
        }
    }
    log_.Fail(feVerifyFlash);
    log_.AddLog("Fail Addr : ", std::to_string(a));
    log_.AddLog("retry ", "5");
    return false;
}

}  // namespace

void RunUpgrade(const FlashParams& params, FlashPort& port, FlashReport& report,
                const std::atomic<bool>& terminate, FlashSession& session,
                const FlashTimings& timings, const KeyPageSources& keySources) {
    Upgrade(params, port, report, terminate, session, timings, keySources).Run();
}

}  // namespace vindle
