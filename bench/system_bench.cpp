// What waiting costs the processor: a WAIT pass and a waiting SHELL, each
// beside the bare system wait it is built on. The "cpu_%" counter is the
// thread's processor time over the wall time of the run.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <thread>

#include "runtime/core/state.h"
#include "runtime/machine/ports.h"
#include "runtime/system/shell.h"
#include "runtime/values/basic_string.h"

extern char** environ;

namespace {

double seconds_of(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs body for every iteration and reports processor over wall time.
template <typename Body>
void measure_cpu(benchmark::State& state, Body body) {
    double cpu0 = seconds_of(CLOCK_PROCESS_CPUTIME_ID), wall0 = seconds_of(CLOCK_MONOTONIC);
    for (auto _ : state) body();
    double cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu0, wall = seconds_of(CLOCK_MONOTONIC) - wall0;
    state.counters["cpu_%"] = 100.0 * cpu / wall;
}

// WAIT on a status-port bit that never shows, ended after 2 s by the
// stop word (as a closed window ends it).
void BM_WaitTwoSeconds(benchmark::State& state) {
    measure_cpu(state, [] {
        stop_requested = 0;
        exit_request = 0;
        std::thread stopper([] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            stop_requested = 1;
        });
        port_wait(0x3DA, 16, 0, 0);
        stopper.join();
    });
    stop_requested = 0;
}

// The reference: 2 s of bare millisecond sleeps.
void BM_SleepLoopTwoSecondsReference(benchmark::State& state) {
    measure_cpu(state, [] {
        double end = seconds_of(CLOCK_MONOTONIC) + 2;
        while (seconds_of(CLOCK_MONOTONIC) < end) {
            timespec t{0, 1000000};
            nanosleep(&t, nullptr);
        }
    });
}

// A waiting SHELL of "sleep 1" and, beside it, the same child started and
// waited for by hand.
void BM_ShellWaitSleep1s(benchmark::State& state) {
    string_store_reset();
    measure_cpu(state, [] {
        shell_function_hidden(string_literal_z("sleep 1"));
        string_cleanup(1, 0);
    });
}

void BM_SpawnWaitSleep1sReference(benchmark::State& state) {
    measure_cpu(state, [] {
        pid_t pid;
        char sleep_name[] = "sleep", one[] = "1";
        char* argv[] = {sleep_name, one, nullptr};
        if (posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, environ) == 0) waitpid(pid, nullptr, 0);
    });
}

}  // namespace

BENCHMARK(BM_WaitTwoSeconds)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SleepLoopTwoSecondsReference)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellWaitSleep1s)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpawnWaitSleep1sReference)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
