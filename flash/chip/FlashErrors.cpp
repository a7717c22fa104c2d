#include "FlashErrors.h"

namespace vindle {

// clang-format off
const std::array<std::string_view, kFlashErrorCodes> FlashErrors = {
    /*  0 */ "",
    /*  1 */ "fail to open output file!",
    /*  2 */ "fail to open input file!",
    /*  3 */ "fail to write output file!",
    /*  4 */ "fail to read input file!",
    /*  5 */ "",
    /*  6 */ "",
    /*  7 */ "fail to write flash!",
    /*  8 */ "fail to erase flash!",
    /*  9 */ "verify flash failed!",
    /* 10 */ "fail to allocate memory!",
    /* 11 */ "fail to identify the flash type!",
    /* 12 */ "",
    /* 13 */ "terminate upgrade/backup flash!",
    /* 14 */ "",
};
// clang-format on

std::string_view FlashErrorText(int code, bool cancelled) {
    if (cancelled) {
        code = feTerminate;
    }
    if (code < 0 || code >= kFlashErrorCodes) {
        return {};
    }
    return FlashErrors[static_cast<std::size_t>(code)];
}

}  // namespace vindle
