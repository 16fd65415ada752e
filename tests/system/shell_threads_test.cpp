// A waiting SHELL beside the real housekeeping thread: shell_running goes
// 1, then -1 with one more frame step, and the frame step idles until
// the command ends.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/sleep.h"
#include "runtime/core/state.h"
#include "runtime/system/shell.h"
#include "tests/system/real_threads.h"
#include "tests/system/system_fixture.h"

namespace {

// Whether the frame step runs three times within two seconds (a loaded
// machine stretches its 32 ms).
bool frame_steps_run() {
    uint32_t from = frame_counter.load();
    for (int i = 0; i < 200 && frame_counter.load() - from < 3; ++i) platform_sleep_ms(10);
    return frame_counter.load() - from >= 3;
}

int shell_beside_housekeeping() {
    // The frame step runs before the SHELL...
    if (!frame_steps_run()) return std::fprintf(stderr, "no frame steps\n"), 10;
    // The housekeeping thread is held at its pause handshake until the
    // watcher has seen the SHELL's 1: a loaded machine may otherwise run
    // the watcher only after the next pass has turned it into -1.
    frame_pause = 1;
    for (int i = 0; i < 200 && frame_pause.load() != 2; ++i) platform_sleep_ms(10);
    if (frame_pause.load() != 2) return std::fprintf(stderr, "no pause handshake\n"), 15;
    std::atomic<int> seen_one{0}, seen_idle{0}, steps_while_idle{-1};
    std::thread watcher([&] {
        while (shell_running.load() == 0) platform_sleep_ms(1);
        if (shell_running.load() == 1) seen_one = 1;
        frame_pause = 0;
        while (shell_running.load() == 1) platform_sleep_ms(1);
        if (shell_running.load() != -1) return;
        seen_idle = 1;
        uint32_t idle_from = frame_counter.load();
        platform_sleep_ms(400);
        if (shell_running.load() == -1) steps_while_idle = int(frame_counter.load() - idle_from);
    });
    shell_statement_hidden(temporary("sleep 0.8"), 2);
    watcher.join();
    int32_t after_shell = shell_running.load();
    bool resumed = frame_steps_run();
    std::fprintf(stderr, "one %d idle %d steps %d after %d resumed %d\n", seen_one.load(), seen_idle.load(),
                 steps_while_idle.load(), after_shell, resumed);
    if (!seen_one || !seen_idle) return 11;
    // The pass that sets -1 still builds its frame and counts it after
    // the store, so a watcher that saw -1 first counts that one step; the
    // idle passes after it count none.
    if (steps_while_idle < 0 || steps_while_idle > 1) return 12;
    if (after_shell != 0) return 13;
    if (!resumed) return 14;  // and afterwards it runs again
    return 0;
}

TEST(ShellThreads, HousekeepingIdlesDuringAWaitingShell) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_on_real_threads(shell_beside_housekeeping), ::testing::ExitedWithCode(0), "");
}

}  // namespace
