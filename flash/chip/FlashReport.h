#pragma once
// Where a flash run's log lines and progress go, and the two steps of the two-stage upgrade
// that only the user-interface thread can take. The flash window's worker delivers all of them
// to the window (each call returns when the window has done it); tests collect them.

#include <cstdint>
#include <string>
#include <string_view>

namespace vindle {

inline constexpr std::string_view kRestartPlayerText =
    "Please restart your DVD PLAYER and press OK to continue";

class FlashReport {
public:
    virtual ~FlashReport() = default;
    // One line of the flash log: the prefix and the text already joined. Returns when the line
    // is shown.
    virtual void AddLog(const std::string& line) = 0;
    // The percentage for the gauge and the title; it may exceed 100.
    virtual void ReportProgress(std::uint16_t percent) = 0;

    // Two-stage upgrade, once the loader is installed: a modal message box with an empty
    // caption, a single OK button and `text` (kRestartPlayerText). Returns when the user has
    // closed it; it cannot be cancelled.
    virtual void AskRestartPlayer(std::string_view text) = 0;
    // Right after that: the link reset of the main window's reset button (TfMain::btnRstClick:
    // the port reopened, the receiver reset, the reply-mode pairs sent), made on the
    // user-interface thread while the run waits. Returns when it is done; the run reads the
    // loader's greeting only afterwards. A port the reset could not reopen shows as gone.
    virtual void ResetLinkForLoader() = 0;
};

}  // namespace vindle
