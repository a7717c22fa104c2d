#include "DumpSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "ReplyValue.h"

namespace vindle {
namespace {

// The item indexes of the dump's type list.
constexpr int kXData = 0;
constexpr int kSrvType1 = 2;
constexpr int kSrvType2 = 3;
constexpr int kRiscReg = 4;
constexpr int kRiscDram = 5;
constexpr int kDramByte = 6;
constexpr int kDramDword = 7;

struct Sent {
    int type;
    std::uint32_t address;
    // Equality lets a whole sequence of reads be compared with its expected list in one
    // expectation.
    bool operator==(const Sent&) const = default;
};

// The main window's side: the poll tick, the pending request and the replies handed on.
class Pacer {
public:
    // The session is held by reference, so it must be declared before the Pacer and outlive it;
    // tests also change it directly between ticks.
    explicit Pacer(DumpSession& session) : session_(session) {}

    // One tick with the selected item; true when it sent a read.
    bool Tick(int item) {
        switch (session_.Tick(pending_)) {
            case DumpTickAction::ReadNextUnit:
                // ReadNextUnit may return nothing. Then no read is recorded and pending_ keeps its
                // value, so a later tick is not held up waiting for a reply that was never
                // requested.
                if (auto read = session_.ReadNextUnit(item)) {
                    sent.push_back({read->type, read->address});
                    progress.push_back(read->progress);
                    pending_ = true;
                    return true;
                }
                return false;
            case DumpTickAction::ShowDump:
                // A draw is counted only when ShowDump reports that there was something to show;
                // with nothing stored it returns false.
                if (session_.ShowDump()) {
                    ++drawn;
                }
                return false;
            case DumpTickAction::Nothing:
                return false;
        }
        return false;
    }

    // A reply frame arrives: its payload bytes in the order received.
    void Reply(std::vector<std::uint8_t> payload) {
        // Cleared before FDumpActive is looked at, because a reply completes the outstanding
        // request even when the dump no longer takes the bytes.
        pending_ = false;
        // The text lists the bytes in reverse order of arrival: 11 22 33 44 becomes "44332211",
        // which StoreReply splits into the entries 44, 33, 22, 11.
        const std::string text = ReplyValueText(payload.data(), payload.size(), false);
        if (session_.FDumpActive) {
            session_.StoreReply(text);
        }
    }

    // Start as the button does, with the first read sent.
    void Start(int item, const char* address, const char* length) {
        // Press has to come first, since it resets the count and sets the running flags; StartFrom
        // then takes the address and length. A failed ASSERT leaves only this helper, so the
        // calling test goes on.
        ASSERT_EQ(session_.Press(item), StartOutcome::Started);
        session_.StartFrom(address, length);
        // The first read goes out here without a tick, which is why the tests can call Reply
        // straight after Start.
        auto read = session_.ReadNextUnit(item);
        ASSERT_TRUE(read);
        sent.push_back({read->type, read->address});
        progress.push_back(read->progress);
        pending_ = true;
    }

