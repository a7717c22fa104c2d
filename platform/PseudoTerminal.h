#pragma once
// Whether a device is a pseudo-terminal, as the simulated player's link is, rather than a
// serial port that may lead to a real player.

#include <string>

namespace vindle {

// True for a pseudo-terminal's far end (also reached through a link); false for anything
// else, a missing device included.
bool IsPseudoTerminalDevice(const std::string& path);

}  // namespace vindle
