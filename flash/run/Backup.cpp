// The backup: the chip identified, then read block by block into the file, whole or from the
// range given after the name, with the 16-bit sum of every byte read at the end.

#include <cstdio>
#include <string>

#include "Backup.h"
#include "BackupFile.h"
#include "BackupRange.h"
#include "ChipIdentify.h"
#include "FlashChipTable.h"
#include "FlashErrors.h"
#include "FlashLog.h"
#include "LinkPrimitives.h"

namespace vindle {

namespace {

constexpr std::uint32_t kSegment = 0x10000;

}  // namespace

void RunBackup(const FlashParams& params, FlashPort& port, FlashReport& report,
               const std::atomic<bool>& terminate, FlashSession& session,
               const FlashTimings& /*timings*/) {
    FlashLink link(port, terminate);
    FlashLog log(report, link);
    if (!FlashFileNameFits(params.FlashFileName)) {
        log.AddLog("ERR: ", "file name longer than 255 characters!");
        return;
    }
    link.FVerify = params.Verify;
    link.FDirect = params.DirectControl;

    log.AddLog("LOG: Start to backup", "");
    link.InitLink(LinkWidth::Narrow);
    log.AddLog("LOG: Init OK", "");
    const int chip = IdentifyChip(link, session);
    if (link.PortGone() && !link.Cancelled()) {
        log.Fail(feTerminate);
        return;
    }
    const FlashChipInfo& info = FlashChipTable[static_cast<std::size_t>(chip)];
    log.AddLog("LOG: Flash Type - ", info.Name);
    std::uint16_t total = 0;
    log.AddLog("LOG: ", "Reading....");
    log.ReportProgress(0);

    const BackupRange range = ParseBackupName(params.FlashFileName);
    std::uint32_t a = range.start.value_or(0);
    const std::uint32_t end = range.end.value_or(info.Size);
    BackupFile file;
    if (!file.Open(range.name)) {
        log.Fail(feOpenOutput, file.Error());
        return;
    }
    // A cancel or a lost port keeps the blocks read so far, and the last line says where; a
    // file that holds none goes.
    const auto stopped = [&] {
        log.Fail(feTerminate);
        if (file.BytesWritten() == 0) {
            file.Discard();
            return;
        }
        file.Keep();
        log.AddLog("LOG: ", "the blocks read so far (" + std::to_string(file.BytesWritten()) +
                                " bytes) are kept in " + file.TemporaryName());
    };
    // A file that could not be written whole is of no use and would only fill the disk.
    const auto writeFailed = [&] {
        const std::string reason = file.Error();
        file.Discard();
        log.Fail(feWriteOutput, reason);
    };
    link.FBlockSize = kFlashBlockSize;
    for (;;) {
        std::uint32_t done = 0;
        std::uint32_t b = end - a;
        if (b >= kSegment) {
            b = kSegment;
        }
        while (done < b) {
            if (link.Stopped() || !link.ReadBlock(a)) {
                stopped();
                return;
            }
            if (!file.Write(link.FReadBuf)) {
                writeFailed();
                return;
            }
            done += kFlashBlockSize;
            a += kFlashBlockSize;
            log.ReportProgress(static_cast<std::uint16_t>(a * 100u / info.Size));
            total = static_cast<std::uint16_t>(total + link.FBlockSum);
        }
        if (a >= info.Size || a >= end) {
            break;
        }
    }
    // The file takes its name only now, so the sum line stands for a backup on the disk.
    if (!file.Commit()) {
        writeFailed();
        return;
    }
    log.AddLog("LOG: ", FinishedText(total));
}

}  // namespace vindle
