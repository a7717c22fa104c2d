#pragma once
// One parallel NOR flash chip behind the link block: the JEDEC/AMD command state machine of a
// personality (unlock cycles decoded under the chip's address mask, autoselect, reset, byte
// program, chip erase), status reads while an embedded operation runs, address lines that wrap
// beyond the chip's size and the link bus set-up the chip needs to answer at all.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "FlashBus.h"
#include "FlashPersonalities.h"

namespace vindle::sim {

class FlashChip final : public FlashBus {
public:
    // The personality is copied, so a test may hand in an altered one. Content shorter than the
    // chip leaves the rest erased; longer content throws std::invalid_argument.
    explicit FlashChip(const FlashPersonality& personality,
                       std::span<const std::uint8_t> content = {});

    // The bus, as the link block drives it.
    std::uint8_t Read(std::uint32_t address) override;
    void Write(std::uint32_t address, std::uint8_t value) override;
    void SetBusSetup(std::uint8_t setup) override;
    void PowerCycle() override;
    void Elapse(std::uint32_t micros) override;

    // For tests and tools: the array itself, never through the state machine.
    const FlashPersonality& Personality() const { return personality_; }
    std::span<const std::uint8_t> Content() const { return content_; }
    // std::invalid_argument when the bytes would reach beyond the chip.
    void Load(std::span<const std::uint8_t> bytes, std::uint32_t offset = 0);
    void Fill(std::uint8_t value);
    void SetProgramDuration(FlashDuration duration) { personality_.program = duration; }
    void SetEraseDuration(FlashDuration duration) { personality_.erase = duration; }

    enum class Mode { ReadArray, Autoselect, Programming, Erasing };
    Mode CurrentMode() const;
    // False while the bus set-up written last is one the chip does not answer under.
    bool Answering() const;

    std::size_t ProgrammedBytes() const { return programmed_; }   // program commands carried out
    std::size_t EraseCommands() const { return eraseCommands_; }  // complete erase sequences
    std::size_t Erases() const { return erases_; }                // erases that cleared the array
    std::size_t StatusReads() const { return statusReads_; }

private:
    enum class Step {
        Idle,          // read array or autoselect, per base_
        Unlocked1,     // 0xAA seen at the first unlock address
        Unlocked2,     // 0x55 seen at the second
        ProgramSetup,  // 0xA0: the next write is the data
        EraseSetup,    // 0x80
        EraseUnlocked1,
        EraseUnlocked2,
    };
    std::uint32_t Wrap(std::uint32_t address) const { return address & (personality_.size - 1); }
    bool At(std::uint32_t address, std::uint32_t unlock) const {
        return (address & personality_.mask) == unlock;
    }
    void StartBusy(Mode mode, FlashDuration duration, std::uint8_t data);
    void FinishBusy();
    void ChipErase();

    FlashPersonality personality_;
    std::vector<std::uint8_t> content_;
    std::optional<std::uint8_t> busSetup_;  // none: the power-on set-up the player boots with
    Mode base_ = Mode::ReadArray;           // where an idle chip reads from
    Step step_ = Step::Idle;

    // The embedded operation running, if any.
    Mode busy_ = Mode::ReadArray;
    std::uint8_t busyData_ = 0;  // its data, whose bit 7 DQ7 shows inverted
    std::uint32_t busyReads_ = 0;
    std::uint64_t busyMicros_ = 0;
    FlashDuration busyFor_{};
    bool toggle_ = false;

    bool eraseSeenSincePowerOn_ = false;
    std::size_t programmed_ = 0;
    std::size_t eraseCommands_ = 0;
    std::size_t erases_ = 0;
    std::size_t statusReads_ = 0;
};

}  // namespace vindle::sim
