/*
 * Simulates a flash chip as two layers of state: base_ says what an idle chip reads from, and
 * busy_ overrides it while a program or erase runs. Write follows the unlock sequence one step per
 * cycle and starts an operation through StartBusy. That operation ends in FinishBusy, reached by
 * counting status reads in Read or link time in Elapse, whichever limit is met first. Until then
 * reads return status bits and writes are ignored.
 */
#include "FlashChip.h"

#include <algorithm>
#include <stdexcept>

namespace vindle::sim {

namespace {

constexpr std::uint8_t kUnlock1 = 0xAA;
constexpr std::uint8_t kUnlock2 = 0x55;
constexpr std::uint8_t kAutoselect = 0x90;
constexpr std::uint8_t kReset = 0xF0;
constexpr std::uint8_t kProgram = 0xA0;
constexpr std::uint8_t kEraseSetup = 0x80;
constexpr std::uint8_t kChipErase = 0x10;

// Status bits that a busy chip returns in place of array data.
constexpr std::uint8_t kDq7 = 0x80;
constexpr std::uint8_t kDq6 = 0x40;
constexpr std::uint8_t kDq3 = 0x08;  // erase timer ended: set while an erase runs

// A set-up other than 2 or 6 suits no chip, so the chip stays silent until another is written or
// the power is cycled.
bool SetupSuits(BusSetupNeed need, std::uint8_t setup) {
    switch (need) {
        case BusSetupNeed::Narrow:
            return setup == 2;
        case BusSetupNeed::Wide:
            return setup == 6;
        case BusSetupNeed::Either:
            return setup == 2 || setup == 6;
    }
    return false;
}

}  // namespace

FlashChip::FlashChip(const FlashPersonality& personality, std::span<const std::uint8_t> content)
    : personality_(personality) {
    const std::uint32_t size = personality_.size;
    // A power of two shares no bit with the number below it (0x8000 & 0x7FFF is 0). Wrap relies on
    // this when it masks addresses with size - 1.
    if (size == 0 || (size & (size - 1)) != 0) {
        throw std::invalid_argument("flash size must be a power of two");
    }
    content_.assign(size, 0xFF);
    Load(content);
}

std::uint8_t FlashChip::Read(std::uint32_t address) {
    if (!Answering()) {
        return 0xFF;  // nobody drives the data lines
    }
    if (busy_ != Mode::ReadArray) {
        ++statusReads_;
        ++busyReads_;
        // Bit 7 is the complement of the data: while 0x00 is being programmed it reads 1, and for
        // 0xFF it reads 0.
        std::uint8_t status = static_cast<std::uint8_t>(~busyData_ & kDq7);
        if (toggle_) {
            status |= kDq6;
        }
        if (busy_ == Mode::Erasing) {
            status |= kDq3;
        }
        // Each status read flips DQ6, so two reads in a row differ while the chip is busy.
        toggle_ = !toggle_;
        // The read that reaches the limit still returns status: with reads at 2, two status bytes
        // come first and the third read sees the array.
        if (busyReads_ >= busyFor_.reads) {
            FinishBusy();
        }
        return status;
    }
    if (base_ == Mode::Autoselect) {
        // Only the two lowest address bits count, so the four codes repeat throughout the chip.
        return personality_.autoselect[address & 3];
    }
    return content_[Wrap(address)];
}

void FlashChip::Write(std::uint32_t address, std::uint8_t value) {
    if (!Answering() || busy_ != Mode::ReadArray) {
        return;  // a busy chip takes no commands
    }
    const Step step = step_;
    // Cleared before the cycle is judged: a case must set the next step itself, and a wrong byte
    // or address drops the whole sequence.
    step_ = Step::Idle;
    // Tested ahead of kReset, so a data byte of 0xF0 is programmed and not taken for a reset.
    if (step == Step::ProgramSetup) {
        const std::uint32_t at = Wrap(address);
        content_[at] &= value;  // programming can only clear bits
        ++programmed_;
        StartBusy(Mode::Programming, personality_.program, value);
        return;
    }
    if (value == kReset) {
        base_ = Mode::ReadArray;  // a single reset cycle works at any address and any step
        return;
    }
    switch (step) {
        case Step::Idle:
            if (value == kUnlock1 && At(address, personality_.unlock1)) {
                step_ = Step::Unlocked1;
            }
            break;
        case Step::Unlocked1:
            if (value == kUnlock2 && At(address, personality_.unlock2)) {
                step_ = Step::Unlocked2;
            }
            break;
        case Step::Unlocked2:
            // The command cycle must return to the first unlock address, compared under the
            // personality's mask.
            if (!At(address, personality_.unlock1)) {
                break;
            }
            if (value == kAutoselect) {
                base_ = Mode::Autoselect;
            } else if (base_ == Mode::Autoselect) {
                break;  // only reset leaves autoselect
            } else if (value == kProgram) {
                step_ = Step::ProgramSetup;
            } else if (value == kEraseSetup) {
                step_ = Step::EraseSetup;
            }
            break;
        case Step::EraseSetup:
            if (value == kUnlock1 && At(address, personality_.unlock1)) {
                step_ = Step::EraseUnlocked1;
            }
            break;
        case Step::EraseUnlocked1:
            if (value == kUnlock2 && At(address, personality_.unlock2)) {
                step_ = Step::EraseUnlocked2;
            }
            break;
        case Step::EraseUnlocked2:
            if (value == kChipErase && At(address, personality_.unlock1)) {
                ChipErase();
            }
            break;
        case Step::ProgramSetup:
            break;
    }
}

void FlashChip::ChipErase() {
    ++eraseCommands_;
    switch (personality_.fault) {
        case FlashFault::FirstEraseIgnored:
            // The first complete erase after power-on counts as a command but starts nothing, so
            // reads go on showing the array; the next one works.
            if (!eraseSeenSincePowerOn_) {
                eraseSeenSincePowerOn_ = true;
                return;
            }
            break;
        case FlashFault::EraseNeverEnds:
            // With micros at 0, Elapse cannot end this erase.
            StartBusy(Mode::Erasing, {kForever, 0}, 0xFF);
            return;
        default:
            break;
    }
    // DQ7 reads 0 while erasing: the complement of the erased bit.
    StartBusy(Mode::Erasing, personality_.erase, 0xFF);
}

// A duration of 0 reads finishes at once, so no status byte is ever seen, whatever its micros say.
void FlashChip::StartBusy(Mode mode, FlashDuration duration, std::uint8_t data) {
    busy_ = mode;
    busyData_ = data;
    busyFor_ = duration;
    busyReads_ = 0;
    busyMicros_ = 0;
    toggle_ = true;
    if (duration.reads == 0) {
        FinishBusy();
    }
}

void FlashChip::FinishBusy() {
    // Programming has already changed the array in Write, but an erase fills it only here. Under
    // EraseIgnored the chip is busy as usual, yet the array and erases_ stay as they were.
    if (busy_ == Mode::Erasing && personality_.fault != FlashFault::EraseIgnored) {
        std::fill(content_.begin(), content_.end(), std::uint8_t{0xFF});
        ++erases_;
    }
    busy_ = Mode::ReadArray;
}

void FlashChip::Elapse(std::uint32_t micros) {
    // A micros of 0 means time does not end the operation; status reads alone do.
    if (busy_ == Mode::ReadArray || busyFor_.micros == 0) {
        return;
    }
    busyMicros_ += micros;
    if (busyMicros_ >= busyFor_.micros) {
        FinishBusy();
    }
}

void FlashChip::SetBusSetup(std::uint8_t setup) {
    busSetup_ = setup;
}

bool FlashChip::Answering() const {
    return !busSetup_ || SetupSuits(personality_.busSetup, *busSetup_);
}

void FlashChip::PowerCycle() {
    // An erase cut short leaves the array as it stood; the boot set-up suits every chip.
    step_ = Step::Idle;
    base_ = Mode::ReadArray;
    // The running operation is dropped without FinishBusy; the array and the counters are kept.
    busy_ = Mode::ReadArray;
    busSetup_.reset();
    eraseSeenSincePowerOn_ = false;
}

FlashChip::Mode FlashChip::CurrentMode() const {
    return busy_ != Mode::ReadArray ? busy_ : base_;
}

void FlashChip::Load(std::span<const std::uint8_t> bytes, std::uint32_t offset) {
    // The offset is checked first so that the subtraction cannot wrap below 0. On a 16-byte chip
    // at offset 12, 4 bytes fit and 5 throw.
    if (offset > content_.size() || bytes.size() > content_.size() - offset) {
        throw std::invalid_argument("flash content reaches beyond the chip");
    }
    std::copy(bytes.begin(), bytes.end(), content_.begin() + offset);
}

void FlashChip::Fill(std::uint8_t value) {
    std::fill(content_.begin(), content_.end(), value);
}

}  // namespace vindle::sim
