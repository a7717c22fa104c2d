/*
 * Checks how printed text is packed into frames, how print scripts and flood messages are
 * produced, and when a chip lets queued text out. A frame is a header byte, a length byte and at
 * most 255 payload bytes; Cut undoes that layout so that payloads can be compared with the input.
 * The chip test changes link mode and stop state through Receive, then looks at what
 * TakePrintOutput hands over.
 */
#include "PrintOutput.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "Chip.h"

namespace vindle::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Cuts a stream of print frames back into (header, payload) pairs, checking each header.
std::vector<std::pair<std::uint8_t, std::string>> Cut(const Bytes& bytes) {
    std::vector<std::pair<std::uint8_t, std::string>> frames;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Byte frames start with 0xA0 and text frames with 0xB0 in the worked frames below; both
        // lie in this range.
        EXPECT_GE(bytes[at], 0xA0);
        EXPECT_LE(bytes[at], 0xBF);
        EXPECT_LT(at + 1, bytes.size());
        const std::size_t n = bytes[at + 1];
        EXPECT_LE(at + 2 + n, bytes.size());
        frames.emplace_back(bytes[at],
                            std::string(bytes.begin() + at + 2, bytes.begin() + at + 2 + n));
        // Steps over header, length and payload: for B0 02 'O' 'K', at goes from 0 to 4, which is
        // the size, and the loop ends.
        at += 2 + n;
    }
    return frames;
}

TEST(PrintFrames, WorkedFrames) {
    EXPECT_EQ(TextFrames("OK"), (Bytes{0xB0, 0x02, 'O', 'K'}));
    EXPECT_EQ(ByteFrames(Bytes{0x01, 0xFE}), (Bytes{0xA0, 0x02, 0x01, 0xFE}));
    EXPECT_TRUE(TextFrames("").empty());
    EXPECT_TRUE(ByteFrames(Bytes{}).empty());
}

TEST(PrintFrames, LongTextIsSplitAt255) {
    struct Case {
        std::size_t length;
        std::vector<std::size_t> payloads;
    };
    // The length is a single byte, so 255 is the largest payload. 600 splits into 255 + 255 + 90,
    // while 510 must end after two full frames with no empty third one.
    const Case cases[] = {
        {1, {1}},        {254, {254}},      {255, {255}},
        {256, {255, 1}}, {510, {255, 255}}, {600, {255, 255, 90}},
    };
    for (const auto& c : cases) {
        std::string text;
        // The letters repeat every 26 and 255 is not a multiple of 26, so full frames joined in
        // the wrong order would not give the text back.
        for (std::size_t i = 0; i < c.length; ++i) {
            text += static_cast<char>('a' + i % 26);
        }
        const auto frames = Cut(TextFrames(text));
        std::vector<std::size_t> payloads;
        std::string joined;
        for (const auto& [header, payload] : frames) {
            EXPECT_EQ(header & 0x10, 0x10) << "text frames have bit 4 set";
            payloads.push_back(payload.size());
            joined += payload;
        }
        EXPECT_EQ(payloads, c.payloads) << c.length;
        EXPECT_EQ(joined, text) << c.length;
    }
}

TEST(PrintScript, ParsesLines) {
    std::istringstream in(
        "# start-up messages\n"
        "100 hello\n"
        "\n"
        "0 two\\nlines\n"
        "2500 back\\\\slash\\n\r\n"
        "7\n");
    const auto script = ParsePrintScript(in);
    // Six lines give four entries, as the comment and the blank line yield none. This is an
    // assertion because the checks below index the result.
    ASSERT_EQ(script.size(), 4u);
    EXPECT_EQ(script[0].delay.count(), 100);
    EXPECT_EQ(script[0].text, "hello");
    EXPECT_EQ(script[1].delay.count(), 0);
    EXPECT_EQ(script[1].text, "two\nlines");
    EXPECT_EQ(script[2].delay.count(), 2500);
    // The script itself holds two backslashes, which become one, then a backslash and n, which
    // become a line feed. The carriage return before the line end is dropped.
    EXPECT_EQ(script[2].text, "back\\slash\n");
    EXPECT_EQ(script[3].delay.count(), 7);
    // A delay with nothing after it is accepted and gives an empty text.
    EXPECT_EQ(script[3].text, "");
}

TEST(PrintScript, RefusesLinesWithoutDelay) {
    // Each text breaks the leading delay differently: no number, no space after it, a minus sign,
    // a space before it.
    for (const char* text : {"hello\n", "10hello\n", "-5 minus\n", " 10 indented\n"}) {
        std::istringstream in(text);
        EXPECT_THROW(ParsePrintScript(in), std::runtime_error) << text;
    }
}

TEST(FloodSource, MessagesOfTenTo120WithSomeLineFeeds) {
    FloodSource flood(7);
    // The same seed must give the same messages, so a flood run can be repeated.
    FloodSource again(7);
    std::size_t withLineFeed = 0;
    // Both start values lie outside 10 to 120, so the first message in range replaces them.
    std::size_t shortest = 1000;
    std::size_t longest = 0;
    for (int i = 0; i < 500; ++i) {
        const std::string text = flood.Next();
        EXPECT_EQ(text, again.Next());
        shortest = std::min(shortest, text.size());
        longest = std::max(longest, text.size());
        // The comparison adds 1 for a message holding at least one line feed, however many it has.
        withLineFeed += text.find('\n') != std::string::npos;
    }
    EXPECT_GE(shortest, 10u);
    EXPECT_LE(longest, 120u);
    EXPECT_GT(withLineFeed, 0u);
    EXPECT_LT(withLineFeed, 500u);
}

TEST(PrintOutput, SentOnlyInReplyModeAndWhileNotStopped) {
    // The two sequences differ only in the byte sent three times, 0xF0 to stop and 0xF1 to resume.
    const Bytes stop = {0x50, 0xFF, 0x50, 0xF0, 0x50, 0xF0, 0x50, 0xF0};
    const Bytes resume = {0x50, 0xFF, 0x50, 0xF1, 0x50, 0xF1, 0x50, 0xF1};
    Chip chip;
    // Queued before the link is in reply mode, this text must be kept through both empty takes and
    // come out after 0x13.
    chip.Print().QueueText("boot");
    EXPECT_TRUE(chip.TakePrintOutput().empty()) << "link mode 0 after power-on";
    chip.Receive(Bytes{0x00, 0x10});
    EXPECT_TRUE(chip.TakePrintOutput().empty()) << "flash mode";
    chip.Receive(Bytes{0x00, 0x13});
    EXPECT_EQ(chip.TakePrintOutput(), TextFrames("boot"));
    EXPECT_TRUE(chip.TakePrintOutput().empty()) << "sent once";

    chip.Receive(stop);
    chip.Print().QueueText("held");
    EXPECT_TRUE(chip.TakePrintOutput().empty());
    chip.Receive(resume);
    EXPECT_EQ(chip.TakePrintOutput(), TextFrames("held"));
}

TEST(PrintOutput, WaitingOutputIsBounded) {
    PrintOutput print;
    // 200 letters fit in one frame, so a message takes 202 bytes with header and length. A
    // remainder of 0 below shows that none was cut.
    const std::string text(200, 'x');
    for (int i = 0; i < 1000; ++i) {
        print.QueueText(text);
    }
    EXPECT_LE(print.WaitingBytes(), PrintOutput::kMaxWaitingBytes);
    EXPECT_GT(print.DroppedMessages(), 0u);
    // Whole messages only: the waiting bytes are complete frames.
    EXPECT_EQ(print.WaitingBytes() % 202, 0u);
}

}  // namespace
}  // namespace vindle::sim
