// One thread at a time on the port: a flash run's worker borrows it through a PortLease, and
// while the lease is out the user-interface thread sends nothing.

#include <future>
#include <stdexcept>
#include <thread>

#include "Link.h"
#include "ProgramFixture.h"

namespace vindle::test {
namespace {

class PortLeaseTest : public ProgramTest {
protected:
    void StartAndSettle() {
        Start();
        ASSERT_EQ(WireAfter(12).size(), 12u);
        player->ClearLogs();
    }
};

TEST_F(PortLeaseTest, NoLeaseOutsideAFlashRun) {
    StartAndSettle();
    EXPECT_FALSE(Main().Link().FlashRunActive());
    EXPECT_THROW(PortLease lease(Main().Link()), std::logic_error);
}

TEST_F(PortLeaseTest, WhileTheWorkerHoldsThePortTheUserInterfaceSendsNothing) {
    StartAndSettle();
    Main().BeginFlashRun();
    std::promise<void> leased;
    std::promise<void> tried;
    std::thread worker([&] {
        PortLease lease(Main().Link());
        leased.set_value();
        tried.get_future().wait();
        const std::uint8_t byte[] = {0xA5};
        EXPECT_TRUE(lease.SendRaw(byte, 1));
    });
    leased.get_future().wait();
    const std::uint8_t refused[] = {0x11};
    EXPECT_FALSE(Main().Link().SendRaw(refused, 1));
    EXPECT_FALSE(Main().Link().SendPair(0x00, 0x13));
    std::uint8_t buffer[4];
    EXPECT_EQ(Main().Link().Read(buffer, 4), 0u);
    // A second lease while the first is out.
    EXPECT_THROW(PortLease second(Main().Link()), std::logic_error);
    tried.set_value();
    worker.join();

    // The lease is given back: the user-interface thread sends again.
    const std::uint8_t after[] = {0x22};
    EXPECT_TRUE(Main().Link().SendRaw(after, 1));
    Main().EndFlashRun();
    EXPECT_EQ(WireAfter(2), (Bytes{0xA5, 0x22}));
}

TEST_F(PortLeaseTest, FlashRunIsAStateOfTheLinkNotOfTheToolbar) {
    StartAndSettle();
    Main().BeginFlashRun();
    EXPECT_TRUE(Main().Link().FlashRunActive());
    Main().EndFlashRun();
    EXPECT_FALSE(Main().Link().FlashRunActive());
}

}  // namespace
}  // namespace vindle::test
