#pragma once
// The failure texts of a flash run, by code, and the code a failure line shows.

#include <array>
#include <string_view>

namespace vindle {

enum FlashError : int {
    feOpenOutput = 1,
    feOpenInput = 2,
    feWriteOutput = 3,
    feReadInput = 4,
    feWriteFlash = 7,
    feEraseFlash = 8,
    feVerifyFlash = 9,
    feAllocate = 10,
    feIdentify = 11,
    feTerminate = 13,
};

inline constexpr int kFlashErrorCodes = 15;

// Codes without a text are never raised.
extern const std::array<std::string_view, kFlashErrorCodes> FlashErrors;

// The text a failure with this code shows: once the run has been cancelled, every failure
// shows the cancel text.
std::string_view FlashErrorText(int code, bool cancelled);

}  // namespace vindle
