// The monitor's lines without the window: at most ten thousand (the oldest go), Pause,
// real time hidden unless asked for, and the text Save writes.
#include <gtest/gtest.h>

#include "app/monitor_log.h"

namespace tonarix {
namespace {

// Leaves the verdict and controls at their defaults; a test that needs them sets them on the
// result.
Touch touchOf(HeardKind kind, int channel, int number, int value) {
    Touch t;
    t.message.kind = kind;
    t.message.channel = channel;
    t.message.number = number;
    t.message.value = value;
    return t;
}

TEST(MonitorLog, KeepsTheNewestTenThousandLines) {
    MonitorLog log;
    // Line i is stamped i/1000 seconds, so the time tells which lines remain: with 500 over the
    // limit, the first kept is i = 500, shown as 0.500.
    for (int i = 0; i < 10'500; ++i) log.add(i / 1000.0, touchOf(HeardKind::ControlChange, 1, 7, i % 128));
    EXPECT_EQ(log.size(), MONITOR_LINE_LIMIT);
    EXPECT_EQ(log.row(0).time, "0.500") << "the oldest went";
    EXPECT_EQ(log.row(log.size() - 1).time, "10.499");
    EXPECT_EQ(log.takeDropped(), 500u);
}

TEST(MonitorLog, PauseRealTimeAndTheSavedText) {
    MonitorLog log;
    Touch matched = touchOf(HeardKind::ControlChange, 3, 7, 64);
    matched.verdict = TouchVerdict::Matched;
    // Pairs of control index and layer: index 3 prints as K4, and its two layers are merged into
    // one entry.
    matched.controls = {{3, 1}, {3, 2}};
    EXPECT_TRUE(log.add(1.25, matched));
    EXPECT_FALSE(log.add(1.3, touchOf(HeardKind::Clock, 0, 0xF8, -1))) << "real time hidden";
    log.setShowRealTime(true);
    EXPECT_TRUE(log.add(1.3, touchOf(HeardKind::Clock, 0, 0xF8, -1)));
    log.setPaused(true);
    // A line refused while paused is lost, not held back: the text below has none at 2.000.
    EXPECT_FALSE(log.add(2, matched));
    Touch foreign = touchOf(HeardKind::PitchBend, 16, -1, -8192);
    foreign.verdict = TouchVerdict::NotInSetting;
    log.setPaused(false);
    log.add(2.5, foreign);
    // Channel 0 prints as "--" and a clock's value of -1 as blank, while a pitch bend's -8192 is a
    // real value.
    EXPECT_EQ(log.text(),
              "Time\tChannel\tKind\tNumber\tValue\tControls\n"
              "1.250\t03\tCC\t007 Channel Volume\t64\tK4 (layers 1, 2)\n"
              "1.300\t--\tClock\t\t\t\n"
              "2.500\t16\tPitch bend\t\t-8192\tnot in this setting\n");
}

}  // namespace
}  // namespace tonarix
