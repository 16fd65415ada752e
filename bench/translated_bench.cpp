// Translated BASIC against the same work written as plain C++: a numeric
// FOR loop and a string built one character at a time. The translation of
// translated_loops.bas is included here so that its module can be run
// directly (it returns at its end instead of ending the program).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "generated/bench_translated_loops.cpp"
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

void run_numeric_loop(benchmark::State& state) {
    for (auto _ : state) {
        *v_mode_i = 1;
        *v_n_l = int32_t(state.range(0));
        main_body(0);
        benchmark::DoNotOptimize(*v_x_d);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_TranslatedNumericLoop(benchmark::State& state) {
    prepare();
    run_numeric_loop(state);
}
BENCHMARK(BM_TranslatedNumericLoop)->Arg(100000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same loop with a pace (`--speed`) set and taken off again before it
// runs: pacing lives in the statement hook, which runs only while
// something is pending, so the loop's own code is the same and its time
// should stay within a few per cent of the loop above.
void BM_TranslatedNumericLoop_PaceOff(benchmark::State& state) {
    prepare();
    set_statement_rate(100000);
    set_statement_rate(0);
    run_numeric_loop(state);
}
BENCHMARK(BM_TranslatedNumericLoop_PaceOff)->Arg(100000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TranslatedNumericLoop_PlainCpp(benchmark::State& state) {
    for (auto _ : state) {
        double x = 0;
        const int32_t n = int32_t(state.range(0));
        for (int32_t i = 1; i <= n; ++i) {
            x = x + double(i * 2);
            benchmark::DoNotOptimize(x);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TranslatedNumericLoop_PlainCpp)->Arg(100000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same loop on a long double: the precision the translated arithmetic
// works in (its target is within 2 times of this one).
void BM_TranslatedNumericLoop_PlainCppLongDouble(benchmark::State& state) {
    for (auto _ : state) {
        long double x = 0;
        const int32_t n = int32_t(state.range(0));
        for (int32_t i = 1; i <= n; ++i) {
            x = x + static_cast<long double>(i * 2);
            benchmark::DoNotOptimize(x);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TranslatedNumericLoop_PlainCppLongDouble)->Arg(100000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TranslatedStringLoop(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        *v_mode_i = 2;
        *v_n_l = int32_t(state.range(0));
        main_body(0);
        benchmark::DoNotOptimize(v_s_str->chars);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TranslatedStringLoop)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same statement written against the runtime by hand.
void BM_TranslatedStringLoop_RuntimeCalls(benchmark::State& state) {
    prepare();
    BasicString* s = string_new(0, 0);
    const int32_t mark = string_mark();
    for (auto _ : state) {
        string_assign(s, empty_string);
        for (int32_t i = 1; i <= int32_t(state.range(0)); ++i) {
            string_assign(s, string_concat(s, string_chr(65 + i % 26)));
            string_cleanup(mark, 0);
        }
        benchmark::DoNotOptimize(s->chars);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TranslatedStringLoop_RuntimeCalls)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TranslatedStringLoop_PlainCpp(benchmark::State& state) {
    for (auto _ : state) {
        std::string s;
        for (int32_t i = 1; i <= int32_t(state.range(0)); ++i) s = s + char(65 + i % 26);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TranslatedStringLoop_PlainCpp)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A two-dimensional array, every element read and written through the
// index checks, against a plain vector in the same order (first index
// fastest, as the array is stored).
void BM_TranslatedArray2D(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        *v_mode_i = 3;
        *v_n_l = int32_t(state.range(0));
        main_body(0);
        benchmark::DoNotOptimize(a_grid_d->data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 10000);
}
BENCHMARK(BM_TranslatedArray2D)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_TranslatedArray2D_PlainCpp(benchmark::State& state) {
    std::vector<double> grid(100 * 100);
    for (auto _ : state) {
        for (int32_t k = 1; k <= int32_t(state.range(0)); ++k)
            for (int j = 0; j < 100; ++j)
                for (int i = 0; i < 100; ++i) {
                    grid[size_t(j) * 100 + size_t(i)] += 1;
                    benchmark::ClobberMemory();
                }
        benchmark::DoNotOptimize(grid.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 10000);
}
BENCHMARK(BM_TranslatedArray2D_PlainCpp)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
