// The note ring and the square-wave synthesis the audio thread runs.
#include "runtime/sound/note_queue.h"

#include <algorithm>
#include <cmath>

namespace {

Note ring[NOTE_QUEUE_CAPACITY];
std::atomic<uint32_t> tail{0};      // written by the program thread
std::atomic<uint32_t> flush_to{0};  // program thread: notes before it go
// The audio thread's place: the head note's index in the high half, the
// frames of it rendered so far in the low half, so that the program
// thread reads both at once.
std::atomic<uint64_t> place{0};

std::atomic<int32_t> rate{44100};

// The beep: the program thread asks with its length in frames; the audio
// thread takes the request over (writing what is left before clearing the
// request, so that the program thread never sees neither) and counts it down.
std::atomic<double> beep_frequency{0};
std::atomic<uint32_t> beep_request{0};
std::atomic<uint32_t> beep_left{0};
uint32_t beep_total = 0;     // the audio thread's own
uint32_t beep_position = 0;

uint32_t head_of(uint64_t p) { return uint32_t(p >> 32); }
uint32_t progress_of(uint64_t p) { return uint32_t(p); }

// PolyBLEP step correction: rounds the square's edges off over one
// sample so that high notes do not fold back as false tones.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

bool audible(double frequency) {
    return frequency > 0 && frequency < std::min(HIGHEST_AUDIBLE_HZ, rate.load(std::memory_order_relaxed) * 0.45);
}

// Frame k of a tone of the frequency that sounds for length frames.
int16_t tone_sample(double frequency, uint32_t k, uint32_t length) {
    const double dt = frequency / rate.load(std::memory_order_relaxed);
    double t = double(k) * dt;
    t -= std::floor(t);
    double half = t + 0.5;
    half -= std::floor(half);
    double v = (t < 0.5 ? 1.0 : -1.0) + blep(t, dt) - blep(half, dt);
    double ramp = std::max(1.0, std::min(RAMP_SECONDS * rate.load(std::memory_order_relaxed), double(length / 2)));
    double envelope = std::min({1.0, (k + 1) / ramp, (length - k) / ramp});
    return int16_t(std::lround(SQUARE_LEVEL * envelope * v));
}

void render(const Note& note, uint32_t from, uint32_t count, int16_t* out) {
    bool sounds = audible(note.frequency);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t k = from + i;
        out[i] = sounds && k < note.tone_frames ? tone_sample(note.frequency, k, note.tone_frames) : 0;
    }
}

void render_beep(int16_t* samples, int32_t count) {
    if (uint32_t request = beep_request.load(std::memory_order_acquire)) {
        // A beep asked for while one still sounds carries it on: BEEP BEEP
        // is one long tone, as on the speaker.
        uint32_t left = beep_left.load();
        if (!left) beep_position = 0;
        beep_total = beep_position + left + request;
        beep_left.store(left + request);
        beep_request.compare_exchange_strong(request, 0);
    }
    uint32_t left = beep_left.load(std::memory_order_relaxed);
    if (!left) return;
    double frequency = beep_frequency.load(std::memory_order_relaxed);
    uint32_t n = std::min(left, uint32_t(count));
    bool sounds = audible(frequency);
    for (uint32_t i = 0; i < n; ++i) samples[i] = sounds ? tone_sample(frequency, beep_position + i, beep_total) : 0;
    beep_position += n;
    beep_left.store(left - n);
}

}  // namespace

void note_queue_start(int32_t frames_per_second) { rate.store(frames_per_second); }

bool note_queue_add(const Note& note) {
    uint32_t t = tail.load(std::memory_order_relaxed);
    if (t - head_of(place.load(std::memory_order_acquire)) >= uint32_t(NOTE_QUEUE_CAPACITY)) return false;
    ring[t % NOTE_QUEUE_CAPACITY] = note;
    tail.store(t + 1, std::memory_order_release);
    return true;
}

void note_queue_flush() { flush_to.store(tail.load(std::memory_order_relaxed), std::memory_order_release); }

// The first note still to be heard, from the program thread's side: a
// flush asked for counts as done.
static uint32_t effective_head(uint64_t p) {
    uint32_t head = head_of(p), flushed = flush_to.load(std::memory_order_relaxed);
    return int32_t(flushed - head) > 0 ? flushed : head;
}

int32_t note_queue_count(bool background_only) {
    uint64_t p = place.load(std::memory_order_acquire);
    uint32_t t = tail.load(std::memory_order_relaxed);
    uint32_t head = effective_head(p);
    if (!background_only) return int32_t(t - head);
    int32_t count = 0;
    for (uint32_t i = head; i != t; ++i) count += ring[i % NOTE_QUEUE_CAPACITY].background != 0;
    return count;
}

uint64_t note_queue_frames_left() {
    uint64_t p = place.load(std::memory_order_acquire);
    uint32_t t = tail.load(std::memory_order_relaxed);
    uint32_t head = effective_head(p);
    uint64_t left = 0;
    for (uint32_t i = head; i != t; ++i) left += ring[i % NOTE_QUEUE_CAPACITY].frames;
    if (head == head_of(p) && head != t) left -= progress_of(p);
    return left;
}

uint64_t note_queue_beep_left() {
    uint32_t beep = beep_request.load();
    return beep ? beep : beep_left.load();
}

void note_queue_beep(double frequency, uint32_t frames) {
    beep_frequency.store(frequency, std::memory_order_relaxed);
    beep_request.store(std::max<uint32_t>(frames, 1), std::memory_order_release);
}

void note_queue_fill(int16_t* samples, int32_t count) {
    uint64_t p = place.load(std::memory_order_relaxed);
    uint32_t head = head_of(p), progress = progress_of(p);
    uint32_t flushed = flush_to.load(std::memory_order_acquire);
    if (int32_t(flushed - head) > 0) head = flushed, progress = 0;
    int32_t done = 0;
    while (done < count) {
        uint32_t t = tail.load(std::memory_order_acquire);
        if (head == t) break;
        const Note& note = ring[head % NOTE_QUEUE_CAPACITY];
        uint32_t n = std::min(note.frames - progress, uint32_t(count - done));
        render(note, progress, n, samples + done);
        done += int32_t(n);
        progress += n;
        if (progress < note.frames) break;
        bool background = note.background;
        ++head, progress = 0;
        // Published before the trap looks, so that a handler sees the
        // note gone.
        place.store(uint64_t(head) << 32, std::memory_order_release);
        if (background) music_queue_fell(int32_t(tail.load(std::memory_order_acquire) - head));
    }
    for (int32_t i = done; i < count; ++i) samples[i] = 0;
    place.store(uint64_t(head) << 32 | progress, std::memory_order_release);
    render_beep(samples, count);
}

void note_queue_reset() {
    tail.store(0);
    flush_to.store(0);
    place.store(0);
    beep_request.store(0);
    beep_left.store(0);
}
