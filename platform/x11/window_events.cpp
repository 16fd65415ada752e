// Close requests, Pause/Break and the fixed frame, taken directly from the
// X connection that the windowing library opened for the current window.
#include "platform/window_events.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/x11/x11_display.h"

namespace {

struct Match {
    Window window;
    Atom protocols, delete_window;
};

// The key as the modifiers make it: the Pause key gives Break with Ctrl
// held.
KeySym event_keysym(XEvent* e) {
    KeySym sym = NoSymbol;
    unsigned int consumed = 0;
    if (XkbLookupKeySym(e->xkey.display, KeyCode(e->xkey.keycode), e->xkey.state, &consumed, &sym) && sym != NoSymbol)
        return sym;
    return XLookupKeysym(&e->xkey, 0);
}

bool is_pause_key(KeySym sym) { return sym == XK_Pause || sym == XK_Break; }

Bool is_ours(Display*, XEvent* e, XPointer raw) {
    const Match* m = reinterpret_cast<const Match*>(raw);
    if (e->type == ClientMessage)
        return e->xclient.window == m->window && e->xclient.message_type == m->protocols &&
               Atom(e->xclient.data.l[0]) == m->delete_window;
    if (e->type == Expose) return e->xexpose.window == m->window;
    if (e->type == KeyPress || e->type == KeyRelease) {
        return is_pause_key(event_keysym(e)) || is_pause_key(XLookupKeysym(&e->xkey, 0));
    }
    return False;
}

// X reports a held key as release/press pairs with the same time stamp;
// such a release is not a real one.
bool is_repeat_release(Display* d, XEvent* release) {
    if (!XEventsQueued(d, QueuedAfterReading)) return false;
    XEvent next;
    XPeekEvent(d, &next);
    return next.type == KeyPress && next.xkey.time == release->xkey.time &&
           next.xkey.keycode == release->xkey.keycode;
}

// Whether the key held down now went down as Break (Ctrl released before
// the key still makes its release a Break release).
bool pause_key_down_as_break = false;

// The window's destruction, watched over a connection of our own: the
// windowing library reads its own connection dry and drops DestroyNotify.
struct Watch {
    Display* display = nullptr;
    Window window = 0;
};
Watch watch;

bool window_destroyed(Window w) {
    if (watch.window != w) {
        if (!watch.display) watch.display = x11_open_display();
        if (!watch.display) return false;
        watch.window = w;
        // The window may be gone already: then it is lost now.
        X11ErrorTrap trap(watch.display);
        XSelectInput(watch.display, w, StructureNotifyMask);
        if (trap.failed()) return true;
    }
    XEvent e;
    return XCheckTypedWindowEvent(watch.display, w, DestroyNotify, &e);
}

}  // namespace

void platform_window_take_events(const WindowEventSink* sink) {
    Display* d = glXGetCurrentDisplay();
    Window w = glXGetCurrentDrawable();
    if (!d || !w || x11_display_has_failed()) return;
    x11_watch_connection(d);
    if (window_destroyed(w)) {
        x11_display_failed(false);
        return;
    }
    Match m{w, XInternAtom(d, "WM_PROTOCOLS", False), XInternAtom(d, "WM_DELETE_WINDOW", False)};
    XEvent e;
    while (XCheckIfEvent(d, &e, is_ours, reinterpret_cast<XPointer>(&m))) {
        if (e.type == ClientMessage) {
            sink->event(WindowEventKind::close_request);
            continue;
        }
        if (e.type == Expose) {
            if (e.xexpose.count == 0) sink->event(WindowEventKind::exposed);
            continue;
        }
        if (e.type == KeyRelease && is_repeat_release(d, &e)) continue;
        bool down = e.type == KeyPress;
        if (down) pause_key_down_as_break = event_keysym(&e) == XK_Break;
        bool as_break = pause_key_down_as_break;
        sink->event(as_break ? (down ? WindowEventKind::break_down : WindowEventKind::break_up)
                             : (down ? WindowEventKind::pause_down : WindowEventKind::pause_up));
    }
}

bool platform_display_available() {
    Display* d = x11_open_display();
    if (!d) return false;
    XCloseDisplay(d);
    return true;
}

void platform_window_wait(uint32_t timeout_ms) {
    Display* d = glXGetCurrentDisplay();
    if (!d) return;
    if (XPending(d)) return;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, int(timeout_ms));
}

void platform_window_fix_size(int width, int height, bool fixed) {
    Display* d = glXGetCurrentDisplay();
    Window w = glXGetCurrentDrawable();
    if (!d || !w) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    // The position the window was created at stays the program's choice.
    if (fixed) {
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
    } else {
        hints->flags = PPosition | PMinSize;
        hints->min_width = hints->min_height = 1;
    }
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
    XFlush(d);
}
