// Audio output: one mono stream of signed 16-bit samples that the system
// pulls from a fill function on a thread of its own.
#pragma once
#include <cstdint>

// Called on the audio thread for every buffer: writes count samples. It
// must not block.
using PlatformAudioFill = void (*)(int16_t* samples, int32_t count);

struct PlatformAudioFormat {
    int32_t rate;           // frames a second
    int32_t buffer_frames;  // frames per fill
};

// Opens the output device at about the rate asked for and starts pulling
// buffers of at most buffer_frames. False when there is no device; then
// reason holds a short text for the user. A driver that only pretends to
// play (one that writes nowhere) counts as no device.
bool platform_audio_open(int32_t rate, int32_t buffer_frames, PlatformAudioFill fill,
                         PlatformAudioFormat* format, char* reason, int32_t reason_capacity);

// Stops pulling and closes the device; the fill function has returned for
// the last time when this does. Everything it wrote has reached the device.
void platform_audio_close();
