// Where rendered notes go: the audio device, opened at the first sound a
// program makes, or, when there is none, a silent stand-in that consumes
// the notes in the same time, so that programs keep their pace.
#pragma once
#include <cstdint>

// Opens the output if it is not open yet (at most one try per process run).
void sound_output_open();
// The output's frame rate and the frames it takes per pull.
int32_t sound_output_rate();
int32_t sound_output_buffer_frames();
// True when a real device plays (false before opening, or with the stand-in).
bool sound_output_audible();
// Tests: true once sound_output_open has run since the last close.
bool sound_output_opened();

// Frames a duration in seconds takes at the output's rate (at least 0).
uint32_t sound_frames(double seconds);

struct Note;

// The program thread waits while more than `frames` frames of the queued
// notes (or of the beep) are still to be rendered, looking at the statement
// hook as every waiting statement does. Returns at once when the program
// is being stopped.
void sound_wait_until_left(uint64_t frames, bool beep);
// Queues a note, waiting for room when 32 are queued; false when stopped.
bool sound_enqueue(const Note& note);

// Stops the output and lets the audio thread end (tests and the exit).
void sound_output_close();
