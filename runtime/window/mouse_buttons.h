// What a DOS mouse driver counts: the buttons held, and per button the
// presses and releases since a program last asked, with the place of the
// last of each. The window's mouse callback records; the program reads.
#pragma once
#include <atomic>
#include <cstdint>

constexpr int32_t MOUSE_BUTTONS = 3;  // left, right, middle

struct MouseButtonRecord {
    std::atomic<uint32_t> presses, releases;
    std::atomic<int32_t> press_x, press_y, release_x, release_y;  // page pixels
};

// Bit 0 left, bit 1 right, bit 2 middle.
extern std::atomic<int32_t> mouse_buttons_down;
extern MouseButtonRecord mouse_button_records[MOUSE_BUTTONS];

// The window's callback: button 0 left, 1 right, 2 middle, at page pixel
// (x, y).
void record_mouse_button(int32_t button, bool down, int32_t x, int32_t y);

// Whether the window should show the system pointer: -1 as it likes (no
// program has asked), 0 hidden, 1 shown. The window applies it.
extern std::atomic<int32_t> mouse_pointer_wanted;
