/*
 * Checks the runtime clock against a clock source the test sets. Milliseconds become BIOS ticks by
 * multiplying by 0.0182 and truncating. The time of day is the start-of-day reading plus the time
 * elapsed since the base, wrapping at 86,400,000 ms. The tick count lands in the three bytes at
 * 0x46C. The fixture swaps in a fake source before each test and sets it back to null after; the
 * time-base tests use no fixture, so they read the platform's own clock.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/sleep.h"
#include "runtime/core/clock.h"
#include "runtime/core/memory.h"

namespace {

// The fake source returns whatever the test last stored here, so time moves only when a test
// assigns it.
int64_t fake_now = 0;
int64_t fake_clock() { return fake_now; }

class Clock : public ::testing::Test {
protected:
    void SetUp() override { set_clock_source(fake_clock); }
    void TearDown() override { set_clock_source(nullptr); }
};

TEST_F(Clock, TicksAreMillisecondsTimesPoint0182Truncated) {
    // Each pair is milliseconds and expected ticks: 55 × 0.0182 = 1.001 gives 1, 54 gives 0.983
    // and so 0, and 86,399,999 gives 1,572,479.98, truncated to 1,572,479.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0}, {54, 0}, {55, 1}, {1000, 18}, {3600000, 65520}, {86399999, 1572479},
    };
    for (const auto& [ms, ticks] : cases) EXPECT_EQ(bios_ticks_of(ms), ticks) << ms;
}

TEST_F(Clock, TimeOfDayWrapsAtMidnight) {
    fake_now = 5000;
    time_base_ms = 5000;
    // With the base at 5000 ms and the day starting 1 s before midnight, 999 ms later is the day's
    // last millisecond and 1000 ms later reaches 86,400,000, which wraps to 0.
    start_of_day_ms = 86399000;
    EXPECT_EQ(ms_since_midnight(), 86399000u);
    fake_now = 5999;
    EXPECT_EQ(ms_since_midnight(), 86399999u);
    fake_now = 6000;
    EXPECT_EQ(ms_since_midnight(), 0u);
    fake_now = 7000;
    EXPECT_EQ(ms_since_midnight(), 1000u);
}

TEST_F(Clock, TickCountGoesToTheBiosDataAreaLowThreeBytes) {
    // A marker in the fourth byte shows that only the low three bytes are written.
    ConventionalMemory[0x46F] = 0xAB;
    fake_now = 0;
    time_base_ms = 0;
    start_of_day_ms = 86399000;  // 1,572,461 ticks = 0x17FE6D
    update_bios_tick_count();
    EXPECT_EQ(ConventionalMemory[0x46C], 0x6D);
    EXPECT_EQ(ConventionalMemory[0x46D], 0xFE);
    EXPECT_EQ(ConventionalMemory[0x46E], 0x17);
    EXPECT_EQ(ConventionalMemory[0x46F], 0xAB) << "the fourth byte is not written";
    fake_now = 1000;  // midnight passed
    update_bios_tick_count();
    EXPECT_EQ(ConventionalMemory[0x46C], 0);
    EXPECT_EQ(ConventionalMemory[0x46D], 0);
    EXPECT_EQ(ConventionalMemory[0x46E], 0);
}

// Milliseconds since local midnight of a calendar reading, worked out from
// the calendar alone.
int64_t local_ms_of_day(int64_t calendar_ms) {
    PlatformLocalTime local;
    EXPECT_TRUE(platform_local_time(calendar_ms / 1000, &local));
    // Local hours, minutes and seconds from the platform, plus the millisecond part of the
    // reading.
    return (local.hour * 3600 + local.minute * 60 + local.second) * 1000 + calendar_ms % 1000;
}

TEST(TimeBase, IsTakenWithoutWaitingForTheNextSecond) {
    // Waiting for the second to change would make every call end in
    // another calendar second than it began in; a call that takes the base
    // from one reading ends in the same one nearly always.
    bool within_one_second = false;
    // Up to five tries, so one call that happens to straddle a second boundary does not fail the
    // test.
    for (int attempt = 0; attempt < 5 && !within_one_second; ++attempt) {
        const int64_t before = platform_calendar_seconds();
        take_time_base();
        within_one_second = platform_calendar_seconds() == before;
    }
    EXPECT_TRUE(within_one_second);
    EXPECT_LT(start_of_day_ms.load(), 86400000u);
    EXPECT_EQ(start_of_day_ms.load() % 1000, 0u) << "the base is the start of a calendar second";
}

TEST(TimeBase, TimeOfDayFollowsTheCalendarToTheMillisecond) {
    take_time_base();
    for (int sample = 0; sample < 20; ++sample) {
        const int64_t first = platform_calendar_ms();
        const int64_t ms = ms_since_midnight();
        const int64_t last = platform_calendar_ms();
        // The runtime's reading must lie between the two calendar readings, with 2 ms of slack
        // each way.
        int64_t low = local_ms_of_day(first) - 2, high = local_ms_of_day(last) + 2;
        if (high < low) high += 86400000;  // midnight between the readings
        // A runtime reading below the window has already wrapped past midnight, so a day is added
        // before comparing.
        const int64_t seen = ms < low ? ms + 86400000 : ms;
        EXPECT_GE(seen, low) << sample;
        EXPECT_LE(seen, high) << sample;
        platform_sleep_ms(7);
    }
}

}  // namespace
