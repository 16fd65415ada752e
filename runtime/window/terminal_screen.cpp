// The full-screen terminal form of console programs. The display page is
// turned into character cells and drawn in the terminal the way the
// window draws it: a text page by its cells, a graphics page by the text
// printed on it (each cell read back as the glyph it shows); only cells
// that changed are sent. Keys go through key_down and key_up as the
// window's do.
#include "runtime/window/terminal_screen.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/sleep.h"
#include "platform/terminal.h"
#include "runtime/core/program.h"
#include "runtime/core/state.h"
#include "runtime/screen/code_page.h"
#include "runtime/screen/font.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"
#include "runtime/window/input.h"
#include "runtime/window/keyboard.h"

namespace {

struct Cell {
    uint32_t character = ' ';
    uint8_t foreground = 7, background = 0;
    bool blink = false;
    bool operator==(const Cell&) const = default;
};

// The sixteen colours of the PC's text screen, which the terminal has.
constexpr uint32_t PC_COLOURS[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

uint8_t nearest_pc_colour(uint32_t rgb) {
    int r = int(rgb >> 16 & 255), g = int(rgb >> 8 & 255), b = int(rgb & 255);
    uint8_t best = 0;
    int best_distance = 1 << 30;
    for (uint8_t i = 0; i < 16; ++i) {
        int dr = r - int(PC_COLOURS[i] >> 16 & 255), dg = g - int(PC_COLOURS[i] >> 8 & 255),
            db = b - int(PC_COLOURS[i] & 255);
        int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) best = i, best_distance = distance;
    }
    return best;
}

// ---- graphics pages read back as text ----

// A cell's ink pattern, one byte per pixel row (bit 7 leftmost), up to 16 rows.
struct Pattern {
    uint64_t rows[2] = {0, 0};
    bool operator==(const Pattern&) const = default;
};
struct PatternHash {
    size_t operator()(const Pattern& p) const { return std::hash<uint64_t>()(p.rows[0] * 31 + p.rows[1]); }
};
using GlyphTable = std::unordered_map<Pattern, uint8_t, PatternHash>;

void set_pattern_row(Pattern* p, int32_t row, uint8_t bits) {
    p->rows[row / 8] |= uint64_t(bits) << (8 * (row % 8));
}

// The codes that read back first where glyphs look alike: letters and
// signs before the pictures, the blank as a space.
const GlyphTable& glyph_table(int32_t font) {
    static std::array<GlyphTable, 3>& tables = *new std::array<GlyphTable, 3>;
    static std::array<bool, 3> made{};
    int32_t which = font == 8 ? 0 : font == 14 ? 1 : 2;
    if (!made[size_t(which)]) {
        int32_t height = which == 0 ? 8 : which == 1 ? 14 : 16;
        std::vector<int32_t> order;
        for (int32_t c = 32; c < 127; ++c) order.push_back(c);
        for (int32_t c = 128; c < 255; ++c) order.push_back(c);
        for (int32_t c = 1; c < 32; ++c) order.push_back(c);
        order.insert(order.end(), {127, 0, 255});
        for (int32_t code : order) {
            const uint8_t* glyph = glyph_of(which == 0 ? 8 : which == 1 ? 14 : 16, uint32_t(code));
            Pattern p;
            for (int32_t r = 0; r < height; ++r) {
                uint8_t bits = 0;
                for (int32_t x = 0; x < 8; ++x)
                    if (glyph[r * 8 + x]) bits |= uint8_t(0x80 >> x);
                set_pattern_row(&p, r, bits);
            }
            tables[size_t(which)].emplace(p, uint8_t(code));
        }
        made[size_t(which)] = true;
    }
    return tables[size_t(which)];
}

struct FontShape {
    int32_t table_font, width, height;
    bool doubled;
};

FontShape font_shape(int32_t font) {
    switch (font) {
        case 8: return {8, 8, 8, false};
        case 9: return {8, 16, 8, true};
        case 14: return {14, 8, 14, false};
        case 15: return {14, 16, 14, true};
        case 17: return {16, 16, 16, true};
        default: return {16, 8, 16, false};
    }
}

// ---- the page as cells ----

[[gnu::noipa]] bool terminal_page_differs(const uint8_t* copy, const uint8_t* page, size_t bytes) {
    return std::memcmp(copy, page, bytes) != 0;
}
[[gnu::noipa]] void read_terminal_page(uint8_t* copy, const uint8_t* page, size_t bytes) {
    std::memcpy(copy, page, bytes);
}

struct CursorView {
    int32_t row = 0, column = 0, shape = 0;  // where it shows (0-based), 0 hidden
    int32_t at_row = 0, at_column = 0;       // where the cursor is, shown or not
};
[[gnu::noipa]] void read_terminal_cursor(const ImageRecord* image, int16_t* row, int16_t* column,
                                         uint8_t* visible, uint8_t* start, uint8_t* stop,
                                         uint8_t* pending_newline) {
    *row = image->cursor_row;
    *column = image->cursor_column;
    *visible = image->cursor_visible;
    *start = image->cursor_start;
    *stop = image->cursor_stop;
    *pending_newline = image->pending_newline;
}

struct PageView {
    const ImageRecord* image = nullptr;
    int32_t rows = 0, columns = 0;
    uint16_t width = 0, height = 0, mode = 0;
    int32_t font = 0;
    bool is_text = false;
    std::vector<Cell> cells;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> palette;
    std::array<uint8_t, 256> pc_colour{};
};

std::mutex present_lock;  // the presenter's state: housekeeping thread and display_now
PageView& page = *new PageView;  // never destroyed: the housekeeping thread draws until the end
std::vector<Cell>& shown = *new std::vector<Cell>;
int32_t shown_rows = 0, shown_columns = 0;
std::atomic<bool> editing{false};
bool graphics_noticed = false;
std::atomic<int64_t> notice_until_ms{0};
std::atomic<bool> notice_shown{false};

// The question of the error step, drawn over the page while it waits.
std::mutex question_lock;
std::vector<std::string>& question_lines = *new std::vector<std::string>;
std::atomic<bool> question_up{false};
std::atomic<uint32_t> overlay_version{0};
std::atomic<uint32_t> presented_overlay{0};

int64_t now_ms() { return int64_t(platform_monotonic_us() / 1000); }

uint8_t colour_of(const PageView& v, uint32_t value, int32_t bytes_per_pixel) {
    if (bytes_per_pixel == 4) return nearest_pc_colour(value & 0xFFFFFF);
    return v.pc_colour[value & 255];
}

// One cell of a graphics page: the glyph whose pattern it shows in two
// colours, or a blank when it shows something else (a drawing).
Cell graphics_cell(const PageView& v, const FontShape& f, int32_t row, int32_t column, bool* drawing) {
    int32_t bpp = v.image ? (v.mode == 32 ? 4 : 1) : 1;
    auto pixel = [&](int32_t x, int32_t y) -> uint32_t {
        size_t at = (size_t(y) * v.width + size_t(x)) * size_t(bpp);
        if (bpp == 1) return v.bytes[at];
        uint32_t value;
        std::memcpy(&value, &v.bytes[at], 4);
        return value;
    };
    int32_t x0 = column * f.width, y0 = row * f.height;
    uint32_t first = pixel(x0, y0), second = first;
    bool two = false;
    Pattern ink;
    for (int32_t r = 0; r < f.height; ++r) {
        uint8_t bits = 0;
        for (int32_t x = 0; x < 8; ++x) {
            uint32_t p = pixel(x0 + (f.doubled ? 2 * x : x), y0 + r);
            if (p == first) continue;
            if (!two) second = p, two = true;
            else if (p != second) {
                *drawing = true;
                return Cell{' ', 7, colour_of(v, first, bpp), false};
            }
            bits |= uint8_t(0x80 >> x);
        }
        set_pattern_row(&ink, r, bits);
    }
    uint8_t a = colour_of(v, first, bpp), b = colour_of(v, second, bpp);
    if (!two) return Cell{' ', 7, a, false};
    const GlyphTable& table = glyph_table(f.table_font);
    auto found = table.find(ink);  // ink in the second colour on the first
    if (found != table.end()) return Cell{CODE_PAGE_437_UNICODE[found->second], b, a, false};
    Pattern inverse;
    for (int32_t r = 0; r < f.height; ++r) {
        uint8_t bits = uint8_t(~(ink.rows[r / 8] >> (8 * (r % 8))));
        set_pattern_row(&inverse, r, bits);
    }
    found = table.find(inverse);
    if (found != table.end()) return Cell{CODE_PAGE_437_UNICODE[found->second], a, b, false};
    *drawing = true;
    return Cell{' ', 7, a, false};
}

// Reads the display page again when it changed; false when there is none.
// *changed tells whether it had.
bool refresh_page(bool* changed) {
    *changed = false;
    const ImageRecord* image = display_image.load();
    if (!image || !image->valid || !image->pixels) return false;
    bool text = image->is_text;
    FontShape f = font_shape(image->font);
    int32_t rows = text ? image->height : image->height / f.height;
    int32_t columns = text ? image->width : image->width / f.width;
    size_t bytes = size_t(image->width) * image->height * (text ? 2 : image->mode == 32 ? 4 : 1);
    // Read at every frame step: kept, so that an idle step allocates nothing.
    static std::vector<uint32_t>& palette = *new std::vector<uint32_t>;
    palette.resize(image->palette ? 256 : 0);
    if (image->palette) load_palette(palette.data(), image->palette, 256);
    bool same = image == page.image && rows == page.rows && columns == page.columns &&
                image->width == page.width && image->height == page.height && image->mode == page.mode &&
                image->font == page.font && text == page.is_text && palette == page.palette &&
                page.bytes.size() == bytes && !terminal_page_differs(page.bytes.data(), image->pixels, bytes);
    if (same) return true;
    *changed = true;
    page.image = image;
    page.rows = rows, page.columns = columns;
    page.width = image->width, page.height = image->height, page.mode = image->mode;
    page.font = image->font;
    page.is_text = text;
    if (palette != page.palette || page.bytes.empty()) {
        for (size_t i = 0; i < 256; ++i) page.pc_colour[i] = i < palette.size() ? nearest_pc_colour(palette[i]) : 0;
        page.palette = palette;
    }
    page.bytes.resize(bytes);
    read_terminal_page(page.bytes.data(), image->pixels, bytes);
    page.cells.resize(size_t(rows) * size_t(columns));
    bool drawing = false;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            Cell& cell = page.cells[size_t(r) * size_t(columns) + size_t(c)];
            if (text) {
                size_t at = 2 * (size_t(r) * size_t(columns) + size_t(c));
                uint8_t attribute = page.bytes[at + 1];
                cell = Cell{CODE_PAGE_437_UNICODE[page.bytes[at]], page.pc_colour[attribute & 15],
                            page.pc_colour[(attribute >> 4) & 7], (attribute & 0x80) != 0};
            } else {
                cell = graphics_cell(page, f, r, c, &drawing);
            }
        }
    if (drawing && !graphics_noticed) {
        graphics_noticed = true;
        notice_until_ms = now_ms() + 6000;
    }
    return true;
}

