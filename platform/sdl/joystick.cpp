// Joysticks through SDL2's joystick subsystem, polled without an event
// loop.
#include "platform/joystick.h"

#include <SDL.h>

namespace {
// Up to two joysticks, filled from slot 0 in the order SDL numbers its devices; opened counts the
// slots in use and bounds every index that read accepts.
SDL_Joystick* sticks[2] = {nullptr, nullptr};
int32_t opened = 0;
}  // namespace

int32_t platform_joystick_open() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
    // Read by polling: SDL_JoystickUpdate brings the states up to date.
    SDL_JoystickEventState(SDL_IGNORE);
    int32_t count = SDL_NumJoysticks();
    // A device SDL cannot open is skipped, so a slot need not match SDL's index: if device 0 fails
    // and device 1 opens, device 1 lands in sticks[0].
    for (int32_t i = 0; i < count && opened < 2; ++i)
        if (SDL_Joystick* j = SDL_JoystickOpen(i)) sticks[opened++] = j;
    return opened;
}

bool platform_joystick_read(int32_t index, PlatformJoystickState* state) {
    if (index < 0 || index >= opened) return false;
    // Only a read of index 0 brings the states up to date, so each poll should read index 0 before
    // index 1 for both to be fresh.
    if (index == 0) SDL_JoystickUpdate();
    SDL_Joystick* j = sticks[index];
    if (!SDL_JoystickGetAttached(j)) return false;
    *state = PlatformJoystickState{};
    state->axis_count = SDL_JoystickNumAxes(j);
    state->button_count = SDL_JoystickNumButtons(j);
    // Axes past PLATFORM_JOYSTICK_AXES and buttons past 32 are still counted but not read; button
    // b sets bit b of the mask.
    for (int32_t a = 0; a < PLATFORM_JOYSTICK_AXES && a < state->axis_count; ++a)
        state->axes[a] = SDL_JoystickGetAxis(j, a);
    for (int32_t b = 0; b < 32 && b < state->button_count; ++b)
        if (SDL_JoystickGetButton(j, b)) state->buttons |= 1u << b;
    return true;
}
