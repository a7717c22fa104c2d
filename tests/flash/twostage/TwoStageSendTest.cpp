// The branch after stage 1 and the second stage of the two-stage upgrade, against a scripted
// loader: the restart message and the link reset, the greeting, the head and data frames on
// the wire, every reply's line, the error replies of each phase, cancel and a lost port.

#include <gtest/gtest.h>

#include <filesystem>

#include "HeldImage.h"
#include "LinkPrimitives.h"
#include "SendFileToLoader.h"
#include "TwoStageFixture.h"

namespace vindle::test {
namespace {

constexpr std::uint32_t K = 1024;

Bytes Reply(std::uint8_t b2, std::uint8_t b3, std::uint8_t b4, std::uint8_t b5) {
    return {0x00, 0x00, b2, b3, b4, b5};
}

// Monitor bytes as they go on the wire: "P" before each.
Bytes AsMonitor(const Bytes& bytes) {
    Bytes wire;
    for (std::uint8_t b : bytes) {
        wire.push_back(0x50);
        wire.push_back(b);
    }
    return wire;
}

class TwoStageSend : public TwoStageFixture {
protected:
    void SetUp() override { UseChip(Personality("SST39SF040"), Pattern(512 * K)); }
    static Bytes Image(std::size_t size) { return Pattern(size, 0xABCDE); }
    // The lines after stage 1's last, "Finished!(....)".
    std::vector<std::string> LinesAfterStage1() const {
        const auto all = Lines();
        auto at = std::find_if(all.begin(), all.end(),
                               [](const std::string& l) { return l.rfind("Finished!(", 0) == 0; });
        EXPECT_NE(at, all.end());
        return std::vector<std::string>(at == all.end() ? at : at + 1, all.end());
    }
    // The progress after stage 1 (which ends on 100, 100).
    std::vector<std::uint16_t> ProgressAfterStage1() const {
        const auto& p = report.progress;
        return std::vector<std::uint16_t>(p.begin() + 258, p.end());
    }
};

TEST_F(TwoStageSend, A512ByteImage) {
    const Bytes image = Image(512);
    Run(WriteFile(image));
    EXPECT_EQ(
        report.restartTexts,
        (std::vector<std::string>{"Please restart your DVD PLAYER and press OK to continue"}));
    EXPECT_EQ(report.linkResets, 1);
    EXPECT_EQ(LinesAfterStage1(),
              (std::vector<std::string>{"7264connect", "LOG: send head...", "7264backup...",
                                        "7264chip erase...", "7264restore...", "7264Send data...",
                                        "7264Finish"}));
    EXPECT_EQ(loader->head, (Bytes{0x55, 0x01, 0x00, 0x02, 0x00, 0x00}));
    ASSERT_EQ(loader->frames.size(), 2u);
    EXPECT_EQ(loader->frames[0], Bytes(image.begin(), image.begin() + 256));
    EXPECT_EQ(loader->frames[1], Bytes(image.begin() + 256, image.end()));
    EXPECT_EQ(ProgressAfterStage1(), (std::vector<std::uint16_t>{0, 50, 100}));

    // On the wire after the restart: the link reset's pairs, the head and the frames as
    // monitor commands, nothing else; then the flush at the end.
    Bytes wire = {0x00, 0x13, 0x01, 0x00};
    const Bytes head = AsMonitor({0x55, 0x01, 0x00, 0x02, 0x00, 0x00});
    wire.insert(wire.end(), head.begin(), head.end());
    const Bytes frames = AsMonitor(image);
    wire.insert(wire.end(), frames.begin(), frames.end());
    EXPECT_EQ(loader->wire, wire);
    EXPECT_EQ(loader->flushes, 1);
}

TEST_F(TwoStageSend, A300ByteImageEndsOnAFilledFrame) {
    const Bytes image = Image(300);
    Run(WriteFile(image));
    EXPECT_EQ(loader->head, (Bytes{0x55, 0x01, 0x2C, 0x01, 0x00, 0x00}));
    ASSERT_EQ(loader->frames.size(), 2u);
    Bytes last(image.begin() + 256, image.end());
    last.insert(last.end(), 212, 0xFF);
    EXPECT_EQ(loader->frames[1], last);
    EXPECT_EQ(ProgressAfterStage1(), (std::vector<std::uint16_t>{0, 85, 100}));
    EXPECT_EQ(Lines().back(), "7264Finish");
}

TEST_F(TwoStageSend, AnEmptyFileSendsTheHeadAndNoFrame) {
    // Refused before stage 1 by the run; the stage itself takes it as the loader expects.
    loader->Restart();
    FlashLink link(*loader, terminate);
    FlashLog log(report, link);
    const std::uint8_t start[] = {0x00, 0x13};
    loader->SendData(start, 2);
    std::uint8_t greeting[6];
    ASSERT_EQ(loader->ReadData(greeting, 6), 6u);
    HeldImage empty;
    ASSERT_TRUE(empty.Reserve(0));
    SendFileToLoader(link, log, empty, 2, std::chrono::milliseconds(0));
    EXPECT_EQ(loader->head, (Bytes{0x55, 0x02, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(loader->frames.empty());
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"LOG: send head...", "7264backup...", "7264chip erase...",
                                        "7264restore...", "7264Send data...", "7264Finish"}));
    EXPECT_TRUE(report.progress.empty());
}

TEST_F(TwoStageSend, TheGreeting) {
    struct Case {
        const char* what;
        Bytes greeting;
        const char* line;
    };
    const Case cases[] = {
        // Four bytes: the positions the read did not fill are zero.
        {"short", {0x00, 0x00, '7', '2'}, "LOG: init err (0,0,37,32,0,0)"},
        {"wrong token", {0x00, 0x01, '7', '2', '6', '5'}, "LOG: init err (0,1,37,32,36,35)"},
        {"zero inside", {0x00, 0x00, '7', 0x00, '6', '4'}, "LOG: init err (0,0,37,0,36,34)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseChip(Personality("SST39SF040"), Pattern(512 * K));
        loader->greeting = c.greeting;
        Run(WriteFile(Image(300)));
        EXPECT_EQ(LinesAfterStage1(), std::vector<std::string>{c.line});
        EXPECT_EQ(ProgressAfterStage1(), (std::vector<std::uint16_t>{0}));
        EXPECT_TRUE(loader->head.empty()) << "no head sent";
    }
}

TEST_F(TwoStageSend, EachPhasesErrorReply) {
    struct Case {
        std::size_t phase;
        Bytes reply;
        std::vector<std::string> lines;  // after "LOG: send head..."
    };
    const Case cases[] = {
        {0, Reply('E', 'R', 'R', '1'), {"head errERR1"}},
        {1, Reply('b', 'a', 'd', '!'), {"7264backup...", "backup errbad!"}},
        {2, Reply('7', '2', 0x00, '4'), {"7264backup...", "7264chip erase...", "Erase err72"}},
        {3,
         Reply(0x00, '2', '6', '4'),
         {"7264backup...", "7264chip erase...", "7264restore...", "restore err"}},
        // A short reply fails on its own, whatever the reply before it held.
        {1, {0x00, 0x00, '7'}, {"7264backup...", "backup err7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        UseChip(Personality("SST39SF040"), Pattern(512 * K));
        loader->stepReplies[c.phase] = c.reply;
        Run(WriteFile(Image(300)));
        EXPECT_EQ(LinesAfter("LOG: send head..."), c.lines);
        EXPECT_TRUE(loader->frames.empty()) << "no frame sent";
        for (const std::string& line : report.lines) {
            EXPECT_NE(line.rfind("ERR: ", 0), 0u) << line;
        }
    }
}

TEST_F(TwoStageSend, ADataFrameErrorReply) {
    loader->frameReply = [](std::size_t frame) {
        return frame == 1 ? Reply(0x00, 0x12, 0xAB, 0x05) : Bytes{0x00, 0x00, '7', '2', '6', '4'};
    };
    Run(WriteFile(Image(3 * 256)));
    EXPECT_EQ(LinesAfter("7264Send data..."), std::vector<std::string>{"write err0,12,ab,5"});
    EXPECT_EQ(loader->frames.size(), 2u) << "no frame after the failed one";
    EXPECT_EQ(ProgressAfterStage1(), (std::vector<std::uint16_t>{0, 33}));
}

TEST_F(TwoStageSend, CancelWhileWaitingForTheGreeting) {
    loader->greeting.clear();  // the loader never answers
    loader->onIdle = [this] { terminate = true; };
    Run(WriteFile(Image(300)));
    EXPECT_EQ(LinesAfterStage1(), std::vector<std::string>{}) << "no line after stage 1";
    EXPECT_EQ(ProgressAfterStage1(), (std::vector<std::uint16_t>{}));
    EXPECT_EQ(loader->flushes, 0);
}

TEST_F(TwoStageSend, ACancelDuringTheLastBlockAsksForNoRestart) {
    report.onProgress = [this](std::uint16_t percent) {
        if (percent == 100) {
            terminate = true;
        }
    };
    Run(WriteFile(Image(300)));
    EXPECT_EQ(LinesAfterStage1(), std::vector<std::string>{});
    EXPECT_TRUE(report.restartTexts.empty());
    EXPECT_EQ(report.linkResets, 0);
}

TEST_F(TwoStageSend, CancelWhileWaitingForAFrameReply) {
    loader->frameReply = [](std::size_t) { return Bytes{}; };
    loader->onIdle = [this] {
        if (!loader->frames.empty()) {
            terminate = true;
        }
    };
    Run(WriteFile(Image(300)));
    EXPECT_EQ(Lines().back(), "7264Send data...") << "no line for the cancel";
}

TEST_F(TwoStageSend, APortTheResetCouldNotReopen) {
    report.onResetLink = [this] { loader->Unplug(); };
    Run(WriteFile(Image(300)));
    EXPECT_EQ(LinesAfterStage1(),
              std::vector<std::string>{"ERR: serial port lost! (/dev/sim: read: hang-up)"});
}

TEST_F(TwoStageSend, APortLostDuringStage2) {
    loader->frameReply = [](std::size_t) { return Bytes{}; };
    loader->onIdle = [this] {
        if (!loader->frames.empty()) {
            loader->Unplug();
        }
    };
    Run(WriteFile(Image(300)));
    EXPECT_EQ(LinesAfter("7264Send data..."),
              std::vector<std::string>{"ERR: serial port lost! (/dev/sim: read: hang-up)"});
}

TEST_F(TwoStageSend, AFileThatShrinksWhileItIsSentChangesNoFrame) {
    const Bytes image = Image(600);
    const std::string name = WriteFile(image);
    loader->frameReply = [&](std::size_t) {
        std::filesystem::resize_file(name, 300);
        return GoodReply();
    };
    Run(name);
    EXPECT_EQ(LinesAfter("7264Send data..."), (std::vector<std::string>{"7264Finish"}));
    EXPECT_EQ(loader->head, (Bytes{0x55, 0x01, 0x58, 0x02, 0x00, 0x00}));
    ASSERT_EQ(loader->frames.size(), 3u) << "the image as it was checked";
    EXPECT_EQ(loader->frames[1], Bytes(image.begin() + 256, image.begin() + 512));
    Bytes last(image.begin() + 512, image.end());
    last.insert(last.end(), 168, 0xFF);
    EXPECT_EQ(loader->frames[2], last);
}

}  // namespace
}  // namespace vindle::test
