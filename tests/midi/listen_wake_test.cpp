// When listening reads: ticks while messages come and for LISTEN_LINGER after, then the
// descriptor is cleared and read once more before the owner waits on it; without a
// descriptor, or while the owner still has work on ticks, it ticks on.
#include <gtest/gtest.h>

#include "midi/listen_wake.h"

namespace tonarix {
namespace {

using Next = ListenWake::Next;
using Clock = ListenWake::Clock;
using std::chrono::milliseconds;

const Clock::time_point T0 = Clock::time_point{} + std::chrono::hours(1);

TEST(ListenWake, TicksForTheLingerAfterAnArrivalThenClearsReadsOnceMoreAndWaits) {
    ListenWake wake;
    wake.woken(T0);
    EXPECT_EQ(wake.afterRead(T0, false, true, false), Next::Tick) << "woken before the stream holds the event";
    EXPECT_EQ(wake.afterRead(T0 + LISTEN_LINGER - milliseconds(1), false, true, false), Next::Tick);
    EXPECT_FALSE(wake.waiting());
    EXPECT_EQ(wake.afterRead(T0 + LISTEN_LINGER, false, true, false), Next::ClearAndRead);
    EXPECT_EQ(wake.afterRead(T0 + LISTEN_LINGER, false, true, false), Next::Wait) << "the read after the clear found nothing";
    EXPECT_TRUE(wake.waiting());
}

TEST(ListenWake, AMessageAtAnyStepStartsTheLingerAfresh) {
    ListenWake wake;
    wake.woken(T0);
    const Clock::time_point later = T0 + milliseconds(400);
    EXPECT_EQ(wake.afterRead(later, true, true, false), Next::Tick);
    EXPECT_EQ(wake.afterRead(later + LISTEN_LINGER - milliseconds(1), false, true, false), Next::Tick);
    EXPECT_EQ(wake.afterRead(later + LISTEN_LINGER, false, true, false), Next::ClearAndRead);
    // The read after the clear finds what came just before it: no waiting yet.
    const Clock::time_point cleared = later + LISTEN_LINGER;
    EXPECT_EQ(wake.afterRead(cleared, true, true, false), Next::Tick);
    EXPECT_FALSE(wake.waiting());
    EXPECT_EQ(wake.afterRead(cleared + LISTEN_LINGER, false, true, false), Next::ClearAndRead)
        << "cleared again after the new linger";
}

TEST(ListenWake, WithoutADescriptorOrWithWorkOnTicksItTicksOn) {
    struct Case {
        const char* what;
        bool canWait;
        bool busy;
    };
    for (const Case c : {Case{"no descriptor (none offered, or the input closed)", false, false},
                         Case{"a control still lit", true, true}, Case{"neither", false, true}}) {
        ListenWake wake;
        wake.woken(T0);
        for (int s = 1; s <= 10; ++s)
            EXPECT_EQ(wake.afterRead(T0 + s * LISTEN_LINGER, false, c.canWait, c.busy), Next::Tick) << c.what;
        EXPECT_FALSE(wake.waiting()) << c.what;
    }
}

}  // namespace
}  // namespace tonarix
