// The real keyboard's state, read from the X server.
#include "platform/keyboard_state.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <mutex>

#include "platform/x11/x11_display.h"

// One connection, opened at first use and kept: the lock keys are polled
// about thirty times a second. A busy server may refuse a connection; the
// open is then tried again every thirtieth poll (about once a second)
// rather than never, which left the lock keys unseen for the whole run.
static std::mutex connection_lock;
static Display* connection = nullptr;
static int polls_until_open = 0;

static bool key_held(Display* d, const char keys[32], KeySym sym) {
    KeyCode code = XKeysymToKeycode(d, sym);
    return code != 0 && (keys[code / 8] & (1 << (code % 8)));
}

// The lock indicators, kept up to date by the display's notices of their
// changes: asked for once, then read from the events that came meanwhile.
static bool indicators_known = false;
static unsigned int indicators = 0;
static int xkb_event_base = -1;

static Display* open_connection() {
    if (!connection && polls_until_open-- <= 0) {
        polls_until_open = 30;
        connection = x11_open_display();
        if (connection) x11_watch_connection(connection);
    }
    return x11_display_has_failed() ? nullptr : connection;
}

static void fill_locks(PlatformKeyboardState* state) {
    // Indicator order of the standard keymap: Caps, Num, Scroll.
    state->caps_lock = indicators & 1;
    state->num_lock = indicators & 2;
    state->scroll_lock = indicators & 4;
}

static void update_indicators(Display* d) {
    if (!indicators_known) {
        int opcode, error_base, major = XkbMajorVersion, minor = XkbMinorVersion;
        if (!XkbQueryExtension(d, &opcode, &xkb_event_base, &error_base, &major, &minor)) xkb_event_base = -1;
        if (xkb_event_base >= 0)
            XkbSelectEventDetails(d, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                                  XkbAllIndicatorsMask);
        indicators_known = XkbGetIndicatorState(d, XkbUseCoreKbd, &indicators) == Success;
        return;
    }
    if (xkb_event_base < 0) {
        XkbGetIndicatorState(d, XkbUseCoreKbd, &indicators);
        return;
    }
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != xkb_event_base) continue;
        const auto* notice = reinterpret_cast<const XkbIndicatorNotifyEvent*>(&e);
        if (notice->xkb_type == XkbIndicatorStateNotify) indicators = notice->state;
    }
}

void platform_keyboard_locks(PlatformKeyboardState* state) {
    *state = {};
    std::lock_guard<std::mutex> guard(connection_lock);
    Display* d = open_connection();
    if (!d) return;
    update_indicators(d);
    fill_locks(state);
}

void platform_keyboard_state(PlatformKeyboardState* state) {
    *state = {};
    std::lock_guard<std::mutex> guard(connection_lock);
    Display* d = open_connection();
    if (!d) return;
    indicators_known = false;
    update_indicators(d);
    fill_locks(state);
    char keys[32];
    XQueryKeymap(d, keys);
    state->left_shift = key_held(d, keys, XK_Shift_L);
    state->right_shift = key_held(d, keys, XK_Shift_R);
    state->left_ctrl = key_held(d, keys, XK_Control_L);
    state->right_ctrl = key_held(d, keys, XK_Control_R);
    state->left_alt = key_held(d, keys, XK_Alt_L);
    state->right_alt = key_held(d, keys, XK_Alt_R) || key_held(d, keys, XK_ISO_Level3_Shift);
    state->scroll_lock_held = key_held(d, keys, XK_Scroll_Lock);
}
