#pragma once
// What every upgrade shares for a key page: the page built from the run's record before the
// chip is touched, and the check that the chip's last page is still blank to take it.

#include <cstdint>
#include <optional>
#include <string>

#include "FlashLog.h"
#include "KeyPageLayout.h"
#include "KeyPageRandom.h"
#include "LastPage.h"
#include "LinkPrimitives.h"

namespace vindle {

// The page for record `record` of the key file at `path`; on failure the run's error line
// ("fail to open input file!" or "fail to read input file!") is logged and nothing is built.
// A record number below 1 names no record and fails like a short file.
std::optional<KeyPage> KeyPageForRun(const std::string& path, int record, FlashLog& log,
                                     const KeyPageSources& sources);

// Reads the last page at P into `page`; true when it is blank. Otherwise (data there, or the
// reading stopped) the two lines that ask the user to erase the chip first are logged.
bool LastPageTakesKeyPage(FlashLink& link, FlashLog& log, std::uint32_t P, FlashPage& page);

}  // namespace vindle
