#pragma once
// The simulated player on a pty: it holds the master side, the tool opens the slave as its
// serial port. One thread feeds the received bytes to the chip, writes the answers and print
// frames back, paces both directions at the line rate when asked, applies line faults and
// keeps the logs that tests read.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FlashPersonalities.h"
#include "LinkCommand.h"
#include "PrintOutput.h"

namespace vindle::sim {

struct PlayerOptions {
    bool pacing = false;
    bool banner = false;             // the boot banner after start and after every restart
    std::string linkPath;            // when set, a symlink to the slave there, removed at the end
    std::vector<ScriptLine> script;  // print messages, run once from the start
    bool flood = false;
    std::string chip;                 // flash personality by name; empty: an erased stand-in
    std::vector<std::uint8_t> flash;  // its initial content from offset 0 (rest erased)
};

struct FlashCounters {
    std::size_t programmedBytes = 0;  // program commands the chip carried out
    std::size_t eraseCommands = 0;    // complete chip erase sequences it received
    std::size_t erases = 0;           // erases that cleared the array
};

class Player {
public:
    // Opens the pty and starts the thread; std::invalid_argument for an unknown chip name or
    // flash content that does not fit.
    explicit Player(PlayerOptions options = {});
    ~Player();  // stops the thread, closes the master
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    const std::string& SlavePath() const;

    // link state
    std::uint8_t Register(std::uint8_t reg) const;
    unsigned UartBaud() const;  // the chip's UART rate (115200 at start)

    // logs (thread-safe snapshots)
    std::vector<LinkCommand> Commands() const;    // every link command received, in order
    std::vector<std::uint8_t> WireBytes() const;  // every byte received from the PC, in order
    std::vector<std::uint8_t> SentBytes() const;  // every byte the player sent to the PC
    void ClearLogs();
    std::size_t MalformedCount() const;  // unknown/malformed commands (strict peer)

    // waits (bounded; true when the condition held before the time-out)
    bool WaitForWireBytes(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const;

    // memory spaces, by space (Space from MonitorOpcodes.h); value of the space's width.
    // std::invalid_argument for a type without a space.
    std::uint32_t Peek(std::uint8_t accessType, std::uint32_t address) const;
    void Poke(std::uint8_t accessType, std::uint32_t address, std::uint32_t value);

    // output
    void PrintText(std::string_view text);                 // queue text print frame(s)
    void PrintBytes(std::span<const std::uint8_t> bytes);  // queue byte print frame(s)
    void SendRaw(std::span<const std::uint8_t> bytes);     // bytes straight to the PC
    void SetFlood(bool on);
    bool OutputStopped() const;
    void Restart();  // as a power cycle: registers to 0, RAM to its start content, banner

    // faults
    void SetPacing(bool on);
    // Garble both directions on a rate mismatch. The first read after the PC's port changed
    // rate may hold bytes sent before the change, so its bytes pass at either rate.
    void SetRateCheck(bool on);
    void DropIncoming(std::size_t byteIndex);  // drop/corrupt byte N (counted from now) PC->player
    void CorruptIncoming(std::size_t byteIndex, std::uint8_t xorMask);
    void DropOutgoing(std::size_t byteIndex);  // likewise player->PC
    void CorruptOutgoing(std::size_t byteIndex, std::uint8_t xorMask);
    // Every byte the player sends from now on goes out this much later; 0 ends the delay.
    void DelayOutgoing(std::chrono::milliseconds delay);
    void SetSilent(bool on);  // stop answering (reads are swallowed, no print frames)
    void Unplug();            // close the master: the tool sees a hang-up

    // flash (thread-safe); std::logic_error without a chip personality, except the two reads
    std::string ChipName() const;                    // empty: the erased stand-in
    std::vector<std::uint8_t> FlashContent() const;  // a snapshot of the whole array
    void LoadFlash(std::span<const std::uint8_t> bytes, std::uint32_t offset = 0);
    void FillFlash(std::uint8_t value);
    void SetFlashDurations(FlashDuration program, FlashDuration erase);
    FlashCounters FlashStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vindle::sim
