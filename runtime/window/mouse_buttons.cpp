// The mouse driver's counts, kept by the window's callback.
#include "runtime/window/mouse_buttons.h"

std::atomic<int32_t> mouse_buttons_down{0};
MouseButtonRecord mouse_button_records[MOUSE_BUTTONS];
std::atomic<int32_t> mouse_pointer_wanted{-1};

void record_mouse_button(int32_t button, bool down, int32_t x, int32_t y) {
    // Buttons outside 0 to 2 are dropped, so the index into the records and the shift stay in
    // range.
    if (button < 0 || button >= MOUSE_BUTTONS) return;
    MouseButtonRecord& r = mouse_button_records[button];
    if (down) {
        r.press_x = x, r.press_y = y;
        r.presses.fetch_add(1);
        // Sets this button's bit in the held mask, e.g. button 2 (middle) ORs in 4.
        mouse_buttons_down.fetch_or(1 << button);
    } else {
        r.release_x = x, r.release_y = y;
        r.releases.fetch_add(1);
        // Clears only this button's bit; other held buttons stay set.
        mouse_buttons_down.fetch_and(~(1 << button));
    }
}
