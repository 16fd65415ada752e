// What the windowing library does not report: the window manager's close
// request, the Pause and Break keys, and a fixed-size frame. The hooks
// work on the window that is current in the calling thread's GL context.
#pragma once
#include <cstdint>

enum class WindowEventKind { close_request, pause_down, pause_up, break_down, break_up, exposed };

struct WindowEventSink {
    void (*event)(WindowEventKind kind);
};

// The display failed: its connection broke, or the server refused a
// request. handler runs once for the process, on the thread that met the
// failure; stuck tells that this thread cannot go on (it sleeps for good
// once handler returns). Until a handler is given, a failure ends the
// process at once. Also puts the error handlers in place.
void platform_on_display_failure(void (*handler)(bool stuck));

// The windowing library met an error it cannot go on from: reported as a
// failure of the display; the calling thread sleeps for good.
[[noreturn]] void platform_window_library_failed();

// From now on a segmentation fault on the calling thread while the
// display's connection is broken is reported as a failure of the display
// (the thread sleeps for good): some paths of the GL library fault on a
// reply that a broken connection never gave. Every other fault stays as
// fatal as before.
void platform_window_guard_faults();

// Takes the close requests, Pause/Break key events and exposures (the
// window lost part of its picture) out of the queue of the current
// window's display and reports them to the sink; leaves every
// other event for the windowing library. A window destroyed from outside
// is reported as a failure of the display.
void platform_window_take_events(const WindowEventSink* sink);

// Whether a display can be opened at all (DISPLAY names a server that
// answers).
bool platform_display_available();

// Waits until the display has events, platform_window_wake is called, or
// timeout_ms passes.
void platform_window_wait(uint32_t timeout_ms);
// Ends the current or next platform_window_wait early (from any thread).
void platform_window_wake();

// Whether platform_window_present_part works for the current window: the
// back buffer then keeps its picture, and a part of it can be shown
// without the rest. Otherwise the caller draws every picture whole and
// swaps the buffers.
bool platform_window_can_present_part();
// Shows the rectangle (x, y from the window's top-left corner, width,
// height) of the current window's back buffer; window_height is the
// window's height.
void platform_window_present_part(int x, int y, int width, int height, int window_height);

// Names the current window's program to the desktop (its class, by which
// desktops group and name windows: name, and name with a capital) and
// gives it an icon (width × height pixels 0xAARRGGBB, rows from the top).
void platform_window_set_identity(const char* name, const uint32_t* icon, int width, int height);

// Tells the window manager that the window's size is fixed at w x h
// (fixed = true) or free again.
void platform_window_fix_size(int width, int height, bool fixed);
