// Close requests, Pause/Break and the fixed frame, taken directly from the
// X connection that the windowing library opened for the current window.
#include "platform/window_events.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {

struct Match {
    Window window;
    Atom protocols, delete_window;
};

KeySym event_keysym(XEvent* e) { return XLookupKeysym(&e->xkey, 0); }

Bool is_ours(Display*, XEvent* e, XPointer raw) {
    const Match* m = reinterpret_cast<const Match*>(raw);
    if (e->type == ClientMessage)
        return e->xclient.window == m->window && e->xclient.message_type == m->protocols &&
               Atom(e->xclient.data.l[0]) == m->delete_window;
    if (e->type == Expose) return e->xexpose.window == m->window;
    if (e->type == KeyPress || e->type == KeyRelease) {
        KeySym sym = event_keysym(e);
        return sym == XK_Pause || sym == XK_Break;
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

std::atomic<const WindowEventSink*> lost_sink{nullptr};

// A broken connection: Xlib ends the process when this returns, so report
// the loss and leave this thread parked; the program ends through its
// exit sequence.
int on_connection_broken(Display*) {
    if (const WindowEventSink* sink = lost_sink.load()) sink->event(WindowEventKind::lost);
    for (;;) pause();
}

// The window's destruction, watched over a connection of our own: the
// windowing library reads its own connection dry and drops DestroyNotify.
struct Watch {
    Display* display = nullptr;
    Window window = 0;
};
Watch watch;

bool window_destroyed(Window w) {
    if (watch.window != w) {
        if (!watch.display) watch.display = XOpenDisplay(nullptr);
        if (!watch.display) return false;
        watch.window = w;
        XSelectInput(watch.display, w, StructureNotifyMask);
        XSync(watch.display, False);
    }
    XEvent e;
    return XCheckTypedWindowEvent(watch.display, w, DestroyNotify, &e);
}

}  // namespace

void platform_window_take_events(const WindowEventSink* sink) {
    if (lost_sink.exchange(sink) == nullptr) XSetIOErrorHandler(on_connection_broken);
    Display* d = glXGetCurrentDisplay();
    Window w = glXGetCurrentDrawable();
    if (!d || !w) return;
    if (window_destroyed(w)) {
        sink->event(WindowEventKind::lost);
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
        bool pause = event_keysym(&e) == XK_Pause;
        bool down = e.type == KeyPress;
        sink->event(pause ? (down ? WindowEventKind::pause_down : WindowEventKind::pause_up)
                          : (down ? WindowEventKind::break_down : WindowEventKind::break_up));
    }
}

bool platform_display_available() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    Display* d = XOpenDisplay(nullptr);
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
