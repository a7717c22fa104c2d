#pragma once
// The player's chip without any port: link block, monitor firmware, memory spaces and print
// output wired together. Tests and the fuzz target drive it directly; Player puts it on a pty.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "FlashBus.h"
#include "LinkBlock.h"
#include "LoaderHost.h"
#include "MemorySpaces.h"
#include "Monitor.h"
#include "PrintOutput.h"

namespace vindle::sim {

class Chip {
public:
    // Without a flash, an erased chip stands in. The flash must outlive the chip.
    explicit Chip(FlashBus* flash = nullptr);
    Chip(const Chip&) = delete;
    Chip& operator=(const Chip&) = delete;

    // What the chip answers to the bytes; the log entries are left in out.commands.
    void Receive(std::span<const std::uint8_t> bytes, ChipOutput& out);
    std::vector<std::uint8_t> Receive(std::span<const std::uint8_t> bytes);

    // Print frames are sent only while output is not stopped and the link is in reply mode.
    bool PrintAllowed() const;
    // The print frames that may go out now.
    std::vector<std::uint8_t> TakePrintOutput() { return print_.Take(PrintAllowed()); }

    // A power cycle: link registers 0, UART at 115200, RAM at its power-on content, print
    // output running again and nothing waiting. When the flash then holds a loader, the 8051
    // core runs it in the monitor's place until the next restart.
    void Restart();

    bool LoaderRunning() const { return loaderRunning_; }
    // Another slice for a loader with work left (LoaderHost::Busy); what it sends lands in out.
    void RunLoader(ChipOutput& out);

    LinkBlock& Link() { return link_; }
    const LinkBlock& Link() const { return link_; }
    Monitor& Firmware() { return monitor_; }
    const Monitor& Firmware() const { return monitor_; }
    MemorySpaces& Memory() { return memory_; }
    const MemorySpaces& Memory() const { return memory_; }
    PrintOutput& Print() { return print_; }
    LoaderHost& Loader() { return loader_; }
    const LoaderHost& Loader() const { return loader_; }

private:
    // What runs on the 8032 and takes the monitor bytes: the monitor or the loader.
    class Cpu8032 final : public MonitorPort {
    public:
        explicit Cpu8032(Chip& chip) : chip_(chip) {}
        void MonitorByte(std::uint8_t byte, ChipOutput& out) override;

    private:
        Chip& chip_;
    };

    std::unique_ptr<ErasedFlash> ownFlash_;
    FlashBus& flash_;
    MemorySpaces memory_;
    Monitor monitor_{memory_};
    LoaderHost loader_{flash_, [this] { return link_.Register(link::kMode); }};
    bool loaderRunning_ = false;
    Cpu8032 cpu_{*this};
    LinkBlock link_{flash_, cpu_};
    PrintOutput print_;
};

}  // namespace vindle::sim
