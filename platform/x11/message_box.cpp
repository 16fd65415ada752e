// Message boxes: a modal window of our own on the X display, or the
// terminal when there is no display.
#include "platform/message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/x11/x11_display.h"

// A hook, once set, answers every box in place of both the window and the terminal; terminal_only
// keeps the display out and takes the answer from the controlling terminal.
static std::atomic<MessageBoxHook> box_hook{nullptr};
static std::atomic<bool> terminal_only{false};

void platform_set_message_box_hook(MessageBoxHook hook) { box_hook.store(hook); }
void platform_message_box_use_terminal() { terminal_only.store(true); }

namespace {

// Splits at each '\n' and always keeps the last piece, so "a\nb\n" gives "a", "b", "" and empty
// text gives one empty line.
std::vector<std::string> split_lines(const char* text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += *p;
        }
    }
    lines.push_back(line);
    return lines;
}

MessageBoxAnswer terminal_box(const char* text, const char* caption, MessageBoxButtons buttons) {
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    bool yes_no = buttons == MessageBoxButtons::yes_no;
    std::fprintf(stderr, yes_no ? "[Y/N] " : "[OK] ");
    std::fflush(stderr);
    char answer[64];
    FILE* from = stdin;
    // With terminal_only the answer is read from /dev/tty, so it comes from whoever is at the
    // terminal even when standard input is redirected; if /dev/tty cannot be opened, from stays
    // null and the box counts as unanswered.
    if (terminal_only.load()) from = std::fopen("/dev/tty", "r");
    bool answered = from && std::fgets(answer, sizeof answer, from);
    if (from && from != stdin) std::fclose(from);
    // End of input, or no terminal to read from, gives the cautious answer: No for a yes/no box,
    // OK otherwise.
    if (!answered) {
        std::fputc('\n', stderr);
        return yes_no ? MessageBoxAnswer::no : MessageBoxAnswer::ok;
    }
    if (!yes_no) return MessageBoxAnswer::ok;
    // Only the first character counts: "yes" or "Y" is Yes, while an empty line or anything else
    // is No.
    return (answer[0] == 'y' || answer[0] == 'Y') ? MessageBoxAnswer::yes : MessageBoxAnswer::no;
}

struct Button {
    const char* label;
    MessageBoxAnswer answer;
    int x, y, w, h;
};

// Pixel sizes for the window's layout: the margin around text and buttons, each button's size, and
// the gap between buttons.
constexpr int kMargin = 16, kButtonW = 80, kButtonH = 26, kGap = 12;

// Sets the caption both as the classic name and as UTF-8 _NET_WM_NAME, marks the window as a
// dialog, and asks to be modal and kept above other windows.
void set_caption(Display* d, Window w, const char* caption) {
    XStoreName(d, w, caption);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
    XChangeProperty(d, w, net_name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption), int(std::strlen(caption)));
    Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(d, w, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
    Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    Atom modal[2] = {XInternAtom(d, "_NET_WM_STATE_MODAL", False),
                     XInternAtom(d, "_NET_WM_STATE_ABOVE", False)};
    XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(modal), 2);
}

// Repaints the whole window each time: a white background, the lines one font height apart from
// the top margin, and each button as an outline with its label centred; the label's baseline sits
// at b.y + (h + ascent - descent) / 2.
void draw(Display* d, Window w, GC gc, XFontStruct* font, const std::vector<std::string>& lines,
          const std::vector<Button>& buttons, int width, int height) {
    unsigned long black = BlackPixel(d, DefaultScreen(d));
    unsigned long white = WhitePixel(d, DefaultScreen(d));
    XSetForeground(d, gc, white);
    XFillRectangle(d, w, gc, 0, 0, unsigned(width), unsigned(height));
    XSetForeground(d, gc, black);
    int line_h = font->ascent + font->descent;
    int y = kMargin + font->ascent;
    for (const auto& line : lines) {
        XDrawString(d, w, gc, kMargin, y, line.c_str(), int(line.size()));
        y += line_h;
    }
    for (const auto& b : buttons) {
        XDrawRectangle(d, w, gc, b.x, b.y, unsigned(b.w), unsigned(b.h));
        int tw = XTextWidth(font, b.label, int(std::strlen(b.label)));
        XDrawString(d, w, gc, b.x + (b.w - tw) / 2, b.y + (b.h + font->ascent - font->descent) / 2,
                    b.label, int(std::strlen(b.label)));
    }
    XFlush(d);
}

