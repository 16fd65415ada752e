// The full-screen form of a console program: the display page drawn in
// the terminal (only the cells that changed), keys from the terminal
// through the window's key path, and the error question on the screen.
#pragma once
#include <cstdint>

// Takes the terminal; false when it cannot (the program then streams).
bool terminal_screen_start();

// The housekeeping thread's frame step (and display_now's): draws the
// display page as it is now.
void terminal_screen_frame();
// The housekeeping thread's other step: keys, a resized terminal, and the
// question and notices drawn over the page.
void terminal_screen_pass();

// The error question, on the program thread: "Continue?" on the screen,
// answered by Y (or Enter) and N (or Esc). True for yes.
bool terminal_screen_ask_continue(int32_t code, uint32_t line, const char* message);

// Set while the line editor of INPUT waits for keys: a graphics page
// shows the terminal's cursor where the typing goes.
void terminal_screen_editing(bool on);
