#include "Receiver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReplyValue.h"

namespace vindle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records what the receiver hands on, one text per event.
class RecordingSink : public ReplySink {
public:
    explicit RecordingSink(TReceiver& rx) : rx_(rx) {}
    std::vector<std::string> events;
    void LogTraffic(Traffic direction, const std::uint8_t* bytes, std::size_t count) override {
        events.push_back(std::string(direction == Traffic::Sent ? "sent " : "traffic ") +
                         ReplyValueText(bytes, count, true));
    }
    void ShowReadValue() override { events.push_back("read " + Value()); }
    void ShowOwedReadValue() override { events.push_back("owed " + Value()); }
    void ShowMonitorValue() override { events.push_back("monitor " + Value()); }
    void ShowPrintMessage() override {
        events.push_back(
            std::string(rx_.PrintIsText ? "print text " : "print bytes ") +
            std::string(reinterpret_cast<const char*>(rx_.Payload()), rx_.PayloadSize()));
    }

private:
    // The payload in the order received, so the tests see the bytes themselves.
    std::string Value() const { return ReplyValueText(rx_.Payload(), rx_.PayloadSize(), true); }
    TReceiver& rx_;
};

struct FrameCase {
    const char* what;
    RequestKind pending;
    std::uint8_t frameMode;
    std::vector<Bytes> reads;  // the bytes of successive poll ticks
    std::vector<std::string> events;
    RequestKind pendingAfter;
};

TEST(Receiver, Frames) {
    const FrameCase cases[] = {
        {"bytes that cannot begin a print frame are dropped",
         rkNone,
         1,
         {{0x41, 0x42}},
         {},
         rkNone},
        {"a text print frame", rkNone, 1, {{0xB0, 0x02, 0x4F, 0x4B}}, {"print text OK"}, rkNone},
        {"a byte print frame", rkNone, 1, {{0xA0, 0x02, 0x0D, 0x0A}}, {"print bytes \r\n"}, rkNone},
        {"a read reply", rkRead, 1, {{0x02, 0x12, 0x34}}, {"read 1234"}, rkNone},
        {"a reply split between ticks", rkRead, 1, {{0x02}, {0x12, 0x34}}, {"read 1234"}, rkNone},
        {"a two-byte header split between ticks",
         rkRead,
         1,
         {{0x81}, {0x01}, {0x7F}},
         {"read 7F"},
         rkNone},
        {"a print frame before the reply",
         rkRead,
         1,
         {{0xB0, 0x01, 0x41, 0x01, 0x99}},
         {"print text A", "read 99"},
         rkNone},
        {"a reply in transparent mode is parsed", rkRead, 0, {{0x01, 0x55}}, {"read 55"}, rkNone},
        {"transparent mode logs raw bytes",
         rkNone,
         0,
         {{0x01, 0x55, 0xB0}},
         {"traffic 0155B0"},
         rkNone},
        {"transparent test made again after the frame",
         rkRead,
         0,
         {{0x01, 0x11, 0x22, 0x33}},
         {"read 11", "traffic 2233"},
         rkNone},
        {"the second of two replies finds nothing awaited",
         rkRead,
         1,
         {{0x01, 0x11, 0x01, 0x22}},
         {"read 11"},
         rkNone},
        {"a monitor reply",
         rkMonitor,
         1,
         {{0x04, 0x01, 0x02, 0x03, 0x04}},
         {"monitor 01020304"},
         rkNone},
        {"a frame with nothing awaited is dropped", rkNone, 1, {{0x90, 0x01, 0x55}}, {}, rkNone},
        {"a header announcing no payload completes at once",
         rkRead,
         1,
         {{0x00, 0x42}},
         {"read 0"},
         rkNone},
        {"an empty print frame", rkNone, 1, {{0xB0, 0x00}}, {"print text "}, rkNone},
        {"a three-byte header: second byte times 256 plus third",
         rkRead,
         1,
         {{0xC0, 0x00, 0x02, 0xAB, 0xCD}},
         {"read ABCD"},
         rkNone},
    };
    for (const auto& c : cases) {
        TReceiver rx;
        rx.PendingRequest = c.pending;
        rx.FrameMode = c.frameMode;
        RecordingSink sink(rx);
        for (const auto& read : c.reads) {
            rx.Feed(read.data(), read.size(), sink);
        }
        EXPECT_EQ(sink.events, c.events) << c.what;
        EXPECT_EQ(rx.PendingRequest, c.pendingAfter) << c.what;
    }
}

