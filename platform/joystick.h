// Game controllers, for STICK and STRIG: the first two joysticks the
// system has, read by polling. Nothing is started until the first call.
#pragma once
#include <cstdint>

constexpr int32_t PLATFORM_JOYSTICK_AXES = 4;

struct PlatformJoystickState {
    int32_t axis_count;
    int32_t button_count;
    int16_t axes[PLATFORM_JOYSTICK_AXES];  // -32768 to 32767, centre 0
    uint32_t buttons;                      // bit n: button n held
};

// Opens the joysticks plugged in now (at most two); their number, 0 when
// there are none or the system gives no access to them. Call from one
// thread only, which then makes every other call.
int32_t platform_joystick_open();
// Reads joystick index (0 or 1) as it is now; false when it is not there.
bool platform_joystick_read(int32_t index, PlatformJoystickState* state);
