// The audio device, or the silent stand-in, and the program thread's waits
// on what they have rendered.
#include "runtime/sound/output.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/sleep.h"
#include "platform/thread.h"
#include "runtime/core/console.h"
#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/sound/note_queue.h"
#include "runtime/window/timing.h"

namespace {

constexpr int32_t WANTED_RATE = 44100;
// 512 frames: a note starts within about 12 ms of its statement.
constexpr int32_t WANTED_BUFFER_FRAMES = 512;
// The stand-in renders what the time since its last pass is worth.
constexpr uint32_t STAND_IN_STEP_MS = 5;

enum : int32_t { CLOSED, DEVICE, STAND_IN };
std::atomic<int32_t> output{CLOSED};
int32_t rate = WANTED_RATE;
int32_t buffer_frames = WANTED_BUFFER_FRAMES;

// The stand-in's thread: 1 runs, 2 asked to end, 3 ended.
std::atomic<int32_t> stand_in_state{0};

void stand_in_thread(void*) {
    int16_t scratch[1024];
    int64_t last = platform_monotonic_us();
    double owed = 0;
    while (stand_in_state.load() == 1) {
        platform_sleep_ms(STAND_IN_STEP_MS);
        int64_t now = platform_monotonic_us();
        owed += double(now - last) * rate / 1e6;
        last = now;
        // After a long stall the notes resume rather than race to catch up.
        owed = std::min(owed, double(rate));
        int64_t frames = int64_t(owed);
        owed -= double(frames);
        while (frames > 0) {
            int32_t n = int32_t(std::min<int64_t>(frames, 1024));
            note_queue_fill(scratch, n);
            frames -= n;
        }
    }
    stand_in_state.store(3);
}

void tell_no_device(const char* reason) {
    // A windowed program has no terminal to tell; it plays on silently.
    if (!console_program.load()) return;
    std::fprintf(stderr, "No audio device (%s): sound is silent.\n", reason);
    std::fflush(stderr);
}

}  // namespace

void sound_output_open() {
    if (output.load() != CLOSED) return;
    PlatformAudioFormat format{};
    char reason[256] = "";
    note_queue_start(WANTED_RATE);
    if (platform_audio_open(WANTED_RATE, WANTED_BUFFER_FRAMES, note_queue_fill, &format, reason, sizeof reason)) {
        rate = format.rate;
        buffer_frames = format.buffer_frames;
        // A device that asked for another rate: the queue is empty, so the
        // rate can change before any note is timed by it.
        note_queue_start(rate);
        output.store(DEVICE);
        return;
    }
    rate = WANTED_RATE;
    buffer_frames = WANTED_BUFFER_FRAMES;
    tell_no_device(reason[0] ? reason : "none found");
    stand_in_state.store(1);
    if (!platform_thread_start(stand_in_thread, nullptr)) stand_in_state.store(0);
    output.store(STAND_IN);
}

int32_t sound_output_rate() { return rate; }
int32_t sound_output_buffer_frames() { return buffer_frames; }
bool sound_output_audible() { return output.load() == DEVICE; }
bool sound_output_opened() { return output.load() != CLOSED; }

uint32_t sound_frames(double seconds) {
    double frames = std::nearbyint(seconds * rate);
    return frames <= 0 ? 0 : frames >= 4e9 ? 4000000000u : uint32_t(frames);
}

// One pass of a waiting loop: the hook, then a sleep of at most 9 ms,
// shorter when the wait ends sooner. False when the program is stopping.
static bool wait_pass(uint64_t frames_to_go) {
    if (check_pending.load(std::memory_order_relaxed)) statement_hook(0);
    if (stop_requested.load()) return false;
    uint64_t ms = frames_to_go * 1000 / uint64_t(rate);
    wait_ms(uint32_t(std::clamp<uint64_t>(ms, 1, 9)));
    return true;
}

void sound_wait_until_left(uint64_t frames, bool beep) {
    if (output.load() == CLOSED) return;
    for (;;) {
        uint64_t left = beep ? note_queue_beep_left() : note_queue_frames_left();
        if (left <= frames || !wait_pass(left - frames)) return;
    }
}

bool sound_enqueue(const Note& note) {
    while (!note_queue_add(note))
        if (!wait_pass(uint64_t(buffer_frames))) return false;
    return true;
}

void sound_output_close() {
    int32_t was = output.exchange(CLOSED);
    if (was == DEVICE) platform_audio_close();
    if (was == STAND_IN && stand_in_state.load() == 1) {
        stand_in_state.store(2);
        while (stand_in_state.load() != 3) platform_sleep_ms(1);
    }
    stand_in_state.store(0);
}
