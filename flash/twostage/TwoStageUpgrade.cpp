// The two-stage upgrade: what it needs checked first (the image, or the key record, and the
// built-in loader), stage 1, the restart of the player through the report, the wait for the
// loader's greeting, and stage 2.

#include <optional>

#include "FlashErrors.h"
#include "FlashLog.h"
#include "HeldImage.h"
#include "ImageCheck.h"
#include "KeyPage.h"
#include "KeyPageRun.h"
#include "LinkPrimitives.h"
#include "LoaderBanks.h"
#include "LoaderReply.h"
#include "ProgramLoader.h"
#include "SecretWipe.h"
#include "SendFileToLoader.h"
#include "TwoStageUpgrade.h"

namespace vindle {

namespace {

class TwoStage {
public:
    TwoStage(const FlashParams& params, FlashPort& port, FlashReport& report,
             const std::atomic<bool>& terminate, FlashSession& session, const FlashTimings& timings,
             std::span<const std::uint8_t> loader)
        : params_(params),
          report_(report),
          terminate_(terminate),
          session_(session),
          timings_(timings),
          link_(port, terminate),
          log_(report, link_) {
        install_.FFileName = params.FlashFileName;
        install_.loader = loader;
    }
    ~TwoStage() {
        if (install_.keyPage) {
            WipeSecret(std::as_writable_bytes(std::span(*install_.keyPage)));
        }
    }

    void Run();

private:
    // Everything stage 2 and the key page need, before stage 1 touches the chip.
    bool CheckInputs();
    bool CheckImage();

    const FlashParams& params_;
    FlashReport& report_;
    const std::atomic<bool>& terminate_;
    FlashSession& session_;
    const FlashTimings& timings_;
    FlashLink link_;
    FlashLog log_;
    LoaderInstall install_;
    HeldImage image_;  // the image as checked before stage 1, sent in stage 2
};

void TwoStage::Run() {
    if (!FlashFileNameFits(params_.FlashFileName)) {
        log_.AddLog("ERR: ", "file name longer than 255 characters!");
        return;
    }
    if (!CheckInputs()) {
        return;
    }
    std::uint8_t FSwCmdSet = 0;
    if (!ProgramLoader(install_, link_, log_, session_, FSwCmdSet)) {
        return;
    }

    // A cancel during the last block is seen here: no restart is asked for.
    if (link_.Cancelled()) {
        return;
    }
    report_.AskRestartPlayer(kRestartPlayerText);
    report_.ResetLinkForLoader();
    LoaderReply reply;
    if (!AwaitLoaderReply(link_, log_, timings_.loaderReplyGap, reply)) {
        return;
    }
    log_.ReportProgress(0);
    if (!reply.Good()) {
        log_.AddLog("LOG: ", "init err (" + reply.Hex6() + ")");
        return;
    }
    log_.AddLog(reply.Token(), "connect");
    SendFileToLoader(link_, log_, image_, FSwCmdSet, timings_.loaderReplyGap);
    link_.FlushLinkEnd();
}

bool TwoStage::CheckInputs() {
    if (SpecialNameOf(params_.FlashFileName) != SpecialName::None) {
        return true;
    }
    if (params_.CppmKey != 0) {
        // The record is read and the page built before the chip is touched; a record number
        // below 1 names no record.
        install_.keyPage = KeyPageForRun(params_.FlashFileName, params_.CppmKey, log_, {});
        if (!install_.keyPage) {
            return false;
        }
        return true;
    }
    if (!LoaderImageFits(install_.loader)) {
        log_.FailWith("this program carries no loader for the two-stage upgrade; nothing erased!");
        return false;
    }
    return CheckImage();
}

bool TwoStage::CheckImage() {
    // Any size up to what the link can address: stage 1 checks it against the chip.
    if (!OpenAndCheckImage(params_.FlashFileName, std::nullopt, terminate_, log_, image_)) {
        return false;
    }
    install_.imageSize = image_.Size();
    return true;
}

}  // namespace

void RunTwoStageUpgrade(const FlashParams& params, FlashPort& port, FlashReport& report,
                        const std::atomic<bool>& terminate, FlashSession& session,
                        const FlashTimings& timings, std::span<const std::uint8_t> loader) {
    TwoStage(params, port, report, terminate, session, timings, loader).Run();
}

}  // namespace vindle