constexpr const char* GRAPHICS_NOTICE =
    " This program draws graphics; they show in its window. The terminal shows its text. ";

void put_text(std::vector<Cell>& frame, int32_t row, int32_t column, const std::string& text, uint8_t fg,
              uint8_t bg) {
    if (row < 0 || row >= shown_rows) return;
    for (size_t i = 0; i < text.size(); ++i) {
        int32_t c = column + int32_t(i);
        if (c < 0 || c >= shown_columns) continue;
        frame[size_t(row) * size_t(shown_columns) + size_t(c)] = Cell{CODE_PAGE_437_UNICODE[uint8_t(text[i])], fg, bg, false};
    }
}

// The question in a double-lined box in the middle of the screen.
void draw_question(std::vector<Cell>& frame) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> guard(question_lock);
        lines = question_lines;
    }
    if (lines.empty()) return;
    size_t width = 0;
    for (const std::string& l : lines) width = std::max(width, l.size());
    std::string caption = lines[0];
    int32_t inner = int32_t(width) + 2;
    int32_t top = std::max(0, (shown_rows - int32_t(lines.size()) - 1) / 2);
    int32_t left = std::max(0, (shown_columns - inner - 2) / 2);
    const uint8_t fg = 15, bg = 1;
    std::string border = "\xC9" + std::string(size_t(inner), '\xCD') + "\xBB";
    size_t at = (size_t(inner) - caption.size()) / 2 + 1;
    border.replace(at, caption.size(), caption);
    put_text(frame, top, left, border, fg, bg);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string l = lines[i];
        l.resize(width, ' ');
        put_text(frame, top + int32_t(i), left, "\xBA " + l + " \xBA", fg, bg);
    }
    put_text(frame, top + int32_t(lines.size()), left, "\xC8" + std::string(size_t(inner), '\xCD') + "\xBC", fg, bg);
}

