#pragma once
// The port of a benchmark's flash run: the real serial driver, with the bytes of each
// direction counted and the time of the last byte received kept, and a report that keeps the
// lines.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "CommPortFlashPort.h"
#include "FlashReport.h"

namespace vindle::bench {

class CountingPort final : public FlashPort {
public:
    explicit CountingPort(TCommPortDriver& driver) : inner_(driver) {}

    unsigned SendData(const void* data, unsigned count) override {
        const unsigned n = inner_.SendData(data, count);
        sent += n;
        return n;
    }
    int CountRX() override { return inner_.CountRX(); }
    bool ReadByte(std::uint8_t& byte) override {
        const bool got = inner_.ReadByte(byte);
        if (got)
            Received(1);
        return got;
    }
    unsigned ReadData(void* buffer, unsigned max) override {
        const unsigned n = inner_.ReadData(buffer, max);
        if (n > 0)
            Received(n);
        return n;
    }
    void FlushBuffers() override { inner_.FlushBuffers(); }
    bool Gone() const override { return inner_.Gone(); }
    std::string GoneReason() const override { return inner_.GoneReason(); }

    std::atomic<std::uint64_t> sent{0};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::int64_t> lastReceiveNs{0};

private:
    void Received(unsigned n) {
        received += n;
        lastReceiveNs = std::chrono::steady_clock::now().time_since_epoch().count();
    }
    CommPortFlashPort inner_;
};

class KeptReport final : public FlashReport {
public:
    void AddLog(const std::string& line) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    void ReportProgress(std::uint16_t percent) override { progress = percent; }
    // The ordinary runs measured here never reach the two-stage steps.
    void AskRestartPlayer(std::string_view) override {}
    void ResetLinkForLoader() override {}
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::atomic<unsigned> progress{0};

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace vindle::bench
