// The full-screen terminal through ncurses (its wide-character form).
// ncurses is not thread-safe: every use of it holds terminal_lock.
#include "platform/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>
#undef lines
#undef columns

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include "platform/posix/lock_within.h"

namespace {

std::mutex terminal_lock;
std::atomic<bool> is_open{false};
SCREEN* terminal_screen = nullptr;
bool suspended = false;
bool unicode = false;       // the locale writes UTF-8
bool colours16 = false;     // bright colours of their own
bool colours8 = false;
bool can_blink = false;

// What a fatal signal restores, without ncurses: the modes and the
// strings that leave the full screen, saved when it was taken.
termios saved_modes;
bool modes_saved = false;
char leave_strings[256];
size_t leave_length = 0;

char farewell[1024];
std::atomic<bool> farewell_set{false};

// The PC's colour order to the terminal's (ANSI: red before blue).
constexpr short ANSI[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                           COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void write_farewell() {
    if (!farewell_set.exchange(false)) return;
    size_t n = std::strlen(farewell);
    farewell[n] = '\n';
    ssize_t written = write(STDERR_FILENO, farewell, n + 1);
    (void)written;
}

void restore_without_curses() {
    if (modes_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
    if (leave_length) {
        ssize_t written = write(STDOUT_FILENO, leave_strings, leave_length);
        (void)written;
    }
}

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGABRT, SIGILL};

void on_fatal_signal(int signal_number) {
    if (is_open.exchange(false)) restore_without_curses();
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

void save_leave_string(const char* capability) {
    const char* s = tigetstr(const_cast<char*>(capability));
    if (!s || s == reinterpret_cast<const char*>(-1)) return;
    size_t n = std::strlen(s);
    if (leave_length + n > sizeof leave_strings) return;
    std::memcpy(leave_strings + leave_length, s, n);
    leave_length += n;
}

// ---- the frame: the bytes of a refresh, composed here and sent in one write ----
//
// ncurses would compare, and then send, every cell through its own calls;
// the runtime has already found which cells changed, so their runs go out
// as terminfo's strings and UTF-8 from one buffer. ncurses keeps what it
// does well: the terminal's description, raw mode, keys, taking the
// screen and giving it back. It never draws into its screen, so it never
// sends a cell; every frame ends in the terminal's normal attributes,
// where ncurses believes them.

// The terminal's strings, empty where it has none.
struct Strings {
    std::string cup, sgr0, bold, blink, reverse, smacs, rmacs, civis, cnorm, cvvis, rmam, smam;
    std::string foreground[16], background[16];  // by the PC's colour number
    bool xterm_cup = false;  // cup is ESC [ row+1 ; column+1 H
    bool hard_last_cell = false;  // writing the bottom right cell scrolls
};
// Never destroyed, as all the drawing state: the drawing thread may run
// until the process ends.
Strings& strings = *new Strings;

std::string capability(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (!s || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

// A cell's look on this terminal: attributes and colours (-1 none).
constexpr uint8_t LOOK_BOLD = 1, LOOK_BLINK = 2, LOOK_REVERSE = 4;
struct Look {
    uint8_t attributes;
    int8_t foreground, background;
    bool operator==(const Look&) const = default;
};
constexpr Look PLAIN{0, -1, -1};

Look look_of(uint8_t foreground, uint8_t background, bool blink) {
    Look look{0, -1, -1};
    foreground &= 15;
    background &= 15;
    if (blink) {
        if (can_blink) look.attributes |= LOOK_BLINK;
        else background |= 8;  // a bright background, as PC screens without blink show it
    }
    if (colours16) {
        look.foreground = int8_t(foreground);
        look.background = int8_t(background);
        return look;
    }
    if (foreground & 8) look.attributes |= LOOK_BOLD;
    if (colours8) {
        look.foreground = int8_t(foreground & 7);
        look.background = int8_t(background & 7);
    } else if ((background & 7) != 0) {
        look.attributes |= LOOK_REVERSE;
    }
    return look;
}

// What the terminal has after the bytes composed so far.
struct Pen {
    Look look = PLAIN;
    bool look_known = false;
    bool alternate = false;      // the line-drawing character set
    int32_t row = -1, column = -1;  // -1: unknown (after a wide character, at the margin)
} pen;

// The bytes of the frame; sent when full, and at its end.
struct FrameBytes {
    char data[1 << 16];
    size_t length = 0;
};
FrameBytes& frame = *new FrameBytes;
void write_frame();
void add(const char* bytes, size_t n) {
    if (frame.length + n > sizeof frame.data) write_frame();
    std::memcpy(frame.data + frame.length, bytes, n);
    frame.length += n;
}
void add(const std::string& bytes) { add(bytes.data(), bytes.size()); }
void add(char c) {
    if (frame.length == sizeof frame.data) write_frame();
    frame.data[frame.length++] = c;
}

// The widths of the characters from U+2000 on (arrows, box drawing,
// blocks, shapes): wcwidth for each would cost a call a cell.
constexpr uint32_t WIDTHS_FIRST = 0x2000, WIDTHS_LAST = 0x27FF;
int8_t widths[WIDTHS_LAST - WIDTHS_FIRST + 1];

int character_width(uint32_t c) {
    if (c < 0x1100) return 1;
    if (c >= WIDTHS_FIRST && c <= WIDTHS_LAST) return widths[c - WIDTHS_FIRST];
    return wcwidth(wchar_t(c));
}

int32_t cursor_sent = -1;  // the cursor's shape as last sent; -1 unknown
int32_t cursor_row = -1, cursor_column = -1, cursor_shape = 0;

// What is on the screen, to draw it all again after a program has had it.
std::vector<PlatformTerminalCell>& grid = *new std::vector<PlatformTerminalCell>;
int32_t grid_rows = 0, grid_columns = 0;

void fit_grid() {
    if (grid_rows == LINES && grid_columns == COLS) return;
    grid_rows = LINES, grid_columns = COLS;
    grid.assign(size_t(grid_rows) * size_t(grid_columns), PlatformTerminalCell{' ', 7, 0, false});
}

void append_number(int32_t n) {
    char digits[12];
    int length = 0;
    do digits[length++] = char('0' + n % 10), n /= 10;
    while (n);
    while (length) add(digits[--length]);
}

void move_to(int32_t row, int32_t column) {
    if (pen.row == row && pen.column == column) return;
    if (strings.xterm_cup) {
        add("\x1b[", 2);
        append_number(row + 1);
        add(';');
        append_number(column + 1);
        add('H');
    } else {
        const char* move = tiparm(strings.cup.c_str(), row, column);
        if (move) add(move, std::strlen(move));
    }
    pen.row = row, pen.column = column;
}

void set_alternate(bool on) {
    if (pen.alternate == on) return;
    add(on ? strings.smacs : strings.rmacs);
    pen.alternate = on;
}

void set_look(const Look& look) {
    if (pen.look_known && pen.look == look) return;
    if (!pen.look_known || pen.look.attributes != look.attributes) {
        // Attributes go only all at once; sgr0 may also leave the line-drawing set.
        set_alternate(false);
        add(strings.sgr0);
        if (look.attributes & LOOK_BOLD) add(strings.bold);
        if (look.attributes & LOOK_BLINK) add(strings.blink);
        if (look.attributes & LOOK_REVERSE) add(strings.reverse);
        pen.look = Look{look.attributes, -1, -1};
    }
    if (look.foreground >= 0 && look.foreground != pen.look.foreground) add(strings.foreground[look.foreground]);
    if (look.background >= 0 && look.background != pen.look.background) add(strings.background[look.background]);
    pen.look = look;
    pen.look_known = true;
}

void append_utf8(uint32_t c) {
    if (frame.length + 3 > sizeof frame.data) write_frame();
    char* p = frame.data + frame.length;
    if (c < 0x80) {
        p[0] = char(c);
        frame.length += 1;
    } else if (c < 0x800) {
        p[0] = char(0xC0 | (c >> 6));
        p[1] = char(0x80 | (c & 0x3F));
        frame.length += 2;
    } else {
        p[0] = char(0xE0 | (c >> 12));
        p[1] = char(0x80 | ((c >> 6) & 0x3F));
        p[2] = char(0x80 | (c & 0x3F));
        frame.length += 3;
    }
}

// Line drawing and blocks where the terminal has no Unicode.
chtype fallback(uint32_t c) {
    if (c >= 32 && c < 127) return chtype(c);
    if (c == 0xA0) return ' ';
    if (c >= 0x2500 && c <= 0x256C) {
        static const struct { uint32_t first, last; chtype acs; } RANGES[] = {
            {0x2500, 0x2501, 0}, {0x2502, 0x2503, 1}, {0x250C, 0x250F, 2}, {0x2510, 0x2513, 3},
            {0x2514, 0x2517, 4}, {0x2518, 0x251B, 5}, {0x251C, 0x2523, 6}, {0x2524, 0x252B, 7},
            {0x252C, 0x2533, 8}, {0x2534, 0x253B, 9}, {0x253C, 0x254B, 10}, {0x2550, 0x2550, 0},
            {0x2551, 0x2551, 1}, {0x2552, 0x2554, 2}, {0x2555, 0x2557, 3}, {0x2558, 0x255A, 4},
            {0x255B, 0x255D, 5}, {0x255E, 0x2560, 6}, {0x2561, 0x2563, 7}, {0x2564, 0x2566, 8},
            {0x2567, 0x2569, 9}, {0x256A, 0x256C, 10}};
        const chtype PIECES[] = {ACS_HLINE, ACS_VLINE, ACS_ULCORNER, ACS_URCORNER, ACS_LLCORNER, ACS_LRCORNER,
                                 ACS_LTEE, ACS_RTEE, ACS_TTEE, ACS_BTEE, ACS_PLUS};
        for (const auto& r : RANGES)
            if (c >= r.first && c <= r.last) return PIECES[r.acs];
    }
    if (c >= 0x2580 && c <= 0x2590) return ACS_BLOCK;
    if (c >= 0x2591 && c <= 0x2593) return ACS_CKBOARD;
    return '?';
}

// A character other than plain ASCII outside the line-drawing set; false
// when the terminal's cursor is not known to stand after it.
bool put_other_character(uint32_t c) {
    if (!unicode) {
        chtype shown = fallback(c);
        set_alternate((shown & A_ALTCHARSET) != 0);
        add(char(shown & A_CHARTEXT));
        return true;
    }
    if (c < 32 || (c >= 0x7F && c < 0xA0) || c > 0xFFFF) c = '?';
    int width = character_width(c);
    if (width < 1) c = '?', width = 1;
    append_utf8(c);
    // Where a wide character leaves the cursor is the terminal's own idea.
    return width == 1;
}

// One cell's character where the pen stands; the pen moves on.
inline void put_character(uint32_t c) {
    if (c >= 32 && c < 127 && !pen.alternate) {
        if (frame.length == sizeof frame.data) write_frame();
        frame.data[frame.length++] = char(c);
    } else if (!put_other_character(c)) {
        pen.row = -1;
        return;
    }
    // At the right margin the next character may wrap or not: move anew.
    if (++pen.column >= COLS) pen.row = -1;
}

void compose_cells(int32_t row, int32_t column, const PlatformTerminalCell* cells, int32_t count) {
    // Where the bottom right cell scrolls the screen, it goes without the
    // automatic margin, or not at all.
    bool last = strings.hard_last_cell && row == LINES - 1 && column + count == COLS;
    if (last && strings.rmam.empty()) --count, last = false;
    if (count <= 0) return;
    move_to(row, column);
    PlatformTerminalCell before{0, 255, 255, false};  // the cell before mostly has the same colours
    for (int32_t i = 0; i < count; ++i) {
        const PlatformTerminalCell& c = cells[i];
        if (c.foreground != before.foreground || c.background != before.background || c.blink != before.blink) {
            set_look(look_of(c.foreground, c.background, c.blink));
            before = c;
        }
        if (last && i == count - 1) {
            add(strings.rmam);
            put_character(c.character);
            add(strings.smam);
        } else {
            put_character(c.character);
        }
    }
}

void write_frame() {
    for (size_t done = 0; done < frame.length;) {
        ssize_t n = write(STDOUT_FILENO, frame.data + done, frame.length - done);
        if (n > 0) done += size_t(n);
        else if (n < 0 && errno == EINTR) continue;
        else break;  // the terminal is gone; the program learns it from its keys
    }
    frame.length = 0;
}

// Ends the frame (normal attributes, the cursor) and sends it.
void send_frame() {
    if (cursor_shape == 0 && cursor_sent != 0) {
        // Hidden before the cells are drawn.
        size_t n = strings.civis.size();
        if (frame.length + n <= sizeof frame.data) {
            std::memmove(frame.data + n, frame.data, frame.length);
            std::memcpy(frame.data, strings.civis.data(), n);
            frame.length += n;
        } else {
            add(strings.civis);
        }
        cursor_sent = 0;
    }
    set_alternate(false);
    if (!pen.look_known || !(pen.look == PLAIN)) {
        add(strings.sgr0);
        pen.look = PLAIN;
        pen.look_known = true;
    }
    if (cursor_shape != 0) {
        move_to(cursor_row, cursor_column);
        if (cursor_sent != cursor_shape) {
            add(cursor_shape == 2 && !strings.cvvis.empty() ? strings.cvvis : strings.cnorm);
            cursor_sent = cursor_shape;
        }
    }
    if (frame.length) write_frame();
}

// Before ncurses writes again (giving the terminal back): what a frame cut
// short left set goes back to plain, where ncurses believes it.
void end_attributes() {
    set_alternate(false);
    if (!pen.look_known || !(pen.look == PLAIN)) add(strings.sgr0);
    pen.look = PLAIN;
    pen.look_known = true;
    write_frame();
}

// After ncurses has cleared the screen: nothing of the pen is known.
void forget_pen() {
    frame.length = 0;
    pen = Pen{};
    cursor_sent = -1;
}

void read_strings() {
    strings = Strings{};
    strings.cup = capability("cup");
    strings.xterm_cup = strings.cup == "\x1b[%i%p1%d;%p2%dH";
    strings.sgr0 = capability("sgr0");
    strings.bold = capability("bold");
    strings.blink = capability("blink");
    strings.reverse = capability("rev");
    strings.smacs = capability("smacs");
    strings.rmacs = capability("rmacs");
    strings.civis = capability("civis");
    strings.cnorm = capability("cnorm");
    strings.cvvis = capability("cvvis");
    strings.rmam = capability("rmam");
    strings.smam = capability("smam");
    strings.hard_last_cell = tigetflag(const_cast<char*>("am")) > 0 && tigetflag(const_cast<char*>("xenl")) <= 0;
    // setaf counts in ANSI's order; the older setf in the PC's own.
    std::string setaf = capability("setaf"), setab = capability("setab");
    std::string setf = capability("setf"), setb = capability("setb");
    bool ansi = !setaf.empty() && !setab.empty();
    if (!ansi && (setf.empty() || setb.empty())) colours16 = colours8 = false;
    for (int i = 0; i < 16 && (colours16 || colours8); ++i) {
        int n = ansi ? ANSI[i & 7] + (i & 8) : i;
        if (colours8 && i >= 8) break;
        strings.foreground[i] = tiparm((ansi ? setaf : setf).c_str(), n);
        strings.background[i] = tiparm((ansi ? setab : setb).c_str(), n);
    }
    // Without a way back to plain, no attribute is set at all.
    if (strings.sgr0.empty()) {
        colours16 = colours8 = can_blink = false;
        strings.bold.clear();
        strings.reverse.clear();
    }
    if (strings.blink.empty()) can_blink = false;
    for (uint32_t c = WIDTHS_FIRST; c <= WIDTHS_LAST; ++c) widths[c - WIDTHS_FIRST] = int8_t(wcwidth(wchar_t(c)));
}

bool add_key(PlatformTerminalKey* keys, int32_t capacity, int32_t* n, int32_t kind, uint32_t character,
             uint8_t modifiers) {
    if (*n >= capacity) return false;
    keys[(*n)++] = PlatformTerminalKey{kind, character, modifiers};
    return true;
}

// The modifiers of an xterm-style key name's number (2 Shift, 3 Alt,
// 5 Ctrl, and their sums plus 1).
uint8_t modifiers_of_digit(char digit) {
    int m = digit - '1';
    if (m < 1 || m > 7) return 0;
    return uint8_t(((m & 1) ? TERMINAL_SHIFT : 0) | ((m & 2) ? TERMINAL_ALT : 0) | ((m & 4) ? TERMINAL_CTRL : 0));
}

struct NamedKey {
    const char* name;
    int32_t kind;
};
constexpr NamedKey NAMED_KEYS[] = {
    {"kUP", TERMINAL_KEY_UP},      {"kDN", TERMINAL_KEY_DOWN},      {"kLFT", TERMINAL_KEY_LEFT},
    {"kRIT", TERMINAL_KEY_RIGHT},  {"kHOM", TERMINAL_KEY_HOME},     {"kEND", TERMINAL_KEY_END},
    {"kPRV", TERMINAL_KEY_PAGE_UP}, {"kNXT", TERMINAL_KEY_PAGE_DOWN}, {"kIC", TERMINAL_KEY_INSERT},
    {"kDC", TERMINAL_KEY_DELETE},
};

struct CodedKey {
    int code;
    int32_t kind;
    uint32_t character;
    uint8_t modifiers;
};
const CodedKey CODED_KEYS[] = {
    {KEY_UP, TERMINAL_KEY_UP, 0, 0},           {KEY_DOWN, TERMINAL_KEY_DOWN, 0, 0},
    {KEY_LEFT, TERMINAL_KEY_LEFT, 0, 0},       {KEY_RIGHT, TERMINAL_KEY_RIGHT, 0, 0},
    {KEY_HOME, TERMINAL_KEY_HOME, 0, 0},       {KEY_END, TERMINAL_KEY_END, 0, 0},
    {KEY_PPAGE, TERMINAL_KEY_PAGE_UP, 0, 0},   {KEY_NPAGE, TERMINAL_KEY_PAGE_DOWN, 0, 0},
    {KEY_IC, TERMINAL_KEY_INSERT, 0, 0},       {KEY_DC, TERMINAL_KEY_DELETE, 0, 0},
    {KEY_SR, TERMINAL_KEY_UP, 0, TERMINAL_SHIFT}, {KEY_SF, TERMINAL_KEY_DOWN, 0, TERMINAL_SHIFT},
    {KEY_SLEFT, TERMINAL_KEY_LEFT, 0, TERMINAL_SHIFT}, {KEY_SRIGHT, TERMINAL_KEY_RIGHT, 0, TERMINAL_SHIFT},
    {KEY_SHOME, TERMINAL_KEY_HOME, 0, TERMINAL_SHIFT}, {KEY_SEND, TERMINAL_KEY_END, 0, TERMINAL_SHIFT},
    {KEY_SPREVIOUS, TERMINAL_KEY_PAGE_UP, 0, TERMINAL_SHIFT},
    {KEY_SNEXT, TERMINAL_KEY_PAGE_DOWN, 0, TERMINAL_SHIFT},
    {KEY_SIC, TERMINAL_KEY_INSERT, 0, TERMINAL_SHIFT}, {KEY_SDC, TERMINAL_KEY_DELETE, 0, TERMINAL_SHIFT},
    {KEY_BACKSPACE, TERMINAL_KEY_CHARACTER, 8, 0}, {KEY_ENTER, TERMINAL_KEY_CHARACTER, 13, 0},
    {KEY_BTAB, TERMINAL_KEY_CHARACTER, 9, TERMINAL_SHIFT}, {KEY_RESIZE, TERMINAL_KEY_RESIZE, 0, 0},
};

// A key the terminal reports by code: false when it means nothing here.
bool coded_key(int code, PlatformTerminalKey* key) {
    if (code >= KEY_F(1) && code <= KEY_F(60)) {
        // xterm's numbering: 12 plain, then Shift, Ctrl, Ctrl+Shift, Alt.
        static const uint8_t GROUPS[] = {0, TERMINAL_SHIFT, TERMINAL_CTRL, TERMINAL_CTRL | TERMINAL_SHIFT,
                                         TERMINAL_ALT};
        int n = code - KEY_F(1);
        *key = PlatformTerminalKey{TERMINAL_KEY_FUNCTION, uint32_t(n % 12 + 1), GROUPS[n / 12]};
        return true;
    }
    for (const CodedKey& k : CODED_KEYS)
        if (k.code == code) {
            *key = PlatformTerminalKey{k.kind, k.character, k.modifiers};
            return true;
        }
    // Keys with modifiers by their terminfo names: kUP5 is Ctrl+Up.
    const char* name = keyname(code);
    if (!name) return false;
    size_t length = std::strlen(name);
    for (const NamedKey& k : NAMED_KEYS) {
        size_t n = std::strlen(k.name);
        if (length == n + 1 && std::strncmp(name, k.name, n) == 0) {
            uint8_t modifiers = modifiers_of_digit(name[n]);
            if (!modifiers) return false;
            *key = PlatformTerminalKey{k.kind, 0, modifiers};
            return true;
        }
    }
    return false;
}

}  // namespace

bool platform_terminal_open() {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (is_open.load()) return true;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    std::setlocale(LC_CTYPE, "");
    unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    modes_saved = tcgetattr(STDIN_FILENO, &saved_modes) == 0;
    terminal_screen = newterm(nullptr, stdout, stdin);
    if (!terminal_screen) {
        std::setlocale(LC_CTYPE, "C");
        return false;
    }
    set_term(terminal_screen);
    if (capability("cup").empty()) {
        // A terminal that cannot put its cursor anywhere cannot show a page.
        endwin();
        delscreen(terminal_screen);
        terminal_screen = nullptr;
        std::setlocale(LC_CTYPE, "C");
        return false;
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(25);
    // No look for typed keys in the middle of a refresh: it costs a write
    // a row, and the keys are read between refreshes anyway.
    typeahead(-1);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    curs_set(0);
    colours16 = colours8 = false;
    if (has_colors() && start_color() == OK) {
        colours16 = COLORS >= 16;
        colours8 = !colours16 && COLORS >= 8;
    }
    can_blink = (termattrs() & A_BLINK) != 0;
    read_strings();
    // ncurses clears the screen once; from here on the frames draw it.
    clearok(curscr, TRUE);
    wrefresh(stdscr);
    forget_pen();
    grid_rows = grid_columns = 0;
    cursor_shape = 0;
    leave_length = 0;
    save_leave_string("sgr0");
    save_leave_string("cnorm");
    save_leave_string("rmcup");
    is_open = true;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    for (int s : FATAL_SIGNALS) sigaction(s, &action, nullptr);
    return true;
}

void platform_terminal_restore() {
    if (is_open.exchange(false)) {
        // The drawing thread may be in the middle of its work; when it
        // does not let go soon, restore without ncurses.
        if (lock_within(terminal_lock, 300)) {
            if (!isendwin()) {
                end_attributes();
                curs_set(1);
                endwin();
            }
            terminal_lock.unlock();
        } else {
            restore_without_curses();
        }
    }
    write_farewell();
}

void platform_terminal_farewell(const char* line) {
    std::snprintf(farewell, sizeof farewell - 1, "%s", line);
    farewell_set = true;
    if (!is_open.load()) write_farewell();
}

void platform_terminal_suspend() {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (!is_open.load() || suspended) return;
    end_attributes();
    def_prog_mode();
    endwin();
    suspended = true;
}

void platform_terminal_resume() {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (!is_open.load() || !suspended) return;
    reset_prog_mode();
    suspended = false;
    clearok(curscr, TRUE);
    wrefresh(stdscr);
    forget_pen();
    fit_grid();
    for (int32_t r = 0; r < grid_rows; ++r)
        compose_cells(r, 0, &grid[size_t(r) * size_t(grid_columns)], grid_columns);
    send_frame();
}

void platform_terminal_size(int32_t* rows, int32_t* columns) {
    std::lock_guard<std::mutex> guard(terminal_lock);
    *rows = is_open.load() ? LINES : 0;
    *columns = is_open.load() ? COLS : 0;
}

void platform_terminal_put_cells(int32_t row, int32_t column, const PlatformTerminalCell* cells, int32_t count) {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (!is_open.load() || row < 0 || column < 0 || row >= LINES || column >= COLS) return;
    count = std::min(count, COLS - column);
    if (count <= 0) return;
    fit_grid();
    std::copy(cells, cells + count, grid.begin() + std::ptrdiff_t(size_t(row) * size_t(grid_columns) + size_t(column)));
    // While a command has the terminal, the cells wait in the grid, which
    // the resume sends whole: the caller counts them as shown either way.
    if (!suspended) compose_cells(row, column, cells, count);
}

void platform_terminal_cursor(int32_t row, int32_t column, int32_t shape) {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (!is_open.load()) return;
    bool inside = row >= 0 && column >= 0 && row < LINES && column < COLS;
    cursor_shape = inside ? std::clamp(shape, 0, 2) : 0;
    cursor_row = row, cursor_column = column;
}

void platform_terminal_refresh() {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (!is_open.load() || suspended) return;
    send_frame();
}

void platform_terminal_redraw_all() {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (!is_open.load() || suspended) return;
    // ncurses clears the screen at its new size; the caller sends every cell again.
    werase(stdscr);
    clearok(curscr, TRUE);
    wrefresh(stdscr);
    forget_pen();
    fit_grid();
}

int32_t platform_terminal_read_keys(PlatformTerminalKey* keys, int32_t capacity) {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (!is_open.load() || suspended) return 0;
    int32_t n = 0;
    while (n < capacity) {
        wint_t c;
        int result = wget_wch(stdscr, &c);
        if (result == ERR) break;
        PlatformTerminalKey key{TERMINAL_KEY_CHARACTER, 0, 0};
        if (result == KEY_CODE_YES) {
            if (coded_key(int(c), &key)) add_key(keys, capacity, &n, key.kind, key.character, key.modifiers);
            continue;
        }
        if (c == 27) {
            // Esc and at once a character: the terminal's form of Alt+key.
            wint_t next;
            int more = wget_wch(stdscr, &next);
            if (more == OK && next != 27) {
                add_key(keys, capacity, &n, TERMINAL_KEY_CHARACTER, next == 127 ? 8 : uint32_t(next), TERMINAL_ALT);
                continue;
            }
            add_key(keys, capacity, &n, TERMINAL_KEY_CHARACTER, 27, 0);
            if (more == OK) add_key(keys, capacity, &n, TERMINAL_KEY_CHARACTER, 27, 0);
            else if (more == KEY_CODE_YES && coded_key(int(next), &key))
                add_key(keys, capacity, &n, key.kind, key.character, key.modifiers);
            continue;
        }
        // The Backspace key of most terminals sends DEL.
        add_key(keys, capacity, &n, TERMINAL_KEY_CHARACTER, c == 127 ? 8 : uint32_t(c), 0);
    }
    return n;
}
