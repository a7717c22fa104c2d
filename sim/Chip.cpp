/*
 * Routes link bytes through the link block and hands monitor bytes to either the monitor or the
 * loader, as loaderRunning_ says. Restart settles that choice, and it holds until the next one.
 */
#include "Chip.h"

namespace vindle::sim {

namespace {

// Runs while flash_ is being initialised and may fill own, so ownFlash_ must stay declared before
// flash_.
FlashBus& FlashOrOwn(FlashBus* flash, std::unique_ptr<ErasedFlash>& own) {
    if (flash != nullptr) {
        return *flash;
    }
    own = std::make_unique<ErasedFlash>();
    return *own;
}

}  // namespace

Chip::Chip(FlashBus* flash) : flash_(FlashOrOwn(flash, ownFlash_)) {}

void Chip::Receive(std::span<const std::uint8_t> bytes, ChipOutput& out) {
    link_.Receive(bytes, out);
    // The loader sees a change of link register 0x00 only when it runs.
    if (loaderRunning_) {
        loader_.Run(out);
    }
}

void Chip::RunLoader(ChipOutput& out) {
    if (loaderRunning_) {
        loader_.Run(out);
    }
}

void Chip::Cpu8032::MonitorByte(std::uint8_t byte, ChipOutput& out) {
    if (chip_.loaderRunning_) {
        chip_.loader_.MonitorByte(byte, out);
    } else {
        chip_.monitor_.MonitorByte(byte, out);
    }
}

std::vector<std::uint8_t> Chip::Receive(std::span<const std::uint8_t> bytes) {
    ChipOutput out;
    Receive(bytes, out);
    // Only the reply is handed back; the log entries in out are dropped.
    return std::move(out.reply);
}

bool Chip::PrintAllowed() const {
    return !loaderRunning_ && !monitor_.OutputStopped() &&
           link_.Register(link::kMode) == link::kReplyMode;
}

void Chip::Restart() {
    link_.Reset();
    monitor_.Reset();
    memory_.Reset();
    print_.Clear();
    flash_.PowerCycle();
    // Comes after the flash's power cycle, and its result decides who takes the monitor bytes.
    loaderRunning_ = loader_.Restart();
}

}  // namespace vindle::sim
