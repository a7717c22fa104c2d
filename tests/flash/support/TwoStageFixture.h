#pragma once
// A two-stage run in-process: stage 1 against the simulated chip, then a scripted loader in the
// chip's place once the report's restart message is answered. The report's link reset sends the
// reply-mode pairs, as the main window's reset does. The loader image is a placeholder of the
// tests' own.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FlashFixture.h"
#include "ScriptedLoaderPort.h"
#include "TempDir.h"

namespace vindle::test {

class TwoStageFixture : public FlashFixture {
protected:
    TwoStageFixture() {
        timings.loaderReplyGap = std::chrono::milliseconds(0);
        report.onAskRestart = [this] {
            if (restartPlayer) {
                loader->Restart();
            }
        };
        report.onResetLink = [this] {
            const std::uint8_t pairs[] = {0x00, 0x13, 0x01, 0x00};
            loader->SendData(pairs, sizeof pairs);
        };
    }

    void UseChip(const sim::FlashPersonality& personality, const Bytes& content = {}) {
        FlashFixture::UseChip(personality, content);
        loader = std::make_unique<ScriptedLoaderPort>(*port);
        report.lines.clear();
        report.progress.clear();
        report.restartTexts.clear();
        report.linkResets = 0;
        terminate = false;
    }

    void Run(const std::string& name, std::int32_t cppmKey = 0) {
        FlashParams p = Params(name, kFlashModeUpgrade);
        p.SwMode = true;
        p.CppmKey = cppmKey;
        RunFlash(p, *loader, report, terminate, session, timings, loaderImage);
    }

    std::string WriteFile(const Bytes& bytes, const std::string& name = "image.bin") {
        testing::WriteAll(dir.File(name), std::string(bytes.begin(), bytes.end()));
        return dir.File(name);
    }

    // The lines after the given one (the whole list when it is missing).
    std::vector<std::string> LinesAfter(const std::string& line) const {
        const auto all = Lines();
        auto at = std::find(all.begin(), all.end(), line);
        return std::vector<std::string>(at == all.end() ? all.begin() : at + 1, all.end());
    }
    bool Erased(std::uint32_t from, std::uint32_t count) const {
        return Flash(from, count) == Bytes(count, 0xFF);
    }

    // A loader of the tests' own: bytes that differ from place to place, a blank block inside.
    static Bytes PlaceholderLoader(std::size_t size) {
        Bytes bytes = Pattern(size, 0x1234);
        for (std::size_t i = 0x1000; i < 0x1100 && i < size; ++i) {
            bytes[i] = 0xFF;
        }
        return bytes;
    }

    std::unique_ptr<ScriptedLoaderPort> loader;
    Bytes loaderImage = PlaceholderLoader(1000);
    bool restartPlayer = true;  // the user restarts the player when asked
    vindle::testing::TempDir dir;
};

}  // namespace vindle::test
