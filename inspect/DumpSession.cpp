#include "DumpSession.h"

#include "DumpTypes.h"
#include "HexText.h"

namespace vindle {

StartOutcome DumpSession::Press(int itemIndex) {
    // A running dump ends whatever item is chosen by now, one that does not dump included.
    if (FDumpRunning) {
        // Before the first entry ShowDump finds nothing: caption and FDumpActive stay.
        FDumpRunning = false;
        return StartOutcome::Cancel;
    }
    if (!DumpsWith(itemIndex)) {
        return StartOutcome::Nothing;
    }
    FDumpActive = true;
    FDumpRunning = true;
    buffer_.Restart();
    return StartOutcome::Started;
}

void DumpSession::StartFrom(std::string_view addressText, std::string_view lengthText) {
    if (!addressText.empty()) {
        FDumpAddr = static_cast<std::uint32_t>(HexToInt(addressText));
    }
    buffer_.SetLength(DumpLengthFromText(lengthText, buffer_.FDumpLength()));
}

std::optional<DumpRead> DumpSession::ReadNextUnit(int itemIndex) {
    // Outside the list a read would send nothing yet leave a reply awaited for ever.
    if (!FDumpRunning || FindDumpType(itemIndex) == nullptr) {
        return std::nullopt;
    }
    // Built before the address moves on, so it carries this read's own address and the count
    // without its reply.
    const DumpRead read{static_cast<std::uint8_t>(itemIndex), FDumpAddr, buffer_.FDumpCount()};
    FDumpAddr += DumpAddressStep(itemIndex);
    return read;
}

bool DumpSession::ShowDump() {
    if (buffer_.FDumpCount() == 0) {
        return false;
    }
    // Cutting first means the grids are drawn from whole groups, which reversing the byte order
    // needs.
    buffer_.CutToGroups();
    FDumpActive = false;
    FDumpRunning = false;
    return true;
}

DumpTickAction DumpSession::Tick(bool requestPending) const {
    if (!requestPending && FDumpCount() < FDumpLength() && FDumpActive) {
        return DumpTickAction::ReadNextUnit;
    }
    // After TakeOver the dump is still running but not active, so a partly filled one passes both
    // tests and yields Nothing.
    if (FDumpCount() == FDumpLength() || !FDumpRunning) {
        return DumpTickAction::ShowDump;
    }
    return DumpTickAction::Nothing;
}

}  // namespace vindle