struct OwedCase {
    const char* what;
    RequestKind pending;
    std::vector<Bytes> reads;
    std::vector<std::string> events;
    RequestKind pendingAfter;
    int owedAfter;
};

// One reply still owed to a read that the pending request took over: it comes first.
TEST(Receiver, AReplyOwedToATakenOverReadIsHandedOnFirst) {
    const OwedCase cases[] = {
        {"the owed reply, then the pending read's",
         rkRead,
         {{0x04, 0x11, 0x22, 0x33, 0x44, 0x01, 0x5A}},
         {"owed 11223344", "read 5A"},
         rkNone,
         0},
        {"only the owed reply so far: the read still waits",
         rkRead,
         {{0x01, 0x11}},
         {"owed 11"},
         rkRead,
         0},
        {"print frames around it take nothing of it",
         rkRead,
         {{0xB0, 0x01, 0x41, 0x01, 0x11}, {0xB0, 0x01, 0x42}, {0x01, 0x22}},
         {"print text A", "owed 11", "print text B", "read 22"},
         rkNone,
         0},
        {"before an auto-refresh reply",
         rkMonitor,
         {{0x01, 0x11, 0x01, 0x22}},
         {"owed 11", "monitor 22"},
         rkNone,
         0},
    };
    for (const auto& c : cases) {
        TReceiver rx;
        rx.FrameMode = 1;
        rx.PendingRequest = c.pending;
        rx.OwedReplies = 1;
        RecordingSink sink(rx);
        for (const auto& read : c.reads) {
            rx.Feed(read.data(), read.size(), sink);
        }
        EXPECT_EQ(sink.events, c.events) << c.what;
        EXPECT_EQ(rx.PendingRequest, c.pendingAfter) << c.what;
        EXPECT_EQ(rx.OwedReplies, c.owedAfter) << c.what;
    }
    // The start-up state owes nothing.
    TReceiver rx;
    rx.OwedReplies = 1;
    rx.Clear();
    EXPECT_EQ(rx.OwedReplies, 0);
}

// With nothing awaited only a print frame's first byte (bits 7 and 5 set) begins a frame: a
// byte with bit 7 alone must not start a header that swallows the print frame after it.
TEST(Receiver, IdleBytesWithBitSevenButNotBitFiveAreDropped) {
    for (const std::uint8_t idle : {0x80, 0x85, 0x9F, 0xC0, 0xD3, 0xDF}) {
        TReceiver rx;
        rx.FrameMode = 1;
        RecordingSink sink(rx);
        const Bytes bytes{idle, 0xB0, 0x02, 0x4F, 0x4B};
        rx.Feed(bytes.data(), bytes.size(), sink);
        EXPECT_EQ(sink.events, std::vector<std::string>{"print text OK"}) << int(idle);
        EXPECT_EQ(rx.PendingRequest, rkNone) << int(idle);
        EXPECT_FALSE(rx.InPayload) << int(idle);
        EXPECT_EQ(rx.HeaderCount, 0) << int(idle);
    }
}

TEST(Receiver, LinkResetDropsPartialFrameButKeepsRequest) {
    TReceiver rx;
    rx.FrameMode = 1;
    rx.PendingRequest = rkRead;
    RecordingSink sink(rx);
    const Bytes partial{0x02, 0x12};
    rx.Feed(partial.data(), partial.size(), sink);
    rx.Reset();
    EXPECT_EQ(rx.PendingRequest, rkRead);
    const Bytes reply{0x01, 0x77};
    rx.Feed(reply.data(), reply.size(), sink);
    EXPECT_EQ(sink.events, std::vector<std::string>{"read 77"});
}

