// The idle timer thread's sleep: a wake is never lost, whether it comes
// before the sleep or during it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "runtime/core/program.h"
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

// With the real threads: the timer thread idles in its long sleep while no
// trap runs; a trap switched on (as ON TIMER / TIMER ON do) starts counting
// within a few milliseconds, not at the sleep's end a quarter second later.
// Each round uses a fresh slot, whose start time the timer thread alone
// has touched.
constexpr int ROUNDS = 8;
std::atomic<int> wake_verdict{-1};

int median_start_ms() {
    std::vector<int64_t> starts;
    for (int slot = 1; slot <= ROUNDS; ++slot) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the thread is asleep by now
        TimerTrap& t = timer_traps[slot];
        t.handler = 1;
        t.interval = 0.001;
        t.in_use = 1;
        if (timer_trap_count.load() < slot + 1) timer_trap_count = slot + 1;
        int64_t start = platform_monotonic_ms();
        t.state = 1;
        wake_timer_thread();
        while (!t.pending.load() && platform_monotonic_ms() - start < 2000)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        starts.push_back(platform_monotonic_ms() - start);
        t.state = 0;
    }
    std::sort(starts.begin(), starts.end());
    std::fprintf(stderr, "trap start after switching on: median %lld ms, worst %lld ms\n",
                 (long long)starts[ROUNDS / 2], (long long)starts.back());
    return int(starts[ROUNDS / 2]);
}

void wake_program(void*) {
    wake_verdict = median_start_ms() < 40 ? 0 : 1;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

[[noreturn]] void run_wake() {
    static const TranslatedProgram program{nullptr, wake_program, nullptr};
    static char name[] = "timer";
    static char* argv[] = {name, nullptr};
    runtime_startup(1, argv, &program);
    runtime_start_threads();
    while (wake_verdict.load() < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    _exit(wake_verdict.load());
}

TEST(TimerWake, ATrapSwitchedOnStartsWithinMilliseconds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_wake(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
