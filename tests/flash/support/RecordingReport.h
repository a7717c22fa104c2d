#pragma once
// A flash report that keeps every line and progress value, with hooks for tests that cancel
// or unplug at a given moment, and for the two-stage upgrade's restart and link reset.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FlashReport.h"

namespace vindle::test {

class RecordingReport final : public FlashReport {
public:
    void AddLog(const std::string& line) override {
        lines.push_back(line);
        if (onLine) {
            onLine(line);
        }
    }
    void ReportProgress(std::uint16_t percent) override {
        progress.push_back(percent);
        if (onProgress) {
            onProgress(percent);
        }
    }
    void AskRestartPlayer(std::string_view text) override {
        restartTexts.emplace_back(text);
        if (onAskRestart) {
            onAskRestart();
        }
    }
    void ResetLinkForLoader() override {
        ++linkResets;
        if (onResetLink) {
            onResetLink();
        }
    }

    std::vector<std::string> lines;
    std::vector<std::uint16_t> progress;
    std::function<void(const std::string&)> onLine;
    std::function<void(std::uint16_t)> onProgress;
    std::vector<std::string> restartTexts;  // one per restart message shown
    int linkResets = 0;
    std::function<void()> onAskRestart;
    std::function<void()> onResetLink;
};

}  // namespace vindle::test
