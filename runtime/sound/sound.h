// BEEP, SOUND and PLAY: the PC speaker of a DOS machine, a square wave.
// The first of them opens the audio device; a program that makes no sound
// never touches audio.
#pragma once
#include <cstdint>

struct BasicString;

// BEEP, and CHR$(7) printed to the screen: 800 Hz for a quarter second,
// over whatever music plays; the statement waits for it.
void beep();

// SOUND frequency, duration: 37 to 32,767 Hz for 0 to 65,535 clock ticks
// (18.2 a second). Duration 0 stops what sounds and drops what is queued.
// Waits for the sound unless music plays in the background (MB).
void sound_statement(double frequency, double duration);

// PLAY commands$.
void play_string(const uint8_t* bytes, int32_t length);
void play_statement(BasicString* commands);

// PLAY(n): notes still queued for background music (n is not used).
int32_t play_count(double n);

// ON PLAY(n) GOSUB: the handler runs when the background queue falls
// below n notes (1 to 32).
void on_play(double n, int32_t handler);
// PLAY ON (1), PLAY OFF (0), PLAY STOP (2).
void play_trap_switch(int32_t state);

// Tests: silence, default music settings, and the device closed, so that
// the next sound opens it again.
void sound_reset();
