/*
 * Couples the emulated core to the link and the flash. Restart copies the start of the flash into
 * code memory and decides whether the core runs at all. Monitor bytes then wait in a queue while
 * the core runs in slices, calling back into the XDATA and register handlers to fetch them, reach
 * the flash window and send replies. Those handlers also tell waiting from progress, which can end
 * a slice early.
 */
#include "LoaderHost.h"

#include <algorithm>
#include <utility>

namespace vindle::sim {

namespace {

constexpr std::uint16_t kFlashWindow = 0x8000;

}  // namespace

LoaderHost::LoaderHost(FlashBus& flash, std::function<std::uint8_t()> linkMode)
    : flash_(flash), linkMode_(std::move(linkMode)) {}

// The running core executes this copy, so its own flash writes do not change its instructions
// until the next restart. The slice budget is kept.
bool LoaderHost::Restart() {
    for (std::size_t address = 0; address < kCodeSize; ++address) {
        code_[address] = flash_.Read(static_cast<std::uint32_t>(address));
    }
    present_ = std::search(code_.begin(), code_.end(), kLoaderSignature.begin(),
                           kLoaderSignature.end()) != code_.end();
    core_.Reset();
    std::fill(xram_.begin(), xram_.end(), 0);
    received_.clear();
    lastReceived_ = 0;
    lastTransmitted_ = 0;
    overrun_ = false;
    bank_ = 0;
    // Starting as busy gives a loader its first slice before a byte has arrived.
    busy_ = present_;
    lastPoll_ = {};
    return present_;
}

std::uint8_t LoaderHost::Status() const {
    std::uint8_t status = loader_sfr::kTransmitReady;
    if (!received_.empty()) {
        status |= loader_sfr::kReceiveReady;
    }
    if (overrun_) {
        status |= loader_sfr::kReceiveOverrun;
    }
    return status;
}

void LoaderHost::MonitorByte(std::uint8_t byte, ChipOutput& out) {
    if (received_.size() < kReceiveCapacity) {
        received_.push_back(byte);
    } else {
        // With the queue full the new byte is the one dropped; the slice below still runs, so the
        // core can drain the queue.
        overrun_ = true;
    }
    Run(out);
}

void LoaderHost::Run(ChipOutput& out) {
    if (!present_ || core_.Halted()) {
        busy_ = false;
        return;
    }
    out_ = &out;
    // Forgetting the last poll lets the core look at its inputs afresh, instead of stopping on a
    // match with the previous slice.
    lastPoll_ = {};
    const std::uint64_t ran = core_.Run(sliceCycles_);
    // A slice that stopped on a poll waits for input; one that used its budget has work left.
    busy_ = ran >= sliceCycles_;
    out_ = nullptr;
}

// A loop that reads 0xD8 and gets 0x02 twice at the same pc stops on the second read. A loop
// alternating between two polled registers never matches, and runs until its budget is spent.
void LoaderHost::Polled(std::uint8_t address, std::uint8_t value) {
    const std::uint16_t pc = core_.Pc();
    if (lastPoll_.valid && lastPoll_.pc == pc && lastPoll_.address == address &&
        lastPoll_.value == value) {
        core_.RequestStop();
    }
    lastPoll_ = {true, pc, address, value};
}

std::uint32_t LoaderHost::FlashAddress(std::uint16_t address) const {
    // Bank 2 and address 0x8123 give 0x10000 | 0x0123 = 0x10123.
    return static_cast<std::uint32_t>(bank_) << 15 | (address & 0x7FFFu);
}

std::uint8_t LoaderHost::ReadXdata(std::uint16_t address) {
    if (address >= kFlashWindow) {
        return flash_.Read(FlashAddress(address));
    }
    return xram_[address];
}

void LoaderHost::WriteXdata(std::uint16_t address, std::uint8_t value) {
    if (address >= kFlashWindow) {
        flash_.Write(FlashAddress(address), value);
    } else {
        xram_[address] = value;
    }
}

bool LoaderHost::ReadSfr(std::uint8_t address, std::uint8_t& value) {
    switch (address) {
        case loader_sfr::kStatus:
            value = Status();
            Polled(address, value);
            return true;
        case loader_sfr::kReceive:
            if (!received_.empty()) {
                lastReceived_ = received_.front();
                received_.pop_front();
            }
            value = lastReceived_;
            // Reading here counts as progress, so an equal status read afterwards is not taken for
            // a wait. With the queue empty, the last byte is repeated.
            lastPoll_ = {};
            return true;
        case loader_sfr::kTransmit:
            value = lastTransmitted_;
            return true;
        case loader_sfr::kLinkMode:
            value = linkMode_ ? linkMode_() : 0;
            Polled(address, value);
            return true;
        case loader_sfr::kBank:
            value = bank_;
            return true;
        default:
            return false;
    }
}

bool LoaderHost::WriteSfr(std::uint8_t address, std::uint8_t value) {
    switch (address) {
        case loader_sfr::kStatus:
            // Only the overrun bit is writable, and only to clear it.
            if ((value & loader_sfr::kReceiveOverrun) == 0) {
                overrun_ = false;
            }
            return true;
        case loader_sfr::kReceive:
        case loader_sfr::kLinkMode:
            return true;  // read-only
        case loader_sfr::kTransmit:
            lastTransmitted_ = value;
            if (out_ != nullptr) {
                out_->reply.push_back(value);
            }
            lastPoll_ = {};
            return true;
        case loader_sfr::kBank:
            bank_ = value;
            return true;
        default:
            return false;
    }
}

}  // namespace vindle::sim
