// The clipboard's text, asked for over a connection of our own, so that
// the answer does not go into the windowing library's event queue.
#include "platform/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <mutex>

#include "platform/x11/x11_display.h"

namespace {

std::mutex& clipboard_lock = *new std::mutex;
Display* connection = nullptr;
Window requestor = 0;

constexpr int ANSWER_WAIT_MS = 1000;
constexpr long MOST_BYTES = 1 << 20;

bool open_requestor() {
    if (requestor) return true;
    if (!connection) connection = x11_open_display();
    if (!connection) return false;
    requestor = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 1, 1, 0, 0, 0);
    return requestor != 0;
}

// Waits for the owner's answer to our request.
bool wait_answer(Display* d, XEvent* answer) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ANSWER_WAIT_MS);
    for (;;) {
        if (XCheckTypedWindowEvent(d, requestor, SelectionNotify, answer)) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, int(left.count()));
    }
}

void latin1_to_utf8(const unsigned char* bytes, unsigned long count, std::string* out) {
    for (unsigned long i = 0; i < count; ++i) {
        unsigned char c = bytes[i];
        if (c < 0x80) {
            *out += char(c);
        } else {
            *out += char(0xC0 | c >> 6);
            *out += char(0x80 | (c & 0x3F));
        }
    }
}

// Asks the owner of selection for its text as target; true with the text.
bool convert(Atom selection, Atom target, std::string* text) {
    Display* d = connection;
    Atom property = XInternAtom(d, "FERIX_CLIPBOARD", False);
    XConvertSelection(d, selection, target, property, requestor, CurrentTime);
    XFlush(d);
    XEvent answer;
    if (!wait_answer(d, &answer) || answer.xselection.property == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A transfer in parts (INCR) is not taken: such texts are larger than
    // anyone pastes into a program.
    if (XGetWindowProperty(d, requestor, property, 0, MOST_BYTES / 4, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success || !data)
        return false;
    bool ok = format == 8 && type != XInternAtom(d, "INCR", False);
    if (ok && type == XA_STRING) latin1_to_utf8(data, count, text);
    else if (ok) text->assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return ok;
}

}  // namespace

bool platform_clipboard_text(std::string* text) {
    std::lock_guard<std::mutex> guard(clipboard_lock);
    text->clear();
    if (x11_display_has_failed() || !open_requestor()) return false;
    Atom utf8 = XInternAtom(connection, "UTF8_STRING", False);
    Atom clipboard = XInternAtom(connection, "CLIPBOARD", False);
    for (Atom selection : {clipboard, Atom(XA_PRIMARY)}) {
        if (XGetSelectionOwner(connection, selection) == None) continue;
        if (convert(selection, utf8, text) || convert(selection, XA_STRING, text)) return true;
    }
    return false;
}
