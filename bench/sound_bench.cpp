// Sound: what a background tune costs a program that waits, beside the
// same wait without music; and how soon a statement's first sample
// reaches the audio device, beside a bare SDL device's own cadence. The
// devices are SDL's disk driver writing to /dev/null (the real SDL path,
// paced like a card) and, with no device, the runtime's silent stand-in.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/state.h"
#include "runtime/sound/note_queue.h"
#include "runtime/sound/output.h"
#include "runtime/sound/sound.h"
#include "runtime/window/timing.h"

namespace {

double seconds_of(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void use_driver(const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
}

// When the first sound of a statement left the runtime for the device:
// note_queue_fill is wrapped at link time to see it.
std::atomic<bool> armed{false};
std::atomic<double> first_sample_at{0};

}  // namespace

extern "C" void __real__Z15note_queue_fillPsi(int16_t* samples, int32_t count);
extern "C" void __wrap__Z15note_queue_fillPsi(int16_t* samples, int32_t count) {
    __real__Z15note_queue_fillPsi(samples, count);
    if (!armed.load()) return;
    for (int32_t i = 0; i < count; ++i)
        if (samples[i] != 0) {
            first_sample_at = seconds_of(CLOCK_MONOTONIC);
            armed = false;
            return;
        }
}

namespace {

void play(const char* commands) {
    play_string(reinterpret_cast<const uint8_t*>(commands), int32_t(std::char_traits<char>::length(commands)));
}

// A program waiting two seconds (a delay, which looks at the statement
// hook every 9 ms), with a background tune playing throughout or not.
void wait_with_or_without_music(benchmark::State& state, const char* driver, bool music) {
    use_driver(driver);
    pending_error = 0;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        sound_reset();
        double cpu0 = seconds_of(CLOCK_PROCESS_CPUTIME_ID), wall0 = seconds_of(CLOCK_MONOTONIC);
        if (music) play("MB T120 L8 O3 C E G > C < G E C E G > C < G E C E G > C < G E");
        delay(2.0);
        cpu += seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        wall += seconds_of(CLOCK_MONOTONIC) - wall0;
    }
    sound_reset();
    state.counters["cpu_%"] = 100.0 * cpu / wall;
}

void BM_IdleProgramWaitingReference(benchmark::State& state) { wait_with_or_without_music(state, "disk", false); }
void BM_BackgroundTuneWhileWaiting_SdlDisk(benchmark::State& state) { wait_with_or_without_music(state, "disk", true); }
void BM_BackgroundTuneWhileWaiting_NoDevice(benchmark::State& state) { wait_with_or_without_music(state, "dummy", true); }

void report_latencies(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    state.counters["mean_ms"] = ms.empty() ? 0 : sum / double(ms.size());
    state.counters["p95_ms"] = ms.empty() ? 0 : ms[ms.size() * 95 / 100];
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
}

// A SOUND statement (in the background, so that it returns) to its first
// sample in a buffer handed to the device; the device stays open.
void statement_to_first_sample(benchmark::State& state, const char* driver) {
    use_driver(driver);
    pending_error = 0;
    sound_reset();
    play("MB");
    sound_statement(32767, 0.1);  // opens the device, silently
    sound_wait_until_left(0, false);
    std::vector<double> ms;
    for (auto _ : state) {
        armed = true;
        double t0 = seconds_of(CLOCK_MONOTONIC);
        sound_statement(1000, 0.4);
        while (armed.load()) SDL_Delay(1);
        ms.push_back((first_sample_at.load() - t0) * 1000);
        sound_wait_until_left(0, false);
    }
    sound_reset();
    report_latencies(state, ms);
}

void BM_StatementToFirstSample_SdlDisk(benchmark::State& state) { statement_to_first_sample(state, "disk"); }
void BM_StatementToFirstSample_NoDevice(benchmark::State& state) { statement_to_first_sample(state, "dummy"); }

// The first sound of a run, which opens the device too.
void BM_FirstSoundOfTheRunToFirstSample_SdlDisk(benchmark::State& state) {
    use_driver("disk");
    pending_error = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        sound_reset();
        armed = true;
        double t0 = seconds_of(CLOCK_MONOTONIC);
        play("MB");
        sound_statement(1000, 0.4);
        while (armed.load()) SDL_Delay(1);
        ms.push_back((first_sample_at.load() - t0) * 1000);
    }
    sound_reset();
    report_latencies(state, ms);
}

// The reference: a bare SDL device of the same format (512 frames); the
// time from setting a word to the first callback that sees it. No
// statement can start its sound sooner.
std::atomic<bool> bare_wanted{false};
std::atomic<double> bare_seen_at{0};
void bare_callback(void*, Uint8* stream, int length) {
    std::fill(stream, stream + length, Uint8(0));
    if (bare_wanted.load()) {
        bare_seen_at = seconds_of(CLOCK_MONOTONIC);
        bare_wanted = false;
    }
}

void BM_BareSdlCallbackCadenceReference(benchmark::State& state) {
    use_driver("disk");
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = bare_callback;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device, 0);
    std::vector<double> ms;
    for (auto _ : state) {
        bare_seen_at = 0;
        double t0 = seconds_of(CLOCK_MONOTONIC);
        bare_wanted = true;
        while (bare_wanted.load()) SDL_Delay(1);
        ms.push_back((bare_seen_at.load() - t0) * 1000);
        SDL_Delay(7);  // away from the callback's phase
    }
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    report_latencies(state, ms);
}

}  // namespace

BENCHMARK(BM_IdleProgramWaitingReference)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundTuneWhileWaiting_SdlDisk)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackgroundTuneWhileWaiting_NoDevice)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlCallbackCadenceReference)->Iterations(60)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementToFirstSample_SdlDisk)->Iterations(60)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementToFirstSample_NoDevice)->Iterations(60)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSoundOfTheRunToFirstSample_SdlDisk)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
