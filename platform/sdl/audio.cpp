// Audio output through SDL2's audio subsystem alone; the window is not
// SDL's, so nothing else of SDL is started.
#include "platform/audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<PlatformAudioFill> fill_function{nullptr};
SDL_AudioDeviceID device = 0;

void pull(void*, Uint8* stream, int length) {
    PlatformAudioFill fill = fill_function.load(std::memory_order_acquire);
    if (fill) fill(reinterpret_cast<int16_t*>(stream), int32_t(length / int(sizeof(int16_t))));
    else std::memset(stream, 0, size_t(length));
}

// ALSA reports each failed probe of a machine without a sound card on
// standard error, several lines a time; SDL loads it on its own, so its
// report hook is set to a silent one through the same library. SDL's own
// error text still says why no device opened.
void quiet_alsa_report(const char*, int, const char*, int, const char*, ...) {}

void quieten_alsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using ReportHook = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHook = int (*)(ReportHook);
    if (auto set = reinterpret_cast<SetHook>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quiet_alsa_report);
    // The library stays loaded: SDL shares it, and the hook with it.
}

bool refuse(const char* why, char* reason, int32_t capacity) {
    if (capacity > 0) std::snprintf(reason, size_t(capacity), "%s", why);
    return false;
}

}  // namespace

bool platform_audio_open(int32_t rate, int32_t buffer_frames, PlatformAudioFill fill,
                         PlatformAudioFormat* format, char* reason, int32_t reason_capacity) {
    if (device) platform_audio_close();
    // The runtime handles its own signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    quieten_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return refuse(SDL_GetError(), reason, reason_capacity);
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return refuse("the dummy audio driver plays nothing", reason, reason_capacity);
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = Uint16(buffer_frames);
    want.callback = pull;
    fill_function.store(fill, std::memory_order_release);
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        refuse(SDL_GetError(), reason, reason_capacity);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    format->rate = have.freq;
    format->buffer_frames = have.samples;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void platform_audio_close() {
    if (!device) return;
    // Closing waits for the audio thread, which writes out what it holds.
    SDL_CloseAudioDevice(device);
    device = 0;
    fill_function.store(nullptr, std::memory_order_release);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