TEST(Receiver, ResetInPrintFrameLeavesPrintPendingForTheNextFrame) {
    TReceiver rx;
    rx.FrameMode = 1;
    rx.PendingRequest = rkRead;
    RecordingSink sink(rx);
    const Bytes partial{0xB0, 0x05, 0x41};
    rx.Feed(partial.data(), partial.size(), sink);
    rx.Reset();
    EXPECT_EQ(rx.PendingRequest, rkPrint);
    // The next complete frame, of any kind, is taken as the print message.
    const Bytes next{0x01, 0x42};
    rx.Feed(next.data(), next.size(), sink);
    EXPECT_EQ(sink.events, std::vector<std::string>{"print text B"});
    EXPECT_EQ(rx.PendingRequest, rkRead);
}

TEST(Receiver, ReadSentDuringPrintFrameTakesThePrintPayload) {
    TReceiver rx;
    rx.FrameMode = 1;
    RecordingSink sink(rx);
    const Bytes head{0xB0, 0x02, 0x4F};
    rx.Feed(head.data(), head.size(), sink);
    rx.PendingRequest = rkRead;  // a read overwrites rkPrint
    const Bytes rest{0x4B, 0x01, 0x99};
    rx.Feed(rest.data(), rest.size(), sink);
    EXPECT_EQ(sink.events, std::vector<std::string>{"read 4F4B"});
    EXPECT_EQ(rx.PendingRequest, rkNone);
}

TEST(Receiver, LongPayloadIsCountedButNeverStoredPastTheBuffer) {
    TReceiver rx;
    rx.FrameMode = 1;
    rx.PendingRequest = rkRead;
    RecordingSink sink(rx);
    Bytes frame{0xC0, 0x01, 0x2C};  // 300 payload bytes
    for (int i = 0; i < 300; ++i) frame.push_back(static_cast<std::uint8_t>(i));
    frame.push_back(0x01);  // begins nothing: the request is answered
    rx.Feed(frame.data(), frame.size(), sink);
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(rx.PayloadSize(), 255u);
    EXPECT_EQ(rx.ReplyBuf[255], 254);
    EXPECT_EQ(rx.ReplyBuf[256], 0);  // nothing past the 255 bytes
    EXPECT_FALSE(rx.InPayload);
}

// A handler that throws (a log file that cannot be written) must not leave the receiver
// waiting inside a payload that never ends.
TEST(Receiver, ThrowingHandlerLeavesReceiverBetweenFrames) {
    struct Throwing : ReplySink {
        void LogTraffic(Traffic, const std::uint8_t*, std::size_t) override {}
        void ShowReadValue() override {}
        void ShowOwedReadValue() override {}
        void ShowMonitorValue() override {}
        void ShowPrintMessage() override { throw std::runtime_error("disk full"); }
    } sink;
    TReceiver rx;
    rx.FrameMode = 1;
    const Bytes frame{0xB0, 0x01, 0x41};
    EXPECT_THROW(rx.Feed(frame.data(), frame.size(), sink), std::runtime_error);
    EXPECT_FALSE(rx.InPayload);
    EXPECT_EQ(rx.HeaderCount, 0);
}

struct ValueCase {
    Bytes payload;
    bool firstMost;
    const char* text;
};

TEST(ReplyValue, ByteOrderAndDigits) {
    const ValueCase cases[] = {
        {{0x12, 0x34}, false, "3412"},
        {{0x12, 0x34}, true, "1234"},
        {{0x01, 0x02, 0x03, 0x04, 0x05}, true, "0002030405"},
        {{0x01, 0x02, 0x03, 0x04, 0x05}, false, "0004030201"},
        {{0xAB}, false, "AB"},
        {{0x00}, true, "00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplyValueText(c.payload.data(), c.payload.size(), c.firstMost), c.text);
    }
}

}  // namespace
}  // namespace vindle
