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

#include "LinkCommand.h"
#include "PrintOutput.h"

namespace vindle::sim {

struct PlayerOptions {
    bool pacing = false;
    bool banner = false;             // the boot banner after start and after every restart
    std::string linkPath;            // when set, a symlink to the slave there, removed at the end
    std::vector<ScriptLine> script;  // print messages, run once from the start
    bool flood = false;
};

class Player {
public:
    explicit Player(PlayerOptions options = {});  // opens the pty and starts the thread
    ~Player();                                    // stops the thread, closes the master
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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vindle::sim
