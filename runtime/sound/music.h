// The music macro language of PLAY: notes, lengths, octaves, tempo and
// articulation, read command by command into timed notes.
#pragma once
#include <cstdint>

// What PLAY keeps from one statement to the next.
struct MusicState {
    int32_t octave = 4;         // 0 to 6
    int32_t length = 4;         // 1 to 64: a quarter note is 4
    int32_t length_dots = 0;    // dots given with L
    int32_t tempo = 120;        // quarter notes a minute, 32 to 255
    int32_t sounding_eighths = 7;  // MN 7, ML 8, MS 6 eighths of each note sound
    bool background = false;    // MB; MF is false
};

// One note or rest of a string.
struct MusicEvent {
    int32_t note;       // 1 to 84; 0 for a rest
    double seconds;     // the whole length
    double sounding;    // the part that sounds, 0 to 1 (0 for rests)
    bool background;
};

// Takes one event; false stops the reading (the caller is being stopped).
using MusicSink = bool (*)(const MusicEvent& event, void* context);

// Reads the commands of a PLAY string, handing each note to the sink as it
// comes and changing the state as commands say. Returns 0, or the error
// code of the first bad command (5; 6 for substrings nested too deep),
// where reading stops: what came before it was handed over.
int32_t read_music(const uint8_t* bytes, int32_t length, MusicState* state, MusicSink sink, void* context);

// The frequency of note number n (1 to 84): 440 Hz at n = 46, twelve notes
// an octave.
double note_frequency(int32_t n);

// Substrings that X may nest.
constexpr int32_t MUSIC_STACK_DEPTH = 8192;
