#pragma once
// The first stage of the two-stage upgrade: the chip identified by the three command-address
// sets, its last page saved, the chip erased, the page written back and the loader programmed
// into the first 64 KB, every byte by single write cycles. The names "identify" and "erase"
// and the key page end the run here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "FlashLog.h"
#include "FlashSession.h"
#include "KeyPageLayout.h"
#include "LinkPrimitives.h"

namespace vindle {

// What stage 1 works with, checked by its caller beforehand: the loader for an image run, the
// key page already built for a key-page run.
struct LoaderInstall {
    std::string FFileName;                 // "identify", "erase", or the image or key file
    std::span<const std::uint8_t> loader;  // fits the 64 KB region
    std::optional<KeyPage> keyPage;        // set for the key-page branch
    std::uint64_t imageSize = 0;           // the image stage 2 sends
};

enum class SpecialName { None, Identify, Erase };
// "identify" or "erase", whole and in any letter case.
SpecialName SpecialNameOf(const std::string& FFileName);

// An image larger than the identified chip is refused before the erase: the loader would
// refuse it only after the chip was erased. True only when the loader was programmed completely;
// FSwCmdSet is then the set the chip answered to. FlashChipIndex and LastPage of the session are
// set on the way.
bool ProgramLoader(const LoaderInstall& install, FlashLink& link, FlashLog& log,
                   FlashSession& session, std::uint8_t& FSwCmdSet);

}  // namespace vindle
