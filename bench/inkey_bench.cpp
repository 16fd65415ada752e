// INKEY$ polling on an empty keyboard buffer. A bare polling loop reports
// its processor share ("cpu_share": process CPU time over wall time); a loop
// with 0.1 ms of its own work per pass runs beside the same work without
// INKEY$ ("passes_per_s" of each), so the share of passes INKEY$ costs is
// the difference.
#include <benchmark/benchmark.h>

#include <ctime>

#include "platform/clock.h"
#include "runtime/core/memory.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/values/basic_string.h"
#include "runtime/window/input.h"
#include "runtime/window/keyboard.h"

namespace {

void fresh_keyboard() {
    static bool started = false;
    if (!started) {
        memory_startup();
        string_store_reset();
        strings_startup();
        started = true;
    }
    keyboard_reset();
}

double process_cpu_seconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void work_us(int64_t us) {
    int64_t until = platform_monotonic_us() + us;
    while (platform_monotonic_us() < until) benchmark::ClobberMemory();
}

void poll_once() {
    int32_t mark = string_mark();
    benchmark::DoNotOptimize(basic_inkey());
    string_cleanup(mark, 0);
}

void BM_InkeyBareLoop(benchmark::State& state) {
    fresh_keyboard();
    double cpu = process_cpu_seconds();
    int64_t wall = platform_monotonic_us();
    for (auto _ : state) poll_once();
    double wall_s = double(platform_monotonic_us() - wall) / 1e6;
    state.counters["cpu_share"] = (process_cpu_seconds() - cpu) / wall_s;
}
BENCHMARK(BM_InkeyBareLoop)->UseRealTime()->MinTime(1.0);

void BM_WorkWithInkey(benchmark::State& state) {
    fresh_keyboard();
    for (auto _ : state) {
        work_us(100);
        poll_once();
    }
    state.counters["passes_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorkWithInkey)->UseRealTime()->MinTime(1.0);

// The reference: the same work without INKEY$.
void BM_WorkAlone(benchmark::State& state) {
    for (auto _ : state) work_us(100);
    state.counters["passes_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorkAlone)->UseRealTime()->MinTime(1.0);

}  // namespace