CursorView cursor_of_page() {
    CursorView v;
    const ImageRecord* image = page.image;
    if (!image) return v;
    int16_t row, column;
    uint8_t visible, start, stop, pending;
    read_terminal_cursor(image, &row, &column, &visible, &start, &stop, &pending);
    v.at_row = std::clamp<int32_t>(row - 1, 0, std::max(page.rows - 1, 0));
    v.at_column = std::clamp<int32_t>(column - 1, 0, std::max(page.columns - 1, 0));
    if (page.is_text) {
        if (!visible) return v;
        if (pending == 2 && row != page.rows) row = int16_t(row + 1), column = 1;
        int32_t size = stop >= start ? stop - start + 1 : 8;
        v.shape = size >= 4 ? 2 : 1;
    } else {
        // A graphics page has no cursor of its own; the line editor's block shows.
        if (!editing.load()) return v;
        v.shape = 2;
    }
    if (question_up.load()) v.shape = 0;
    v.row = row - 1;
    v.column = column - 1;
    return v;
}

// Draws the page (read anew when read is set) with whatever is over it.
// What was last sent besides the cells: nothing is sent while none of it
// and no cell changes (an idle prompt costs next to nothing).
struct Sent {
    CursorView cursor;
    int32_t top = -1, left = -1;
    uint32_t overlay = ~0u;
    bool notice = false;
} sent;

