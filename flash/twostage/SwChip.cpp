#include "SwChip.h"

#include <cstdio>

#include "FlashChipTable.h"

namespace vindle {

namespace {

constexpr int kEraseAttempts = 6;
constexpr std::uint8_t kDq7 = 0x80;

std::string IdLine(std::uint8_t manu, std::uint8_t dev) {
    char text[48];
    std::snprintf(text, sizeof text, "bManuId=%d,bDevId=%d", manu, dev);
    return text;
}

enum class Round { Found, NotFound, Stopped };

Round TrySets(FlashLink& link, FlashLog& log, SwChipFound& found) {
    for (const SwCommandSet& set : SwCommandSets) {
        SwIdentificationEntry(link, set);
        if (!link.ReadFlashByte(set.manuAt)) {
            return Round::Stopped;
        }
        const std::uint8_t manu = link.FData;
        if (!link.ReadFlashByte(set.devAt)) {
            return Round::Stopped;
        }
        const std::uint8_t dev = link.FData;
        found.FChip = FindChip(manu, dev);
        log.AddLog("", IdLine(manu, dev));
        if (found.FChip != kUnknownChip) {
            SwReadMode(link, set);
            found.set = &set;
            return Round::Found;
        }
    }
    return Round::NotFound;
}

}  // namespace

bool InitLinkSw(FlashLink& link) {
    return link.InitLink(LinkWidth::Narrow);
}

bool IdentifyChipSw(FlashLink& link, FlashLog& log, SwChipFound& found) {
    found = {};
    Round round = TrySets(link, log, found);
    if (round == Round::NotFound) {
        link.WriteReg(linkreg::kBusSetup, 6);
        round = TrySets(link, log, found);
    }
    return round == Round::Found;
}

bool EraseChipSw(FlashLink& link, FlashLog& log, const SwCommandSet& set) {
    log.AddLog("LOG: ", "Erasing....");
    for (int attempt = 0; attempt < kEraseAttempts; ++attempt) {
        if (link.Stopped()) {
            return false;
        }
        SwChipErase(link, set);
        if (link.WaitToggle() && link.ReadFlashByte(0) && (link.FData & kDq7) != 0) {
            return true;
        }
    }
    return false;
}

bool ProgramBlockSw(FlashLink& link, const SwCommandSet& set, std::uint32_t address,
                    std::span<const std::uint8_t> block) {
    link.FBlockSum = 0;
    for (std::size_t j = 0; j < block.size(); ++j) {
        SwByteProgram(link, set, address + static_cast<std::uint32_t>(j), block[j]);
        link.FBlockSum = static_cast<std::uint16_t>(link.FBlockSum + block[j]);
        if (!link.WaitToggle()) {
            return false;
        }
    }
    return true;
}

bool WriteLastPageSw(FlashLink& link, FlashLog& log, const SwCommandSet& set, std::uint32_t address,
                     const FlashPage& page, LastPageContent content) {
    if (content == LastPageContent::KeyPage) {
        log.AddLog("CppmKey:", "Updating...");
    } else {
        log.AddLog("LOG:Restore...", "");
    }
    if (!ProgramBlockSw(link, set, address, page)) {
        return false;
    }
    if (content == LastPageContent::KeyPage) {
        log.AddLog("CppmKey:", "Finished");
    }
    return true;
}

}  // namespace vindle
