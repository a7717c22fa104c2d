/*
 * Decodes the serial bytes sent to the link block into register accesses and flash bus cycles,
 * collecting replies and log entries in a ChipOutput. Receive feeds Byte, where state_ decides
 * whether a byte opens a command, completes a pair or is burst data. Bursts take their address and
 * length from registers_, so those must be written first. Erasing and programming both go through
 * Unlock at commandAddress_, which stays in force until another flash command or a reset changes
 * it.
 */
#include "LinkBlock.h"

#include <cstdio>
#include <string>

namespace vindle::sim {

namespace {

constexpr std::uint8_t kToggleBit = 0x40;  // DQ6
constexpr std::uint32_t kAddressMask = 0xFFFFFF;

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

}  // namespace

std::uint8_t LinkBlock::ReadWhenReady(std::uint32_t address) {
    // Toggle polling as the chip's own hardware does it: two reads that agree in DQ6 mean the
    // flash is in read mode again, and the second of them is its data.
    std::uint8_t previous = flash_.Read(address);
    std::uint8_t current = flash_.Read(address);
    // The poll count is bounded so that a flash that never stops toggling cannot hang the
    // simulator; the last byte read is then returned as it is.
    for (unsigned i = 0; i < link::kReadyPolls && ((previous ^ current) & kToggleBit) != 0; ++i) {
        previous = current;
        current = flash_.Read(address);
    }
    return current;
}

// The lowest register holds the lowest byte: 0x34, 0x12, 0x01 give address 0x011234.
std::uint32_t LinkBlock::FlashAddress() const {
    return registers_[link::kAddressLow] | (registers_[link::kAddressLow + 1] << 8) |
           (static_cast<std::uint32_t>(registers_[link::kAddressLow + 2]) << 16);
}

// The flash itself is not touched. first_, burstLength_ and burstAddress_ can keep old values,
// since Byte sets them before entering the states that read them.
void LinkBlock::Reset() {
    registers_.fill(0);
    uartBaud_ = link::kStartBaud;
    commandAddress_ = link::kDefaultCommandAddress;
    state_ = State::Idle;
    burst_.clear();
}

// A rate change made by one byte already applies to the time charged for the next. At 9600 baud a
// byte counts as 10,000,000 / 9600 = 1041 whole microseconds.
void LinkBlock::Receive(std::span<const std::uint8_t> bytes, ChipOutput& out) {
    for (std::uint8_t b : bytes) {
        // Ten bit times pass on the line for every byte: the flash runs on meanwhile.
        flash_.Elapse(10'000'000u / uartBaud_);
        Byte(b, out);
    }
}

void LinkBlock::Byte(std::uint8_t byte, ChipOutput& out) {
    switch (state_) {
        case State::SecondByte:
            state_ = State::Idle;
            if (first_ == link::kMonitorPrefix) {
                monitor_.MonitorByte(byte, out);
            } else {
                RegisterWrite(first_, byte, out);
            }
            return;
        case State::Burst:
            BurstData(byte, out);
            return;
        case State::Idle:
            break;
    }
    if (byte == link::kBurstWrite) {
        state_ = State::Burst;
        // The opcode is stored in front of the data so that the log entry holds the whole command;
        // burst_ is therefore one longer than the data received.
        burst_.assign(1, byte);
        // The register holds the length less one: 0 means one byte and 0xFF means 256.
        burstLength_ = registers_[link::kBurstLength] + 1u;
        burstAddress_ = FlashAddress();
    } else if (byte == link::kBurstRead) {
        BurstRead(out);
    } else if (byte == link::kChipErase) {
        ChipErase(out);
    } else if (byte & link::kReadFlag) {
        const std::uint8_t reg = byte & 0x7F;
        out.reply.push_back(registers_[reg]);
        out.Log(LinkCommand::Kind::RegisterRead, {byte}, "reg " + Hex(reg, 2) + " read");
    } else {
        first_ = byte;
        state_ = State::SecondByte;
    }
}

void LinkBlock::RegisterWrite(std::uint8_t reg, std::uint8_t value, ChipOutput& out) {
    registers_[reg] = value;
    std::string text = "reg " + Hex(reg, 2) + " = " + Hex(value, 2);
    switch (reg) {
        case link::kRate: {
            bool known = false;
            for (const RateCode& rate : kRateCodes) {
                if (rate.code == value) {
                    uartBaud_ = rate.baud;
                    known = true;
                }
            }
            text += known ? ", UART at " + std::to_string(uartBaud_)
                          : ", unknown rate code, UART stays at " + std::to_string(uartBaud_);
            break;
        }
        case link::kBusSetup:
            flash_.SetBusSetup(value);
            break;
        case link::kFlashCommand:
            // The address is latched here, so later writes to the address registers do not move
            // the unlock cycles of bursts and erases.
            commandAddress_ = FlashAddress();
            Unlock(value);
            text += ", flash command at " + Hex(commandAddress_, 6);
            break;
        case link::kBusWrite:
            flash_.Write(FlashAddress(), value);
            text += ", bus write at " + Hex(FlashAddress(), 6);
            break;
        default:
            break;
    }
    out.Log(LinkCommand::Kind::RegisterWrite, {reg, value}, std::move(text));
}

// Halving the command address gives the second unlock address for each family: 0x5555 gives
// 0x2AAA, 0xAAA gives 0x555 and 0x555 gives 0x2AA.
void LinkBlock::Unlock(std::uint8_t command) {
    flash_.Write(commandAddress_, 0xAA);
    flash_.Write(commandAddress_ >> 1, 0x55);
    flash_.Write(commandAddress_, command);
}

// The address registers are not advanced, so repeating the command reads the same block again.
// Addresses wrap at 24 bits.
void LinkBlock::BurstRead(ChipOutput& out) {
    const std::uint32_t address = FlashAddress();
    const unsigned count = registers_[link::kBurstLength] + 1u;
    for (unsigned i = 0; i < count; ++i) {
        out.reply.push_back(flash_.Read((address + i) & kAddressMask));
    }
    out.Log(LinkCommand::Kind::BurstRead, {link::kBurstRead},
            "burst read " + std::to_string(count) + " bytes at " + Hex(address, 6));
}

// Erasing takes two full unlock sequences, six bus cycles in all, and returns without polling the
// flash for the end.
void LinkBlock::ChipErase(ChipOutput& out) {
    Unlock(0x80);
    Unlock(0x10);
    out.Log(LinkCommand::Kind::ChipErase, {link::kChipErase},
            "chip erase, command address " + Hex(commandAddress_, 6));
}

void LinkBlock::BurstData(std::uint8_t byte, ChipOutput& out) {
    const std::uint32_t index = static_cast<std::uint32_t>(burst_.size() - 1);
    // The echo is the byte below the one about to be programmed: the previous data byte, read
    // once the chip has finished programming it (for the first, whatever lies below the block).
    const std::uint32_t below = (burstAddress_ + index) & kAddressMask;
    out.reply.push_back(ReadWhenReady(below));
    Unlock(0xA0);
    // The address registers must point one below the first byte to program: 0x0FFF puts the first
    // byte at 0x1000, and 0xFFFFFF wraps round to start at 0.
    const std::uint32_t target = (burstAddress_ + 1 + index) & kAddressMask;
    flash_.Write(target, byte);
    burst_.push_back(byte);
    if (burst_.size() == burstLength_ + 1) {
        // The last byte has no echo; the burst ends when it is in, so a read finds it.
        ReadWhenReady(target);
        state_ = State::Idle;
        out.Log(LinkCommand::Kind::BurstWrite, std::move(burst_),
                "burst write " + std::to_string(burstLength_) + " bytes after " +
                    Hex(burstAddress_, 6));
        burst_.clear();
    }
}

}  // namespace vindle::sim
