// The terminal as a full screen of character cells, for console programs
// whose standard input and output are a terminal. Every call but
// platform_terminal_restore and platform_terminal_farewell comes from one
// thread at a time (the runtime's housekeeping thread draws and reads keys;
// the program thread suspends it around SHELL).
#pragma once
#include <cstdint>

// Takes the terminal over: its whole screen, keys one at a time without
// echo or signals (raw mode). False when it cannot (no terminal, an
// unknown TERM); nothing has changed then.
bool platform_terminal_open();

// Gives the terminal back as it was: screen, modes, cursor. From any
// thread, any number of times; platform_exit and the fatal signals call it.
void platform_terminal_restore();
// A line for standard error, written once the terminal is given back.
void platform_terminal_farewell(const char* line);

// Lets a program started meanwhile use the terminal in its ordinary
// modes, and takes it back (everything is drawn again).
void platform_terminal_suspend();
void platform_terminal_resume();

// The size in character cells; 0 when the terminal is not open.
void platform_terminal_size(int32_t* rows, int32_t* columns);

// A character cell: a Unicode character and its text colours in the PC's
// order (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 white, 8 to 15 their bright forms). Blink shows as a bright background
// where the terminal has no blinking. A character the terminal cannot show
// (a locale without UTF-8) becomes the nearest it has: line drawing, a
// block, or '?'.
struct PlatformTerminalCell {
    uint32_t character;
    uint8_t foreground, background;
    bool blink;
};
// Puts count cells side by side from row, column (0-based), clipped to
// the screen.
void platform_terminal_put_cells(int32_t row, int32_t column, const PlatformTerminalCell* cells, int32_t count);
// Cursor: shape 0 hidden, 1 a line, 2 a block.
void platform_terminal_cursor(int32_t row, int32_t column, int32_t shape);
// Sends what changed since the last refresh.
void platform_terminal_refresh();
// Everything is drawn anew at the next refresh (after a resize).
void platform_terminal_redraw_all();

// Keys as the terminal reports them.
enum PlatformTerminalKeyKind : int32_t {
    TERMINAL_KEY_CHARACTER,   // character: a Unicode character, 8 Backspace, 9 Tab, 13 Enter, 27 Esc
    TERMINAL_KEY_FUNCTION,    // character: 1 to 12
    TERMINAL_KEY_UP, TERMINAL_KEY_DOWN, TERMINAL_KEY_LEFT, TERMINAL_KEY_RIGHT,
    TERMINAL_KEY_HOME, TERMINAL_KEY_END, TERMINAL_KEY_PAGE_UP, TERMINAL_KEY_PAGE_DOWN,
    TERMINAL_KEY_INSERT, TERMINAL_KEY_DELETE,
    TERMINAL_KEY_RESIZE,      // the terminal changed its size
};
constexpr uint8_t TERMINAL_SHIFT = 1, TERMINAL_CTRL = 2, TERMINAL_ALT = 4;
struct PlatformTerminalKey {
    int32_t kind;
    uint32_t character;
    uint8_t modifiers;
};
// Takes the keys that have come, without waiting; returns how many.
int32_t platform_terminal_read_keys(PlatformTerminalKey* keys, int32_t capacity);