// Sets *done only for keys that settle the box: Enter or space picks Yes or OK, Escape picks No or
// OK, and Y or N count only in a yes/no box; for any other key the returned value is not used.
MessageBoxAnswer key_answer(KeySym sym, MessageBoxButtons buttons, bool* done) {
    bool yes_no = buttons == MessageBoxButtons::yes_no;
    *done = true;
    switch (sym) {
        case XK_y: case XK_Y:
            if (yes_no) return MessageBoxAnswer::yes;
            break;
        case XK_n: case XK_N:
            if (yes_no) return MessageBoxAnswer::no;
            break;
        case XK_Return: case XK_KP_Enter: case XK_space:
            return yes_no ? MessageBoxAnswer::yes : MessageBoxAnswer::ok;
        case XK_Escape:
            return yes_no ? MessageBoxAnswer::no : MessageBoxAnswer::ok;
        default:
            break;
    }
    *done = false;
    return MessageBoxAnswer::ok;
}

MessageBoxAnswer x11_box(Display* d, const char* text, const char* caption, MessageBoxButtons buttons) {
    int screen = DefaultScreen(d);
    XFontStruct* font = XLoadQueryFont(d, "fixed");
    // Falls back to the default GC's font when "fixed" is not available.
    if (!font) font = XQueryFont(d, XGContextFromGC(DefaultGC(d, screen)));
    std::vector<std::string> lines = split_lines(text);

    int text_w = 0;
    for (const auto& line : lines)
        text_w = std::max(text_w, XTextWidth(font, line.c_str(), int(line.size())));
    std::vector<Button> row;
    if (buttons == MessageBoxButtons::yes_no)
        row = {{"Yes", MessageBoxAnswer::yes, 0, 0, kButtonW, kButtonH},
               {"No", MessageBoxAnswer::no, 0, 0, kButtonW, kButtonH}};
    else
        row = {{"OK", MessageBoxAnswer::ok, 0, 0, kButtonW, kButtonH}};
    // For Yes and No, row_w is 2*80 + 12 = 172; with text 100 pixels wide, width is max(172 + 32,
    // 240) = 240 and the first button starts at (240 - 172) / 2 = 34.
    int row_w = int(row.size()) * kButtonW + (int(row.size()) - 1) * kGap;
    int width = std::max(std::max(text_w, row_w) + 2 * kMargin, 240);
    int text_h = int(lines.size()) * (font->ascent + font->descent);
    // Three margins: above the text, between the text and the buttons, and below the buttons.
    int height = kMargin + text_h + kMargin + kButtonH + kMargin;
    int bx = (width - row_w) / 2;
    for (auto& b : row) {
        b.x = bx;
        b.y = height - kMargin - kButtonH;
        bx += kButtonW + kGap;
    }

    Window root = RootWindow(d, screen);
    int sx = (DisplayWidth(d, screen) - width) / 2, sy = (DisplayHeight(d, screen) - height) / 2;
    Window w = XCreateSimpleWindow(d, root, sx, sy, unsigned(width), unsigned(height), 1,
                                   BlackPixel(d, screen), WhitePixel(d, screen));
    set_caption(d, w, caption);
    // Equal minimum and maximum sizes ask the window manager to keep the box at exactly this size.
    XSizeHints hints{};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = sx;
    hints.y = sy;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(d, w, &hints);
    Atom wm_delete = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // With WM_DELETE_WINDOW registered, a close from the window manager comes as a ClientMessage
    // rather than destroying the window.
    XSetWMProtocols(d, w, &wm_delete, 1);
    XSelectInput(d, w, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
    // The program's window mapped or restacked later (it may come up only
    // after the box) must not hide the box: the box follows it.
    XSelectInput(d, root, SubstructureNotifyMask);
    GC gc = XCreateGC(d, w, 0, nullptr);
    XSetFont(d, gc, font->fid);
    XMapRaised(d, w);
    Window owner = 0;

    // The answer when the box is closed without a choice: No for a yes/no box, OK otherwise.
    MessageBoxAnswer answer = buttons == MessageBoxButtons::yes_no ? MessageBoxAnswer::no
                                                                   : MessageBoxAnswer::ok;
    for (bool done = false; !done;) {
        // Checked on every pass, so a program window that appears or is replaced after the box
        // opens still becomes the box's owner; the trap catches errors if that window is already
        // gone.
        if (Window program = x11_program_window(); program && program != owner) {
            owner = program;
            // Transient for the program's window: a window manager keeps it
            // above that window and with it.
            X11ErrorTrap trap(d);
            XSetTransientForHint(d, w, owner);
            XRaiseWindow(d, w);
        }
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            // Wakes at least every 100 ms even without events.
            poll(&p, 1, 100);  // and look for the program's window again
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        // Events on the root window, and events other than Expose on other windows, are not the
        // box's own; they matter only when the program's window is mapped or reconfigured, and
        // then the box is raised above it.
        if (e.xany.window == root || (e.type != Expose && e.xany.window != w)) {
            Window moved = e.type == MapNotify ? e.xmap.window : e.type == ConfigureNotify ? e.xconfigure.window : 0;
            if (moved && moved == x11_program_window()) XRaiseWindow(d, w);
            continue;
        }
        switch (e.type) {
            case MapNotify: {
                // Refused when the window is not viewable (yet, or any more).
                X11ErrorTrap trap(d);
                // The trap catches the error the server gives when focus is refused.
                XSetInputFocus(d, w, RevertToParent, CurrentTime);
                break;
            }
            case Expose:
                // Since draw repaints everything, only the last Expose of a series (count 0)
                // triggers it.
                if (e.xexpose.count == 0) draw(d, w, gc, font, lines, row, width, height);
                break;
            case KeyPress: {
                // Takes the key's keysym from column 0, without the modifier state applied.
                KeySym sym = XLookupKeysym(&e.xkey, 0);
                MessageBoxAnswer a = key_answer(sym, buttons, &done);
                if (done) answer = a;
                break;
            }
            case ButtonPress:
                // A click inside a button's rectangle picks that button's answer; clicks elsewhere
                // are ignored.
                for (const auto& b : row)
                    if (e.xbutton.x >= b.x && e.xbutton.x < b.x + b.w && e.xbutton.y >= b.y &&
                        e.xbutton.y < b.y + b.h) {
                        answer = b.answer;
                        done = true;
                    }
                break;
            case ClientMessage:
                // Leaves with the default answer set before the loop.
                if (Atom(e.xclient.data.l[0]) == wm_delete) done = true;
                break;
            default:
                break;
        }
    }
    XFreeGC(d, gc);
    XDestroyWindow(d, w);
    XFreeFont(d, font);
    // Waits until the server has handled the destroy and frees before returning.
    XSync(d, False);
    return answer;
}

}  // namespace

MessageBoxAnswer platform_message_box(const char* text, const char* caption, MessageBoxButtons buttons) {
    // An installed hook takes precedence; otherwise a display that cannot be opened, or
    // terminal_only, sends the box to the terminal.
    if (MessageBoxHook hook = box_hook.load()) return hook(text, caption, buttons);
    Display* d = terminal_only.load() ? nullptr : x11_open_display();
    if (!d) return terminal_box(text, caption, buttons);
    MessageBoxAnswer answer = x11_box(d, text, caption, buttons);
    // Each box uses a connection of its own, opened for this call and closed here.
    XCloseDisplay(d);
    return answer;
}