void present(bool read) {
    std::lock_guard<std::mutex> guard(present_lock);
    bool changed = false;
    if (read && !refresh_page(&changed)) return;
    int32_t rows, columns;
    platform_terminal_size(&rows, &columns);
    if (rows <= 0 || columns <= 0) return;
    if (rows != shown_rows || columns != shown_columns) {
        shown_rows = rows, shown_columns = columns;
        // Nothing of what was sent is known to be there.
        shown.assign(size_t(rows) * size_t(columns), Cell{0, 255, 255, true});
        changed = true;
    }
    // A terminal smaller than the page shows the part around the cursor,
    // so that what is being typed or asked (END's prompt) stays in view.
    CursorView cursor = cursor_of_page();
    int32_t top = 0, left = 0;
    if (page.rows > rows && cursor.at_row >= rows) top = std::min(cursor.at_row - rows + 1, page.rows - rows);
    if (page.columns > columns && cursor.at_column >= columns)
        left = std::min(cursor.at_column - columns + 1, page.columns - columns);
    bool notice = notice_until_ms > now_ms();
    uint32_t overlay = overlay_version.load();
    if (!changed && top == sent.top && left == sent.left && overlay == sent.overlay && notice == sent.notice &&
        cursor.row == sent.cursor.row && cursor.column == sent.cursor.column && cursor.shape == sent.cursor.shape)
        return;
    sent = Sent{cursor, top, left, overlay, notice};
    // Kept from frame to frame: a full redraw allocates nothing.
    static std::vector<Cell>& frame = *new std::vector<Cell>;
    static std::vector<PlatformTerminalCell>& run = *new std::vector<PlatformTerminalCell>;
    bool question = question_up.load();
    notice_shown = notice;
    presented_overlay = overlay;
    // The page as it stands when it fills the terminal with nothing over it;
    // otherwise the part in view, with what lies over it.
    const Cell* cells = page.cells.data();
    if (top || left || rows != page.rows || columns != page.columns || notice || question) {
        frame.assign(size_t(rows) * size_t(columns), Cell{' ', 7, 0, false});
        for (int32_t r = 0; r < std::min(rows, page.rows - top); ++r)
            for (int32_t c = 0; c < std::min(columns, page.columns - left); ++c)
                frame[size_t(r) * size_t(columns) + size_t(c)] =
                    page.cells[size_t(r + top) * size_t(page.columns) + size_t(c + left)];
        if (notice) {
            std::string notice = GRAPHICS_NOTICE;
            notice.resize(size_t(columns), ' ');
            put_text(frame, rows - 1, 0, notice, 0, 7);
        }
        if (question) draw_question(frame);
        cells = frame.data();
    }
    // Each run of changed cells of a row goes out in one piece.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns;) {
            size_t i = size_t(r) * size_t(columns) + size_t(c);
            if (cells[i] == shown[i]) {
                ++c;
                continue;
            }
            int32_t first = c, n = 0;
            run.resize(size_t(columns));
            for (; c < columns && !(cells[i] == shown[i]); ++c, ++i) {
                run[size_t(n++)] = {cells[i].character, cells[i].foreground, cells[i].background, cells[i].blink};
                shown[i] = cells[i];
            }
            platform_terminal_put_cells(r, first, run.data(), n);
        }
    platform_terminal_cursor(cursor.row - top, cursor.column - left, cursor.shape);
    platform_terminal_refresh();
}

// ---- keys ----

void press_and_release(int32_t code) {
    key_down(code);
    key_up(code);
}