    std::vector<Sent> sent;
    std::vector<std::int32_t> progress;
    int drawn = 0;

private:
    DumpSession& session_;
    bool pending_ = false;
};

// Copies the first `count` entries whether or not they were stored in this dump, so a test can
// also look past the end, where untouched entries read as empty.
std::vector<std::string> Entries(const DumpSession& session, int count) {
    std::vector<std::string> entries;
    for (int k = 0; k < count; ++k) {
        entries.emplace_back(session.Buffer().Entry(k));
    }
    return entries;
}

TEST(DumpSession, RiscDramReadsEveryFourthAddressOnePerTick) {
    DumpSession session;
    Pacer pacer(session);
    // The address text is hex and the length text decimal: reading starts at 0x1000 and 12 bytes
    // are wanted, which three replies of four bytes fill.
    pacer.Start(kRiscDram, "1000", "12");
    EXPECT_FALSE(pacer.Tick(kRiscDram));  // the first reply is still awaited
    pacer.Reply({0x11, 0x22, 0x33, 0x44});
    EXPECT_TRUE(pacer.Tick(kRiscDram));
    EXPECT_FALSE(pacer.Tick(kRiscDram));
    pacer.Reply({0x55, 0x66, 0x77, 0x88});
    EXPECT_TRUE(pacer.Tick(kRiscDram));
    pacer.Reply({0x99, 0xAA, 0xBB, 0xCC});

    EXPECT_EQ(pacer.sent, (std::vector<Sent>{{5, 0x1000}, {5, 0x1004}, {5, 0x1008}}));
    EXPECT_EQ(pacer.progress, (std::vector<std::int32_t>{0, 4, 8}));
    // The last byte received is the most significant, so each group arrives reversed.
    EXPECT_EQ(Entries(session, 12), (std::vector<std::string>{"44", "33", "22", "11", "88", "77",
                                                              "66", "55", "CC", "BB", "AA", "99"}));
    EXPECT_EQ(session.FDumpCount(), 12);
    EXPECT_TRUE(session.FDumpRunning);

    // The full dump is drawn at the next tick, which ends it.
    EXPECT_FALSE(pacer.Tick(kRiscDram));
    EXPECT_EQ(pacer.drawn, 1);
    EXPECT_FALSE(session.FDumpRunning);
    EXPECT_FALSE(session.FDumpActive);
    // Each read moves the address on by its step, so it rests one unit past the last one read:
    // 0x1000 + 3 * 4 = 0x100C.
    EXPECT_EQ(session.FDumpAddr, 0x100Cu);
}

TEST(DumpSession, StepsAndUnitsOfEveryType) {
    struct StepCase {
        int item;
        std::vector<Sent> reads;
    };
    const StepCase cases[] = {
        {kXData, {{0, 0x40}, {0, 0x41}, {0, 0x42}}},
        {1, {{1, 0x40}, {1, 0x41}, {1, 0x42}}},
        {kRiscReg, {{4, 0x40}, {4, 0x44}, {4, 0x48}}},
        {kRiscDram, {{5, 0x40}, {5, 0x44}, {5, 0x48}}},
        {kDramByte, {{6, 0x40}, {6, 0x41}, {6, 0x42}}},
        {kDramDword, {{7, 0x40}, {7, 0x44}, {7, 0x48}}},
    };
    for (const auto& c : cases) {
        DumpSession session;
        Pacer pacer(session);
        // A length of 256 is far more than the replies below supply, so the dump cannot fill up
        // and end before the third read.
        pacer.Start(c.item, "40", "256");
        for (int i = 0; i < 2; ++i) {
            // Even the types that step by 4 get a single byte here, which shows that the step
            // comes from the item and not from the width of the reply.
            pacer.Reply({0x01});
            pacer.Tick(c.item);
        }
        EXPECT_EQ(pacer.sent, c.reads) << "item " << c.item;
    }
}

TEST(DumpSession, ByteTypeStoresWhatArrivesAndDropsOddWidths) {
    DumpSession session;
    Pacer pacer(session);
    pacer.Start(kDramByte, "0", "8");
    pacer.Reply({0x5A});
    pacer.Tick(kDramByte);
    pacer.Reply({0x01, 0x02, 0x03, 0x04});  // four bytes: four entries
    pacer.Tick(kDramByte);
    pacer.Reply({0x07, 0x08});  // two bytes: dropped, the address goes on all the same
    pacer.Tick(kDramByte);
    pacer.Reply({0x09, 0x0A, 0x0B});  // three bytes: dropped
    pacer.Tick(kDramByte);
    pacer.Reply({0xC3});

    // The address follows the reads and the count follows what was stored. Five reads cover
    // addresses 0 to 4, while the replies add 1 + 4 + 0 + 0 + 1 = 6 entries.
    EXPECT_EQ(pacer.sent, (std::vector<Sent>{{6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}}));
    EXPECT_EQ(Entries(session, 6), (std::vector<std::string>{"5A", "04", "03", "02", "01", "C3"}));
    EXPECT_EQ(session.FDumpCount(), 6);
}

TEST(DumpSession, NothingIsStoredAtOrBeyondTheLength) {
    DumpSession session;
    Pacer pacer(session);
    pacer.Start(kDramByte, "0", "8");
    pacer.Reply({0xA1});
    pacer.Tick(kDramByte);
    pacer.Reply({0xA2});
    pacer.Tick(kDramByte);
    pacer.Reply({0x11, 0x22, 0x33, 0x44});
    pacer.Tick(kDramByte);
    pacer.Reply({0x55, 0x66, 0x77, 0x88});  // only its first two pieces fit
    // Six entries were stored before this reply, so two places are left of the eight. Of its
    // pieces 88, 77, 66, 55 the first two go in and the rest are cut.
    EXPECT_EQ(session.FDumpCount(), 8);
    session.StoreReply("99");  // a reply after the last is ignored
    session.StoreReply("12345678");
    EXPECT_EQ(Entries(session, 10),
              (std::vector<std::string>{"A1", "A2", "44", "33", "22", "11", "88", "77", "", ""}));
    EXPECT_EQ(session.FDumpCount(), 8);
}

TEST(DumpSession, ItemsThatDoNotDumpDoNothing) {
    for (int item : {kSrvType1, kSrvType2, -1, 8}) {
        DumpSession session;
        EXPECT_EQ(session.Press(item), StartOutcome::Nothing) << item;
        EXPECT_FALSE(session.FDumpRunning);
        EXPECT_FALSE(session.FDumpActive);
    }
    // Yet a running dump ends whichever item is chosen meanwhile.
    for (int item : {kSrvType1, kSrvType2}) {
        DumpSession session;
        Pacer pacer(session);
        pacer.Start(kXData, "0", "4");
        EXPECT_EQ(session.Press(item), StartOutcome::Cancel) << item;
        EXPECT_FALSE(session.FDumpRunning) << item;
    }
}

TEST(DumpSession, CancelBeforeTheFirstReplyDrawsNothingAndTheNextPressStartsAgain) {
    DumpSession session;
    Pacer pacer(session);
    pacer.Start(kXData, "10", "16");
    // A press during a running dump is answered with Cancel, and the caller follows it with
    // ShowDump, as the next line does.
    EXPECT_EQ(session.Press(kXData), StartOutcome::Cancel);
    EXPECT_FALSE(session.ShowDump());  // nothing stored: the caption stays "Cancel"
    EXPECT_FALSE(session.FDumpRunning);
    // This flag staying set is the reason Pacer::Reply still passes the late reply to StoreReply
    // below.
    EXPECT_TRUE(session.FDumpActive);

    // The reply on its way is stored, yet no further read goes out and nothing is drawn.
    pacer.Reply({0x42});
    EXPECT_EQ(session.FDumpCount(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(pacer.Tick(kXData));
    }
    EXPECT_EQ(pacer.drawn, 0);
    EXPECT_EQ(pacer.sent.size(), 1u);

    // With FDumpRunning cleared the same button starts instead of cancelling, and the late byte is
    // discarded by setting the count back to 0.
    EXPECT_EQ(session.Press(kXData), StartOutcome::Started);
    EXPECT_EQ(session.FDumpCount(), 0);
    EXPECT_TRUE(session.FDumpRunning);
    EXPECT_TRUE(session.FDumpActive);
}

TEST(DumpSession, CancelAfterSomeBytesEndsWithWholeGroups) {
    DumpSession session;
    Pacer pacer(session);
    pacer.Start(kXData, "0", "16");
    for (std::uint8_t b = 1; b <= 6; ++b) {
        pacer.Reply({b});
        pacer.Tick(kXData);
    }
    EXPECT_EQ(session.FDumpCount(), 6);
    EXPECT_EQ(session.Press(kXData), StartOutcome::Cancel);
    EXPECT_TRUE(session.ShowDump());
    // Drawing cuts the dump down to whole groups of four: of six stored bytes the last two are
    // dropped.
    EXPECT_EQ(session.FDumpCount(), 4);
    EXPECT_FALSE(session.FDumpRunning);
    EXPECT_FALSE(session.FDumpActive);
}

TEST(DumpSession, AnEmptyAddressBoxContinuesAfterTheLastUnit) {
    DumpSession session;
    Pacer pacer(session);
    pacer.Start(kRiscDram, "2000", "8");
    pacer.Reply({1, 2, 3, 4});
    pacer.Tick(kRiscDram);
    pacer.Reply({5, 6, 7, 8});
    pacer.Tick(kRiscDram);  // draws and ends
    ASSERT_FALSE(session.FDumpRunning);

    // Empty boxes keep the session's own values. Two reads of four bytes left the address at
    // 0x2000 + 8 = 0x2008, and the length stays 8.
    pacer.Start(kRiscDram, "", "");
    EXPECT_EQ(pacer.sent.back(), (Sent{5, 0x2008}));
    EXPECT_EQ(session.FDumpLength(), 8);
}

TEST(DumpSession, AnAddressThatIsNotHexStartsAtAllBitsSetAndWraps) {
    DumpSession session;
    Pacer pacer(session);
    pacer.Start(kRiscDram, "zz", "8");
    pacer.Reply({1, 2, 3, 4});
    pacer.Tick(kRiscDram);
    // The second address is computed in 32 bits, so 0xFFFFFFFF + 4 comes out as 3.
    EXPECT_EQ(pacer.sent, (std::vector<Sent>{{5, 0xFFFFFFFF}, {5, 0x00000003}}));
}

TEST(DumpSession, ALengthThatIsNotANumberLeavesTheDumpRunningWithTheOldLength) {
    DumpSession session;
    Pacer pacer(session);
    // Press and StartFrom are called directly because the exception would otherwise leave
    // Pacer::Start before the state could be examined.
    ASSERT_EQ(session.Press(kXData), StartOutcome::Started);
    EXPECT_THROW(session.StartFrom("30", "twelve"), EConvertError);
    EXPECT_TRUE(session.FDumpRunning);
    EXPECT_TRUE(session.FDumpActive);
    EXPECT_EQ(session.FDumpLength(), 256);
    // The address is already taken over when the length fails to convert, so the new address is
    // combined with the length of 256 that the session had before.
    EXPECT_EQ(session.FDumpAddr, 0x30u);
    // No read went out; the first tick sends it.
    EXPECT_TRUE(pacer.Tick(kXData));
    EXPECT_EQ(pacer.sent, (std::vector<Sent>{{0, 0x30}}));
}

TEST(DumpSession, ATypeChangeContinuesAtAddressZeroWithTheNewType) {
    DumpSession session;
    Pacer pacer(session);
    pacer.Start(kRiscDram, "1000", "256");
    pacer.Reply({1, 2, 3, 4});
    // The change comes after the first reply, when nothing is outstanding, so the next tick sends
    // a read for the new type from address 0.
    session.ChangeType();
    pacer.Tick(kDramByte);
    pacer.Reply({9});
    pacer.Tick(kDramByte);
    EXPECT_EQ(pacer.sent, (std::vector<Sent>{{5, 0x1000}, {6, 0}, {6, 1}}));
    EXPECT_TRUE(session.FDumpRunning);
    // The four bytes of the old type stay in the buffer and the new type's byte is added behind
    // them; a type change resets the address but not the count.
    EXPECT_EQ(session.FDumpCount(), 5);
}

TEST(DumpSession, TheRegisterWindowsReadTakesTheRepliesOver) {
    DumpSession session;
    Pacer pacer(session);
    pacer.Start(kXData, "0", "16");
    for (std::uint8_t b = 1; b <= 5; ++b) {
        pacer.Reply({b});
        pacer.Tick(kXData);
    }
    // Five replies have come in and the tick after each sent another read, so a sixth read is
    // outstanding at this point.
    session.TakeOver();
    pacer.Reply({0x20});  // the register window's reply
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(pacer.Tick(kXData));
    }
    // The byte 0x20 is not stored because the take-over makes the session inactive. The reply does
    // clear the pending request, yet the ticks still send nothing.
    EXPECT_EQ(session.FDumpCount(), 5);
    EXPECT_EQ(pacer.drawn, 0);
    EXPECT_EQ(pacer.sent.size(), 6u);
    EXPECT_TRUE(session.FDumpRunning);
    // The button then ends it as a cancel does, at the next tick.
    EXPECT_EQ(session.Press(kXData), StartOutcome::Cancel);
    pacer.Tick(kXData);
    EXPECT_EQ(pacer.drawn, 1);
    EXPECT_EQ(session.FDumpCount(), 4);
    EXPECT_FALSE(session.FDumpRunning);
}

// Covers the choice made from the two flags, the number of bytes stored and the pending request. A
// full dump is drawn even while a reply is awaited; a dump that is still short waits.
TEST(DumpSession, WhatThePollTickDoes) {
    struct TickCase {
        const char* name;
        bool running;
        bool active;
        int stored;  // single-byte replies stored, of a length of 4
        bool pending;
        DumpTickAction action;
    };
    using A = DumpTickAction;
    const TickCase cases[] = {
        {"idle, nothing stored", false, false, 0, false, A::ShowDump},
        {"reading, reply awaited", true, true, 1, true, A::Nothing},
        {"reading, nothing awaited", true, true, 1, false, A::ReadNextUnit},
        {"reading, full", true, true, 4, false, A::ShowDump},
        {"reading, full, a print frame awaited", true, true, 4, true, A::ShowDump},
        {"taken over", true, false, 1, false, A::Nothing},
        {"stopped before any byte", false, true, 0, false, A::ReadNextUnit},
        {"stopped, reply awaited", false, true, 0, true, A::ShowDump},
    };
    for (const auto& c : cases) {
        DumpSession session;
        ASSERT_EQ(session.Press(kXData), StartOutcome::Started);
        session.StartFrom("0", "4");
        // Each "01" adds one entry, so four of them reach the length of 4 and make the dump full.
        for (int i = 0; i < c.stored; ++i) {
            session.StoreReply("01");
        }
        // The flags are set after the storing, which puts the session into the wanted state
        // without playing through the cancel or take-over that leads to it.
        session.FDumpRunning = c.running;
        session.FDumpActive = c.active;
        EXPECT_EQ(session.Tick(c.pending), c.action) << c.name;
    }
}

TEST(DumpSession, ShowDumpChangesNothingWhenItIsCurrent) {
    DumpSession session;
    Pacer pacer(session);
    pacer.Start(kXData, "0", "4");
    for (std::uint8_t b = 1; b <= 4; ++b) {
        pacer.Reply({b});
        pacer.Tick(kXData);
    }
    // Taken after the fourth tick, which has already drawn the full dump. Four bytes are a whole
    // group, so the further calls have nothing to cut and must leave the revision alone.
    const std::uint64_t drawnAt = session.Buffer().Revision();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(session.ShowDump());
    }
    EXPECT_EQ(session.Buffer().Revision(), drawnAt);
    EXPECT_EQ(session.FDumpCount(), 4);
}

TEST(DumpSession, EveryChangeTheGridsShowMovesTheRevision) {
    DumpSession session;
    std::uint64_t last = session.Buffer().Revision();
    // Compares with the revision seen at the previous call and then remembers the current one, so
    // each call answers for the steps since the last call. Calling it twice for one step would
    // give false the second time.
    auto moved = [&] {
        const bool changed = session.Buffer().Revision() != last;
        last = session.Buffer().Revision();
        return changed;
    };
    ASSERT_EQ(session.Press(kXData), StartOutcome::Started);
    session.StartFrom("0", "8");
    EXPECT_FALSE(moved());  // nothing stored yet, nothing to draw
    session.StoreReply("01");
    EXPECT_TRUE(moved());
    session.StoreReply("0203");  // dropped
    EXPECT_FALSE(moved());
    session.StoreReply("02030405");
    EXPECT_TRUE(moved());
    EXPECT_TRUE(session.ShowDump());  // five entries cut to four
    EXPECT_TRUE(moved());
    EXPECT_TRUE(session.ShowDump());
    EXPECT_FALSE(moved());
    // The first press found the count at 0 already and left the revision alone; here the count
    // falls from 4 to 0, which the grids have to show.
    ASSERT_EQ(session.Press(kXData), StartOutcome::Started);  // the count starts at 0 again
    EXPECT_TRUE(moved());
}

}  // namespace
}  // namespace vindle
