// The idle timer thread's sleep: a wake is never lost, whether it comes
// before the sleep or during it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "runtime/core/traps.h"

namespace {

TEST(TimerWake, AWakeBeforeTheSleepEndsItAtOnce) {
    wake_timer_thread();
    int64_t start = platform_monotonic_ms();
    wait_for_timer_work(20000);
    EXPECT_LT(platform_monotonic_ms() - start, 10000);
}

TEST(TimerWake, AWakeDuringTheSleepEndsIt) {
    std::atomic<int64_t> slept{-1};
    std::thread sleeper([&] {
        int64_t start = platform_monotonic_ms();
        wait_for_timer_work(20000);
        slept = platform_monotonic_ms() - start;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wake_timer_thread();
    sleeper.join();
    EXPECT_LT(slept.load(), 10000);
}

TEST(TimerWake, WithoutAWakeTheSleepLastsItsTime) {
    int64_t start = platform_monotonic_ms();
    wait_for_timer_work(30);
    EXPECT_GE(platform_monotonic_ms() - start, 29);
}

}  // namespace
