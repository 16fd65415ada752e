// What the X11 backend's files share: connections that are opened only
// once the error handlers are in place, traps for requests that may fail
// harmlessly, and the one report of a failed display.
#pragma once
#include <X11/Xlib.h>

// Puts the backend's X error and I/O-error handlers in place (once; Xlib's
// handlers serve every connection of the process). Every entry point of
// the backend calls it before its first X call, so that no failure ever
// reaches Xlib's own handlers, which end the process with exit() while
// other threads still run.
void x11_install_error_handlers();

// XOpenDisplay(nullptr) with the handlers in place; null when DISPLAY is
// unset or names no server that answers.
Display* x11_open_display();

// A connection whose closing by the server tells that the display is
// gone (see platform_window_guard_faults).
void x11_watch_connection(Display* display);

// The program's window (0 before it exists): its boxes stay above it.
void x11_set_program_window(Window window);
Window x11_program_window();

// Reports a failure of the display (once for the process: later ones are
// the same failure seen again). stuck: the calling thread cannot go on
// and will never return.
void x11_display_failed(bool stuck);

// True once a failure was reported.
bool x11_display_has_failed();

// While one lives on a thread, protocol errors of requests that this
// thread sends are counted instead of reported as a failure: for requests
// that may fail without harm, such as those on a window that another
// client may destroy at any time. The destructor waits for the server's
// answer (XSync) so that late errors are counted too.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;
    // Syncs and tells whether any request failed so far.
    bool failed();

private:
    Display* display_;
    int saved_errors_;
};