// A key with the modifiers the terminal reported held around it.
template <typename Press>
void with_modifiers(uint8_t modifiers, Press press) {
    if (modifiers & TERMINAL_SHIFT) key_down(KEY_LEFT_SHIFT);
    if (modifiers & TERMINAL_CTRL) key_down(KEY_LEFT_CTRL);
    if (modifiers & TERMINAL_ALT) key_down(KEY_LEFT_ALT);
    press();
    if (modifiers & TERMINAL_ALT) key_up(KEY_LEFT_ALT);
    if (modifiers & TERMINAL_CTRL) key_up(KEY_LEFT_CTRL);
    if (modifiers & TERMINAL_SHIFT) key_up(KEY_LEFT_SHIFT);
}

// The extended keys by the terminal's kinds, as the window's special keys.
constexpr int32_t NAVIGATION_CODES[] = {0x4800, 0x5000, 0x4B00, 0x4D00, 0x4700,
                                        0x4F00, 0x4900, 0x5100, 0x5200, 0x5300};

void deliver(const PlatformTerminalKey& key) {
    uint8_t m = key.modifiers;
    if (key.kind == TERMINAL_KEY_FUNCTION) {
        uint32_t n = key.character;
        if (n < 1 || n > 12) return;
        int32_t code = n <= 10 ? int32_t(0x3B00 + (n - 1) * 0x100) : n == 11 ? 0x8500 : 0x8600;
        return with_modifiers(m, [&] { press_and_release(code); });
    }
    if (key.kind >= TERMINAL_KEY_UP && key.kind <= TERMINAL_KEY_DELETE) {
        int32_t code = NAVIGATION_CODES[key.kind - TERMINAL_KEY_UP];
        return with_modifiers(m, [&] { press_and_release(code); });
    }
    if (key.kind != TERMINAL_KEY_CHARACTER) return;
    uint32_t c = key.character;
    // Ctrl+C is the terminal's Break: it ends the program.
    if (c == 3 && !(m & TERMINAL_ALT)) return press_and_release(KEY_BREAK);
    if (c >= 1 && c <= 26 && c != 8 && c != 9 && c != 13) {
        // Ctrl+letter arrives as its control code, as from the window.
        return with_modifiers(m | TERMINAL_CTRL, [&] {
            window_character_key(uint8_t(c), true, true, m & TERMINAL_SHIFT);
            window_character_key(uint8_t(c), false, true, m & TERMINAL_SHIFT);
        });
    }
    int32_t code = c < 128 ? int32_t(c) : code_page_from_unicode(c);
    with_modifiers(m, [&] { press_and_release(code); });
}

}  // namespace

bool terminal_screen_start() {
    std::lock_guard<std::mutex> guard(present_lock);
    // A fresh terminal shows nothing of what was sent before.
    shown_rows = shown_columns = 0;
    return platform_terminal_open();
}

void terminal_screen_frame() { present(true); }

void terminal_screen_pass() {
    PlatformTerminalKey keys[64];
    bool resized = false;
    for (;;) {
        int32_t n = platform_terminal_read_keys(keys, 64);
        for (int32_t i = 0; i < n; ++i) {
            if (keys[i].kind == TERMINAL_KEY_RESIZE) resized = true;
            else deliver(keys[i]);
        }
        if (n < 64) break;
    }
    if (resized) {
        platform_terminal_redraw_all();
        // The terminal is blank now: every cell goes again, even at the same size.
        std::lock_guard<std::mutex> guard(present_lock);
        shown_rows = shown_columns = 0;
    }
    bool notice_ended = notice_shown && notice_until_ms <= now_ms();
    // The page itself is drawn by the frame step; what lies over it, and a
    // new size, are drawn from here even while the program presents by hand.
    if (resized || notice_ended || overlay_version.load() != presented_overlay) present(false);
}

bool terminal_screen_ask_continue(int32_t code, uint32_t line, const char* message) {
    {
        std::lock_guard<std::mutex> guard(question_lock);
        question_lines = {" Unhandled Error #" + std::to_string(code) + " ", "Line:" + std::to_string(line),
                          message, "Continue?", "", "Y = Yes    N = No"};
    }
    question_up = true;
    overlay_version.fetch_add(1);
    uint8_t bytes[2];
    // Keys typed before the question came up do not answer it.
    while (take_bios_key(bytes)) {}
    bool answer = false;
    for (;;) {
        if (stop_requested.load()) {
            question_up = false;
            overlay_version.fetch_add(1);
            stop_program_thread();
        }
        if (take_bios_key(bytes) == 1) {
            uint8_t c = bytes[0];
            if (c == 'y' || c == 'Y' || c == 13) {
                answer = true;
                break;
            }
            if (c == 'n' || c == 'N' || c == 27) break;
        }
        platform_sleep_ms(10);
    }
    question_up = false;
    overlay_version.fetch_add(1);
    return answer;
}

void terminal_screen_editing(bool on) { editing = on; }
