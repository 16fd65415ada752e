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
#include <cstring>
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
bool pair_made[257] = {};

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

// The attribute and colour pair of a cell.
void cell_look(uint8_t foreground, uint8_t background, bool blink, attr_t* attributes, short* pair) {
    *attributes = 0;
    *pair = 0;
    if (blink) {
        if (can_blink) *attributes |= A_BLINK;
        else background |= 8;  // a bright background, as PC screens without blink show it
    }
    if (colours16) {
        int p = foreground + (background & 15) * 16 + 1;
        if (!pair_made[p]) {
            init_pair(short(p), short(ANSI[foreground & 7] + (foreground & 8)),
                      short(ANSI[background & 7] + (background & 8)));
            pair_made[p] = true;
        }
        *pair = short(p);
        return;
    }
    if (foreground & 8) *attributes |= A_BOLD;
    if (colours8) {
        int p = (foreground & 7) + (background & 7) * 8 + 1;
        if (!pair_made[p]) {
            init_pair(short(p), ANSI[foreground & 7], ANSI[background & 7]);
            pair_made[p] = true;
        }
        *pair = short(p);
    } else if ((background & 7) != 0) {
        *attributes |= A_REVERSE;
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
    std::fill(std::begin(pair_made), std::end(pair_made), false);  // a new screen has none
    if (has_colors() && start_color() == OK) {
        colours16 = COLORS >= 16 && COLOR_PAIRS >= 257;
        colours8 = !colours16 && COLOR_PAIRS >= 65;
    }
    can_blink = (termattrs() & A_BLINK) != 0;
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
}

void platform_terminal_size(int32_t* rows, int32_t* columns) {
    std::lock_guard<std::mutex> guard(terminal_lock);
    *rows = is_open.load() ? LINES : 0;
    *columns = is_open.load() ? COLS : 0;
}

void platform_terminal_put_cells(int32_t row, int32_t column, const PlatformTerminalCell* cells, int32_t count) {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (!is_open.load() || suspended || row < 0 || column < 0 || row >= LINES || column >= COLS) return;
    count = std::min(count, COLS - column);
    if (count <= 0) return;
    // The colours of the cell before are most often those of the next.
    attr_t attributes = 0;
    short pair = 0;
    PlatformTerminalCell look{0, 255, 255, false};
    if (unicode) {
        std::vector<cchar_t> line(size_t(count) + 1);
        for (int32_t i = 0; i < count; ++i) {
            const PlatformTerminalCell& c = cells[i];
            if (c.foreground != look.foreground || c.background != look.background || c.blink != look.blink) {
                cell_look(c.foreground, c.background, c.blink, &attributes, &pair);
                look = c;
            }
            wchar_t text[2] = {wchar_t(c.character), 0};
            setcchar(&line[size_t(i)], text, attributes, pair, nullptr);
        }
        mvwadd_wchnstr(stdscr, row, column, line.data(), count);
    } else {
        std::vector<chtype> line(size_t(count) + 1, 0);
        for (int32_t i = 0; i < count; ++i) {
            const PlatformTerminalCell& c = cells[i];
            if (c.foreground != look.foreground || c.background != look.background || c.blink != look.blink) {
                cell_look(c.foreground, c.background, c.blink, &attributes, &pair);
                look = c;
            }
            line[size_t(i)] = fallback(c.character) | attributes | COLOR_PAIR(pair);
        }
        mvwaddchnstr(stdscr, row, column, line.data(), count);
    }
}

void platform_terminal_cursor(int32_t row, int32_t column, int32_t shape) {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (!is_open.load() || suspended) return;
    if (shape && row >= 0 && column >= 0 && row < LINES && column < COLS) {
        wmove(stdscr, row, column);
        curs_set(shape);
    } else {
        curs_set(0);
    }
}

void platform_terminal_refresh() {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (!is_open.load() || suspended) return;
    wrefresh(stdscr);
}

void platform_terminal_redraw_all() {
    std::lock_guard<std::mutex> guard(terminal_lock);
    if (!is_open.load() || suspended) return;
    werase(stdscr);
    clearok(curscr, TRUE);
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
