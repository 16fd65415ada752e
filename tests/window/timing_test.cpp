/*
 * Checks TIMER, rate limiting and DELAY against a fake clock whose wait advances fake time by
 * exactly the milliseconds asked for. Elapsed waits therefore show up directly in fake_now. SetUp
 * aligns the time base with fake time 1000 and puts the start of the day at 0, so TIMER is zero
 * until a test moves one of them. SetUp also resets the rate limiter, and TearDown restores the
 * default clock and wait.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/core/clock.h"
#include "runtime/core/state.h"
#include "runtime/window/timing.h"

namespace {

int64_t fake_now = 0;
int64_t fake_clock() { return fake_now; }
void fake_wait(uint32_t ms) { fake_now += ms; }

class Timing : public ::testing::Test {
protected:
    void SetUp() override {
        fake_now = 1000;
        set_clock_source(fake_clock);
        set_wait_function(fake_wait);
        // Matches fake_now, so elapsed time since the base starts at zero.
        time_base_ms = 1000;
        start_of_day_ms = 0;
        pending_error = 0;
        limit_rate_reset();
    }
    void TearDown() override {
        set_clock_source(nullptr);
        set_wait_function(nullptr);
        pending_error = 0;
    }
};

// For 43201 s, 43201 × 18.2 = 786258.2 ticks. That rounds to 786258, divided by 18.2 gives about
// 43200.989, and the result is returned as a float. With accuracy 0.001, the exact 43201 comes
// back.
TEST_F(Timing, TimerRoundsToTicksAsSingle) {
    start_of_day_ms = 12 * 3600 * 1000;
    fake_now += 1000;  // 12:00:01
    float t = basic_timer();
    double ticks = 43201.0 * 18.2;
    EXPECT_EQ(t, float(std::nearbyint(ticks) / 18.2));
    EXPECT_NEAR(basic_timer(0.001), 43201.0, 1e-9);
}

TEST_F(Timing, TimerWithAccuracyMeasuresIntervals) {
    double a = basic_timer(0.001);
    fake_now += 1500;
    EXPECT_NEAR(basic_timer(0.001) - a, 1.5, 1e-9);
}

// Starting one second before midnight and 1.25 s later, TIMER wraps to 0.25.
TEST_F(Timing, TimerStartsAgainAtMidnight) {
    start_of_day_ms = 86400000 - 1000;
    fake_now += 1250;
    EXPECT_NEAR(basic_timer(0.001), 0.25, 1e-9);
}

// 2147483.648 s is 2147483648 ms, one more than the largest int32. Neither bad delay may advance
// fake time.
TEST_F(Timing, BadArgumentsRaiseError5) {
    for (double accuracy : {0.0, -1.0}) {
        pending_error = 0;
        EXPECT_EQ(basic_timer(accuracy), 0);
        EXPECT_EQ(pending_error.load(), 5);
    }
    for (double rate : {0.0, -30.0, 0.01}) {  // 0.01 a second: a period over 60 s
        pending_error = 0;
        limit_rate(rate);
        EXPECT_EQ(pending_error.load(), 5) << rate;
    }
    for (double seconds : {-0.5, 2147483.648}) {
        pending_error = 0;
        int64_t before = fake_now;
        delay(seconds);
        EXPECT_EQ(pending_error.load(), 5) << seconds;
        EXPECT_EQ(fake_now, before);
    }
}

// Thirty-one passes with 2 ms of work each span one second, and each gap is about 33.3 ms.
TEST_F(Timing, LimitRateKeepsThirtyPassesASecond) {
    std::vector<int64_t> passes;
    for (int i = 0; i < 31; ++i) {
        limit_rate(30);
        passes.push_back(fake_now);
        fake_now += 2;  // the loop's own work
    }
    EXPECT_NEAR(double(passes.back() - passes.front()), 1000.0, 2.0);
    for (size_t i = 1; i < passes.size(); ++i) EXPECT_NEAR(double(passes[i] - passes[i - 1]), 33.3, 1.5);
}

// Passes counted over three seconds of the controllable clock: never more
// than 30 a second, and as many as the loop's own work allows.
TEST_F(Timing, LimitRateHoldsThirtyPassesASecondWhateverTheWork) {
    struct Case { int work_ms, least; };
    // When the work stays under the 33.3 ms period, the limiter sets the pace and about 90 passes
    // fit in 3 s. With 40 ms of work, the work sets it: 3000 / 40 = 75.
    for (Case c : {Case{0, 89}, Case{2, 89}, Case{40, 74}}) {
        limit_rate_reset();
        int64_t start = fake_now;
        int passes = 0;
        while (fake_now - start < 3000) {
            limit_rate(30);
            ++passes;
            fake_now += c.work_ms;
        }
        EXPECT_LE(passes, 91) << c.work_ms << " ms of work";
        EXPECT_GE(passes, c.least) << c.work_ms << " ms of work";
    }
}

// After a pass slower than the period, the next call returns at once and the 33.3 ms cadence
// restarts from there.
TEST_F(Timing, LimitRateStartsANewCadenceAfterASlowPass) {
    limit_rate(30);
    fake_now += 100;  // one slow pass
    int64_t before = fake_now;
    limit_rate(30);
    EXPECT_EQ(fake_now, before);  // let through at once
    limit_rate(30);
    EXPECT_NEAR(double(fake_now - before), 33.3, 1.0);
}

// After a clock that steps back 500 ms, the next call does not wait at all.
TEST_F(Timing, LimitRateSurvivesAClockThatGoesBack) {
    limit_rate(30);
    fake_now -= 500;
    int64_t before = fake_now;
    limit_rate(30);
    EXPECT_EQ(fake_now, before);
}

// DELAY 0.25 waits exactly 250 ms, and DELAY 0 does not wait.
TEST_F(Timing, DelayWaitsItsTime) {
    delay(0.25);
    EXPECT_EQ(fake_now, 1250);
    delay(0);
    EXPECT_EQ(fake_now, 1250);
}

}  // namespace
