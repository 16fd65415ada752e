// What the guards against programs' extremes cost, each beside the same
// work without them: the stack check at every procedure's entry beside a
// plain call, the start-up time base beside one clock reading, and a
// CIRCLE of ten million pixels' radius beside one that fits the page.
#include <benchmark/benchmark.h>

#include "platform/clock.h"
#include "runtime/core/clock.h"
#include "runtime/core/memory.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/core/translated.h"
#include "runtime/screen/circle.h"
#include "runtime/screen/font.h"
#include "runtime/screen/image.h"

namespace {

// A small recursive procedure, as a translated FUNCTION is: 64 levels.
[[gnu::noinline]] int64_t checked_calls(int64_t level) {
    basic::procedure_entry();
    return level == 0 ? 0 : 1 + checked_calls(level - 1);
}
[[gnu::noinline]] int64_t plain_calls(int64_t level) {
    return level == 0 ? 0 : 1 + plain_calls(level - 1);
}

void BM_CallsWithStackCheck(benchmark::State& state) {
    guard_thread_stack();
    for (auto _ : state) benchmark::DoNotOptimize(checked_calls(64));
}
BENCHMARK(BM_CallsWithStackCheck);

void BM_CallsPlain(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plain_calls(64));
}
BENCHMARK(BM_CallsPlain);

// Start-up step 15: the time base from one calendar reading (it used to
// wait up to a second for the next one).
void BM_TakeTimeBase(benchmark::State& state) {
    for (auto _ : state) take_time_base();
}
BENCHMARK(BM_TakeTimeBase);

void BM_ReadCalendarOnce(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform_calendar_ms());
}
BENCHMARK(BM_ReadCalendarOnce);

void start_screen(int32_t mode) {
    static bool started = false;
    if (!started) {
        started = true;
        font_metrics_startup();
        image_table_startup();
        screen_startup();
    }
    pending_error = 0;
    set_screen_mode(mode, 0, 0, 0, 0, 1);
}

// The top of a circle ten million pixels across crosses SCREEN 12: only
// the steps near the page are walked.
void BM_CircleHugeRadius(benchmark::State& state) {
    start_screen(12);
    for (auto _ : state) draw_circle(320, 10000240, 10000000, 0, 0, 0, 15, 2);
}
BENCHMARK(BM_CircleHugeRadius);

void BM_CircleOnThePage(benchmark::State& state) {
    start_screen(12);
    for (auto _ : state) draw_circle(320, 240, 200, 0, 0, 0, 15, 2);
}
BENCHMARK(BM_CircleOnThePage);

}  // namespace
