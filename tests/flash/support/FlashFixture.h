#pragma once
// A flash run in-process against one simulated chip: the chip, the port that feeds it, the
// report that collects the lines, the terminate flag and the session, with the run bodies a
// call away. Also a chip of the tests' own with 11 address lines for command cycles, and
// flash buses that stand for broken chips.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "FlashChip.h"
#include "FlashPersonalities.h"
#include "FlashRun.h"
#include "RecordingReport.h"
#include "SimFlashPort.h"

namespace vindle::test {

// AMD Am29F080B, 8 Mbit x8 at 5 V: ids 01 D5, unlocks at 555/2AA decoded on A10-A0, so the
// cycles at 5555, 2AAA and 0AAA reach it as well.
inline sim::FlashPersonality Am29F080B() {
    return {"Am29F080B",
            1024 * 1024,
            {0x01, 0xD5, 0x00, 0x00},
            0x555,
            0x2AA,
            0x7FF,
            sim::BusSetupNeed::Either,
            {2, 20},
            {4, 0},
            sim::FlashFault::None,
            "test part"};
}

inline const sim::FlashPersonality& Personality(const char* name) {
    const sim::FlashPersonality* p = sim::FindFlashPersonality(name);
    if (p == nullptr) {
        throw std::invalid_argument(name);
    }
    return *p;
}

// Content that differs from byte to byte and from page to page.
inline std::uint8_t PatternByte(std::uint32_t i) {
    return static_cast<std::uint8_t>((i * 2654435761u) >> 13);
}
inline Bytes Pattern(std::size_t size, std::uint32_t from = 0) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = PatternByte(from + static_cast<std::uint32_t>(i));
    }
    return bytes;
}

// A flash bus in front of a chip that changes what it passes on.
class FlashBusFilter : public sim::FlashBus {
public:
    explicit FlashBusFilter(sim::FlashBus& inner) : inner_(inner) {}
    std::uint8_t Read(std::uint32_t address) override { return inner_.Read(address); }
    void Write(std::uint32_t address, std::uint8_t value) override { inner_.Write(address, value); }
    void SetBusSetup(std::uint8_t setup) override { inner_.SetBusSetup(setup); }
    void PowerCycle() override { inner_.PowerCycle(); }
    void Elapse(std::uint32_t micros) override { inner_.Elapse(micros); }

protected:
    sim::FlashBus& inner_;
};

// One cell whose bits in `mask` always read as 1: a block holding it never verifies.
class StuckCell final : public FlashBusFilter {
public:
    StuckCell(sim::FlashBus& inner, std::uint32_t address, std::uint8_t mask)
        : FlashBusFilter(inner), address_(address), mask_(mask) {}
    std::uint8_t Read(std::uint32_t address) override {
        const std::uint8_t value = inner_.Read(address);
        return address == address_ ? value | mask_ : value;
    }

private:
    std::uint32_t address_;
    std::uint8_t mask_;
};

// The chip erase reaches the chip only while the bus is set up wide (register 0x20 = 6):
// narrow, its last cycle arrives as a reset.
class EraseOnlyWide final : public FlashBusFilter {
public:
    using FlashBusFilter::FlashBusFilter;
    void SetBusSetup(std::uint8_t setup) override {
        setup_ = setup;
        inner_.SetBusSetup(setup);
    }
    void Write(std::uint32_t address, std::uint8_t value) override {
        if (value == 0x10 && setup_ != 6) {
            value = 0xF0;
        }
        inner_.Write(address, value);
    }

private:
    std::uint8_t setup_ = 0;
};

class FlashFixture : public ::testing::Test {
protected:
    // The chip the run talks to; a filter in front of it when given.
    void UseChip(const sim::FlashPersonality& personality, const Bytes& content = {}) {
        chip = std::make_unique<sim::FlashChip>(personality, content);
        port = std::make_unique<SimFlashPort>(*chip);
    }
    template <class Filter, class... Args>
    void UseFilter(Args&&... args) {
        filter = std::make_unique<Filter>(*chip, std::forward<Args>(args)...);
        port = std::make_unique<SimFlashPort>(*filter);
    }

    FlashParams Params(const std::string& name, std::uint8_t mode) const {
        FlashParams p;
        p.Mode = mode;
        p.FlashFileName = name;
        p.Verify = verify;
        p.DirectControl = direct;
        return p;
    }
    void DoBackup(const std::string& name) {
        RunFlash(Params(name, kFlashModeBackup), *port, report, terminate, session, timings);
    }
    void DoUpgrade(const std::string& name) {
        RunFlash(Params(name, kFlashModeUpgrade), *port, report, terminate, session, timings);
    }
    // The two-stage upgrade's restart message answered by restarting the simulated player and
    // its link reset by the reply-mode pairs, as the main window's reset sends them: the loader
    // stage 1 installed then runs on the player's core.
    void RestartOnTheCore() {
        report.onAskRestart = [this] { port->Chip().Restart(); };
        report.onResetLink = [this] {
            const std::uint8_t pairs[] = {0x00, 0x13, 0x01, 0x00};
            port->SendData(pairs, sizeof pairs);
        };
    }
    // The report's lines, the time in the begin and end lines replaced by <time> once its form
    // checks.
    std::vector<std::string> Lines() const {
        static const std::regex time(
            "(LOG: (begin|end) : )[A-Z][a-z]{2} [A-Z][a-z]{2} "
            "[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
        std::vector<std::string> lines;
        for (const std::string& line : report.lines) {
            lines.push_back(std::regex_replace(line, time, "$1<time>"));
        }
        return lines;
    }
    std::uint8_t Register(std::uint8_t reg) { return port->Chip().Link().Register(reg); }
    Bytes Flash(std::uint32_t from, std::uint32_t count) const {
        const auto content = chip->Content();
        return Bytes(content.begin() + from, content.begin() + from + count);
    }

    std::unique_ptr<sim::FlashChip> chip;
    std::unique_ptr<sim::FlashBus> filter;
    std::unique_ptr<SimFlashPort> port;
    RecordingReport report;
    std::atomic<bool> terminate{false};
    FlashSession session;
    FlashTimings timings{std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    bool verify = true;
    bool direct = false;
};

}  // namespace vindle::test
