// The sound statements: notes go through the queue to the output; the
// foreground waits for them, the background does not.
#include "runtime/sound/sound.h"

#include <cmath>

#include "runtime/core/errors.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/core/traps.h"
#include "platform/sleep.h"
#include "runtime/sound/music.h"
#include "runtime/sound/note_queue.h"
#include "runtime/sound/output.h"
#include "runtime/values/basic_string.h"

namespace {

constexpr double BEEP_HZ = 800;
constexpr double BEEP_SECONDS = 0.25;
constexpr double TICKS_A_SECOND = 18.2;

MusicState music;

// A statement that waits returns once the rest of its sound fits in the
// output's next two pulls: the next statement's notes then follow without
// a gap, even when this thread comes a little late to queue them.
uint64_t foreground_slack() { return 2 * uint64_t(sound_output_buffer_frames()); }
void wait_for_foreground() { sound_wait_until_left(foreground_slack(), false); }

bool queue_event(const MusicEvent& event, void*) {
    Note note{};
    note.frequency = event.note ? note_frequency(event.note) : 0;
    note.frames = sound_frames(event.seconds);
    if (note.frames == 0) note.frames = 1;
    note.tone_frames = event.note ? sound_frames(event.seconds * event.sounding) : 0;
    if (note.tone_frames > note.frames) note.tone_frames = note.frames;
    note.background = event.background;
    return sound_enqueue(note);
}

}  // namespace

void beep() {
    if (pending_error.load()) return;
    sound_output_open();
    note_queue_beep(BEEP_HZ, sound_frames(BEEP_SECONDS));
    sound_wait_until_left(foreground_slack(), true);
}

void sound_statement(double frequency, double duration) {
    if (pending_error.load()) return;
    if (!(frequency >= 37 && frequency <= 32767) || !(duration >= 0 && duration <= 65535)) return raise_error(5);
    sound_output_open();
    if (duration == 0) return note_queue_flush();
    Note note{};
    note.frequency = frequency;
    note.frames = note.tone_frames = std::max<uint32_t>(1, sound_frames(duration / TICKS_A_SECOND));
    note.background = music.background;
    if (!sound_enqueue(note)) return;
    if (!music.background) wait_for_foreground();
}

void play_string(const uint8_t* bytes, int32_t length) {
    if (pending_error.load()) return;
    sound_output_open();
    if (int32_t code = read_music(bytes, length, &music, queue_event, nullptr)) return raise_error(code);
    if (!music.background) wait_for_foreground();
}

void play_statement(BasicString* commands) { play_string(commands->chars, commands->length); }

int32_t play_count(double) {
    if (pending_error.load()) return 0;
    return note_queue_count(true);
}

void on_play(double n, int32_t handler) {
    if (pending_error.load()) return;
    if (!(n >= 0.5 && n < 32.5)) return raise_error(5);
    play_trap.threshold = int32_t(std::nearbyint(n));
    play_trap.pending = 0;
    play_trap.handler = handler;
}

void play_trap_switch(int32_t state) {
    if (pending_error.load()) return;
    if (state == 0) play_trap.pending = 0;  // OFF forgets; STOP remembers
    play_trap.state = uint8_t(state);
    // Turned on, a trap runs an event that came while it was stopped.
    if (state == 1 && play_trap.pending) check_pending = 1;
}

void music_queue_fell(int32_t count_after) {
    if (!play_trap.handler.load() || play_trap.state.load() == 0) return;
    if (count_after != play_trap.threshold.load() - 1) return;
    play_trap.pending = 1;
    check_pending = 1;
}

void sound_end_of_program() {
    // Background music plays to its end, as it did after a program ended
    // at the DOS prompt; a stop request cuts it short.
    while (note_queue_frames_left() && !stop_requested.load()) platform_sleep_ms(5);
}

void sound_shutdown() { sound_output_close(); }

void sound_reset() {
    sound_output_close();
    note_queue_reset();
    music = MusicState{};
    play_trap.handler = 0;
    play_trap.state = 0;
    play_trap.pending = 0;
    play_trap.threshold = 0;
}
