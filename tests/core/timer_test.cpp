#include "core/framework/timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/virtual_scheduler.h"

namespace cd {
namespace {

class TimerTest : public ::testing::Test {
  protected:
    // Clock times (ms) at which the timer ticked.
    void watch(Timer& timer) {
        timer.setOnTimer([this] { ticks.push_back(clock.nowMs()); });
    }
    test::VirtualScheduler clock;
    std::vector<std::int64_t> ticks;
};

TEST_F(TimerTest, CreatedEnabledAtOneSecondAndTicksEverySecond) {
    Timer timer(clock);
    watch(timer);
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(timer.interval(), 1000u);
    clock.advance(3500);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{1000, 2000, 3000}));
}

TEST_F(TimerTest, CreatedDisabledDoesNotTick) {
    Timer timer(clock, false);
    watch(timer);
    clock.advance(5000);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerTest, SettingTheSameValueKeepsThePeriodRunning) {
    Timer timer(clock);
    watch(timer);
    clock.advance(700);
    timer.setEnabled(true);
    timer.setInterval(1000);
    clock.advance(400);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{1000}));
}

TEST_F(TimerTest, ARealChangeStartsAFreshFullPeriod) {
    Timer timer(clock);
    watch(timer);
    clock.advance(700);
    timer.setInterval(5000);  // 1000 -> 5000 at t = 700
    clock.advance(6000);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{5700}));

    ticks.clear();
    timer.setEnabled(false);  // at 6700
    timer.setEnabled(true);
    clock.advance(5000);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{11700}));
}

TEST_F(TimerTest, DisablingStopsTicks) {
    Timer timer(clock);
    watch(timer);
    clock.advance(1500);
    timer.setEnabled(false);
    clock.advance(5000);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{1000}));
}

TEST_F(TimerTest, IntervalZeroGivesNoTicksButStaysEnabled) {
    Timer timer(clock);
    watch(timer);
    timer.setInterval(0);
    clock.advance(10000);
    EXPECT_TRUE(ticks.empty());
    EXPECT_TRUE(timer.enabled());
    timer.setInterval(2000);  // leaving 0 starts it again
    clock.advance(2000);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{12000}));
}

TEST_F(TimerTest, IntervalsThatCannotStartTurnTheTimerDisabled) {
    struct Case {
        std::uint32_t interval;
        bool starts;
    };
    for (const Case c : {Case{2147483647u, true}, Case{2147483648u, false},
                         Case{static_cast<std::uint32_t>(-5000), false}}) {
        SCOPED_TRACE(c.interval);
        Timer timer(clock);
        timer.setInterval(c.interval);
        EXPECT_EQ(timer.enabled(), c.starts);
        if (!c.starts) {
            timer.setEnabled(true);  // each later enabling ends the same way
            EXPECT_FALSE(timer.enabled());
            EXPECT_EQ(timer.interval(), c.interval);
        }
    }
}

TEST_F(TimerTest, HugeIntervalOnADisabledTimerWaitsForTheEnabling) {
    Timer timer(clock, false);
    timer.setInterval(3000000000u);
    EXPECT_FALSE(timer.enabled());
    timer.setEnabled(true);
    EXPECT_FALSE(timer.enabled());
    EXPECT_EQ(clock.pending(), 0u);
}

TEST_F(TimerTest, TicksDueWhileTheThreadIsBusyMergeIntoOne) {
    Timer timer(clock);
    int runs = 0;
    timer.setOnTimer([&] {
        ticks.push_back(clock.nowMs());
        if (++runs == 1) {
            clock.spend(3500);  // the first handler keeps the thread busy for 3.5 periods
        }
    });
    clock.advance(6000);
    // Busy from 1000 to 4500: the ticks due at 2000, 3000 and 4000 come as one at 4500; then the
    // timer keeps its cadence.
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{1000, 4500, 5000, 6000}));
}

TEST_F(TimerTest, AHandlerMayChangeItsOwnTimer) {
    Timer timer(clock);
    timer.setOnTimer([&] {
        ticks.push_back(clock.nowMs());
        timer.setInterval(15000);
    });
    clock.advance(20000);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{1000, 16000}));
}

}  // namespace
}  // namespace cd
