#include "Chip.h"

namespace vindle::sim {

namespace {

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
}

std::vector<std::uint8_t> Chip::Receive(std::span<const std::uint8_t> bytes) {
    ChipOutput out;
    Receive(bytes, out);
    return std::move(out.reply);
}

bool Chip::PrintAllowed() const {
    return !monitor_.OutputStopped() && link_.Register(link::kMode) == link::kReplyMode;
}

void Chip::Restart() {
    link_.Reset();
    monitor_.Reset();
    memory_.Reset();
    print_.Clear();
    flash_.PowerCycle();
}

}  // namespace vindle::sim
