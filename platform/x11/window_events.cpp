// Close requests, Pause/Break and the fixed frame, taken directly from the
// X connection that the windowing library opened for the current window.
#include "platform/window_events.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <X11/Xatom.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
    x11_set_program_window(w);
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

// The first connection stays open for the program's life and is watched
// by the fault guard: while the windowing library still opens its own
// connection (not yet known to the guard), a fault because the server
// died is told from any other fault by this one being closed.
static Display* first_connection = nullptr;

bool platform_display_available() {
    if (!first_connection) first_connection = x11_open_display();
    if (!first_connection) return false;
    x11_watch_connection(first_connection);
    return true;
}

namespace {

// The wake: a pipe whose reading end the wait watches beside the display.
std::atomic<int> wake_read_fd{-1}, wake_write_fd{-1};

void make_wake_pipe() {
    if (wake_read_fd.load() >= 0) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wake_read_fd = fds[0];
    wake_write_fd = fds[1];
}

void drain_wake_pipe(int fd) {
    char bytes[64];
    while (read(fd, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

void platform_window_wait(uint32_t timeout_ms) {
    Display* d = glXGetCurrentDisplay();
    if (!d || x11_display_has_failed()) return;
    make_wake_pipe();
    if (XPending(d)) return;
    pollfd p[2] = {{ConnectionNumber(d), POLLIN, 0}, {wake_read_fd.load(), POLLIN, 0}};
    int count = p[1].fd >= 0 ? 2 : 1;
    poll(p, nfds_t(count), int(timeout_ms));
    if (count == 2 && (p[1].revents & POLLIN)) drain_wake_pipe(p[1].fd);
}

void platform_window_wake() {
    int fd = wake_write_fd.load();
    if (fd < 0) return;
    char byte = 1;
    // A full pipe wakes the wait as well.
    [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
}

namespace {

using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);

// Looked up once per display: the extension names no function that a
// later context could lack.
CopySubBuffer copy_sub_buffer(Display* d) {
    static Display* looked_up_for = nullptr;
    static CopySubBuffer function = nullptr;
    if (d != looked_up_for) {
        looked_up_for = d;
        const char* names = glXQueryExtensionsString(d, DefaultScreen(d));
        bool offered = names && std::strstr(names, "GLX_MESA_copy_sub_buffer");
        function = offered ? reinterpret_cast<CopySubBuffer>(
                                 glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")))
                           : nullptr;
    }
    return function;
}

}  // namespace

bool platform_window_can_present_part() {
    Display* d = glXGetCurrentDisplay();
    return d && !x11_display_has_failed() && copy_sub_buffer(d);
}

void platform_window_present_part(int x, int y, int width, int height, int window_height) {
    Display* d = glXGetCurrentDisplay();
    GLXDrawable w = glXGetCurrentDrawable();
    if (!d || !w || x11_display_has_failed() || width <= 0 || height <= 0) return;
    if (CopySubBuffer copy = copy_sub_buffer(d)) copy(d, w, x, window_height - y - height, width, height);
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

void platform_window_set_identity(const char* name, const uint32_t* icon, int width, int height) {
    Display* d = glXGetCurrentDisplay();
    Window w = glXGetCurrentDrawable();
    if (!d || !w || x11_display_has_failed()) return;
    std::string instance = name, class_name = name;
    if (!class_name.empty()) class_name[0] = char(std::toupper(static_cast<unsigned char>(class_name[0])));
    XClassHint hint{instance.data(), class_name.data()};
    XSetClassHint(d, w, &hint);
    // _NET_WM_ICON: width, height, then the pixels, each a long.
    std::vector<long> data;
    data.reserve(size_t(2 + width * height));
    data.push_back(width);
    data.push_back(height);
    for (int i = 0; i < width * height; ++i) data.push_back(long(icon[i]));
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    XFlush(d);
}
