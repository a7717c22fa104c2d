#include "KeyPageRun.h"

#include "FlashErrors.h"
#include "KeyPage.h"
#include "SecretWipe.h"

namespace vindle {

std::optional<KeyPage> KeyPageForRun(const std::string& path, int record, FlashLog& log,
                                     const KeyPageSources& sources) {
    RunTimeRandom ownRandom;
    RandomSource& random = sources.random ? *sources.random : ownRandom;
    const SecondsSource now = sources.now ? sources.now : SecondsSource(SystemSeconds);
    KeyPageBuild build = BuildKeyPageFromFile(path, record, random, now);
    if (build.error != KeyPageError::None || !build.page) {
        log.Fail(build.error == KeyPageError::OpenFailed ? feOpenInput : feReadInput);
        return std::nullopt;
    }
    std::optional<KeyPage> page = *build.page;
    WipeSecret(std::as_writable_bytes(std::span(*build.page)));
    return page;
}

bool LastPageTakesKeyPage(FlashLink& link, FlashLog& log, std::uint32_t P, FlashPage& page) {
    if (SaveLastPage(link, log, P, page)) {
        return true;
    }
    log.AddLog("Addr " + std::to_string(P) + " alsready has data,please erase chip and try again!",
               "");
    log.AddLog("erase chip:bin file=\"erase\" and press \"update\"", "");
    return false;
}

}  // namespace vindle
