// `ferix run --speed N`: a translated loop of 1,000,000 statements paced
// to 100,000 a second (it should take 10 s), beside the same loop at full
// speed, where the pace costs nothing (the statement tail is unchanged:
// compare BM_TranslatedNumericLoop with and without the pace built in).
#include <benchmark/benchmark.h>

#include "generated/bench_speed_loop.cpp"
#include "runtime/core/pacing.h"
#include "runtime/core/startup_hooks.h"

namespace {

void prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    memory_startup();
    string_store_reset();
    strings_startup();
    allocate_variables();
}

// Statements each pass of the loop makes: counted by the pace itself,
// at a rate so high that it never sleeps.
int64_t statements_per_pass() {
    set_statement_rate(int64_t(1) << 40);
    *v_n_l = 1000;
    main_body(0);
    int64_t per_pass = paced_statements() / 1000;
    set_statement_rate(0);
    return per_pass > 0 ? per_pass : 1;
}

// state.range(0) statements, paced to rate a second (0: full speed).
void run_loop(benchmark::State& state, int64_t rate) {
    prepare();
    const int64_t per_pass = statements_per_pass();
    const int64_t passes = state.range(0) / per_pass;
    for (auto _ : state) {
        set_statement_rate(rate);
        *v_n_l = int32_t(passes);
        main_body(0);
        set_statement_rate(0);
    }
    state.counters["statements"] = double(passes * per_pass);
    state.counters["statements_per_second"] =
        benchmark::Counter(double(passes * per_pass), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SpeedPaced100000(benchmark::State& state) { run_loop(state, 100000); }
BENCHMARK(BM_SpeedPaced100000)->Arg(1000000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_SpeedFull(benchmark::State& state) { run_loop(state, 0); }
BENCHMARK(BM_SpeedFull)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
