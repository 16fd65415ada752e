// The notes waiting to be heard, shared by the program thread (which adds
// them) and the audio thread (which renders them): a ring of 32 with one
// writer and one reader, no locks. A note leaves the ring once its last
// frame is rendered, so the count includes the note sounding now.
#pragma once
#include <atomic>
#include <cstdint>

struct Note {
    double frequency;      // Hz; 0 is a rest
    uint32_t tone_frames;  // frames that sound; the rest of the note is silent
    uint32_t frames;       // the whole note, at least 1
    uint8_t background;    // queued by music in the background (MB)
};

constexpr int32_t NOTE_QUEUE_CAPACITY = 32;
// Tones above this are beyond hearing and beyond the speaker: silent, as
// programs that use SOUND 32767 for a quiet pause expect.
constexpr double HIGHEST_AUDIBLE_HZ = 20000.0;
// Level of the square wave: a quarter of full scale, the speaker was not
// loud either.
constexpr int32_t SQUARE_LEVEL = 8192;
// Each tone fades in and out over this long so that it does not click.
constexpr double RAMP_SECONDS = 0.002;

// The output's frame rate; set before the first fill.
void note_queue_start(int32_t rate);

// Program thread: adds a note; false when the ring is full.
bool note_queue_add(const Note& note);
// Program thread: drops every note, the sounding one too, at the next fill.
void note_queue_flush();
// Program thread: notes not yet rendered to their end; background ones only
// when asked.
int32_t note_queue_count(bool background_only);
// Program thread: frames still to render of the queued notes; of the beep.
uint64_t note_queue_frames_left();
uint64_t note_queue_beep_left();

// Program thread: sounds a beep of the frequency over whatever plays for
// frames; the music goes on beneath it.
void note_queue_beep(double frequency, uint32_t frames);

// Audio thread: renders count frames; silence where nothing is queued.
void note_queue_fill(int16_t* samples, int32_t count);

// Audio thread: a background note has just ended, leaving count_after
// notes queued (the ON PLAY trap's business; it must not block).
void music_queue_fell(int32_t count_after);

// Tests: empties the ring at once. Only while nothing fills.
void note_queue_reset();
