// INT 10h: the video BIOS over the screen pages.
#include <algorithm>
#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/machine/interrupts.h"
#include "runtime/machine/ports.h"
#include "runtime/screen/font.h"
#include "runtime/screen/image.h"
#include "runtime/screen/text.h"

namespace {

// BIOS mode numbers and the SCREEN modes they are.
struct ModePair {
    uint8_t bios;
    int32_t screen;
    int32_t columns;  // text modes: 40 or 80
};
// Several BIOS numbers share one SCREEN mode; the text entries carry their column count.
const ModePair MODES[] = {
    {0x00, 0, 40}, {0x01, 0, 40}, {0x02, 0, 80}, {0x03, 0, 80}, {0x07, 0, 80}, {0x04, 1, 0},
    {0x05, 1, 0},  {0x06, 2, 0},  {0x0D, 7, 0},  {0x0E, 8, 0},  {0x0F, 10, 0}, {0x10, 9, 0},
    {0x11, 11, 0}, {0x12, 12, 0}, {0x13, 13, 0},
};

uint8_t bios_mode_of(const ImageRecord* image) {
    // A text screen reports 01h when 40 columns wide and 03h otherwise.
    if (image->mode == 0) return image->width == 40 ? 0x01 : 0x03;
    for (const ModePair& m : MODES)
        if (m.screen == image->mode && m.screen != 0 && m.bios != 0x05) return m.bios;
    // A SCREEN mode the table lacks reports 13h.
    return 0x13;
}

// The page BH names when it exists, else the write image.
ImageRecord* page(uint8_t number) {
    // Index 0 means no such page.
    int32_t index = page_image_index(number);
    return index ? image_at(index) : write_image;
}

int32_t rows_of(const ImageRecord* image) { return text_rows_of(image); }
int32_t columns_of(const ImageRecord* image) { return text_columns_of(image); }

void set_mode(InterruptRegisters& r) {
    // Bit 7 of AL is ignored; an unknown mode number leaves the screen as it is.
    uint8_t wanted = low(r.ax) & 0x7F;
    for (const ModePair& m : MODES) {
        if (m.bios != wanted) continue;
        // The text width is set before the mode so SCREEN 0 opens with 40 or 80 columns.
        if (m.screen == 0) pending_text_columns = m.columns;
        set_screen_mode(m.screen, 0, 0, 0, 0, 1);
        return;
    }
}

// Moves cell rows of a text image, or their pixel rows in a graphics
// image, within the window; the rows left open get blanks of the
// attribute (text) or colour (graphics) in BH.
void scroll(InterruptRegisters& r, bool up) {
    ImageRecord* w = write_image;
    const int32_t rows = rows_of(w), columns = columns_of(w);
    int32_t top = high(r.cx), left = low(r.cx), bottom = high(r.dx), right = low(r.dx);
    // The window is cut at the last row and column; a window left empty does nothing.
    bottom = std::min(bottom, rows - 1);
    right = std::min(right, columns - 1);
    if (top > bottom || left > right) return;
    int32_t height = bottom - top + 1, lines = low(r.ax);
    // AL 0, or more lines than the window holds, blanks the whole window.
    if (lines == 0 || lines > height) lines = height;
    const uint8_t fill = high(r.bx);
    // In units of the image: cells (2 bytes) or pixels.
    int32_t unit_w = 1, unit_h = 1;
    size_t bytes = w->bytes_per_pixel, row_bytes = size_t(w->width) * bytes;
    if (!w->is_text) {
        unit_w = cell_width(w);
        unit_h = cell_height(w);
        if (unit_w < 1 || unit_h < 1) return;
    }
    // x0 is the first pixel or cell of a row, span its bytes. With 8-pixel cells at one byte a
    // pixel, columns 2 to 5 give x0 16 and span 32.
    const size_t x0 = size_t(left) * unit_w, span = size_t(right - left + 1) * unit_w * bytes;
    // With 8-pixel-high cells, rows 1 to 3 and one line: first 8, last 31, shift 8.
    const int32_t first = top * unit_h, last = (bottom + 1) * unit_h - 1, shift = lines * unit_h;
    auto line = [&](int32_t y) { return w->pixels + size_t(y) * row_bytes + x0 * bytes; };
    // Up copies top to bottom and down bottom to top, so each source row is read before it is
    // overwritten.
    if (up)
        for (int32_t y = first; y + shift <= last; ++y) std::memmove(line(y), line(y + shift), span);
    else
        for (int32_t y = last; y - shift >= first; --y) std::memmove(line(y), line(y - shift), span);
    // The open rows are the last shift rows scrolling up, the first shift rows scrolling down.
    const int32_t open_from = up ? last - shift + 1 : first, open_to = up ? last : first + shift - 1;
    for (int32_t y = open_from; y <= open_to; ++y) {
        uint8_t* p = line(y);
        for (size_t k = 0; k < span / bytes; ++k) {
            if (w->is_text) {
                p[2 * k] = ' ';
                p[2 * k + 1] = fill;
            } else if (bytes == 1) {
                // One-byte pixels take BH cut to the image's colour bits.
                p[k] = uint8_t(fill & w->colour_mask);
            } else {
                // Four-byte pixels take BH's palette colour, or BH itself without a palette.
                uint32_t colour = w->palette ? w->palette[fill] : fill;
                std::memcpy(p + 4 * k, &colour, 4);
            }
        }
    }
}

// Functions 9 and 10: count copies of the character from the cursor on,
// the cursor staying where it is.
void write_characters(InterruptRegisters& r, bool with_attribute) {
    ImageRecord* w = page(high(r.bx));
    const int32_t rows = rows_of(w), columns = columns_of(w);
    // The cursor is 1-based; at counts cells from 0.
    int32_t at = (w->cursor_row - 1) * columns + (w->cursor_column - 1);
    const uint8_t code = low(r.ax), attribute = low(r.bx);
    if (w->is_text) {
        // Writing stops at the screen's last cell rather than wrapping to the top.
        for (uint32_t k = 0; k < r.cx && at < rows * columns; ++k, ++at) {
            w->pixels[2 * size_t(at)] = code;
            if (with_attribute) w->pixels[2 * size_t(at) + 1] = attribute;
        }
        return;
    }
    // Graphics pages other than the write image are left as they are.
    if (w != write_image) return;
    const int16_t row = w->cursor_row, column = w->cursor_column;
    const uint32_t foreground = w->foreground;
    if (with_attribute) w->foreground = attribute & w->colour_mask;
    for (uint32_t k = 0; k < r.cx && at < rows * columns; ++k, ++at) {
        // The cursor steps through the cells so each glyph lands in place; the cursor and
        // foreground are put back after.
        w->cursor_row = int16_t(at / columns + 1);
        w->cursor_column = int16_t(at % columns + 1);
        draw_glyph(code);
    }
    w->foreground = foreground;
    w->cursor_row = row;
    w->cursor_column = column;
}

// AH = 10h: the DAC colour registers, through the ports that hold them.
bool colour_registers(InterruptRegisters& r) {
    // A DAC write: the index to 3C8h, then red, green and blue to 3C9h; a read sends the index to
    // 3C7h and reads three bytes from 3C9h.
    auto set = [](uint32_t index, uint8_t red, uint8_t green, uint8_t blue) {
        port_out(0x3C8, int32_t(index & 255));
        port_out(0x3C9, red), port_out(0x3C9, green), port_out(0x3C9, blue);
    };
    auto get = [](uint32_t index, uint8_t* rgb) {
        port_out(0x3C7, int32_t(index & 255));
        for (int k = 0; k < 3; ++k) rgb[k] = uint8_t(port_in(0x3C9));
    };
    uint8_t rgb[3];
    switch (low(r.ax)) {
    // BX the register, DH red, CH green, CL blue.
    case 0x10: set(r.bx, high(r.dx), high(r.cx), low(r.cx)); return true;
    case 0x15:
        get(r.bx, rgb);
        r.dx = make_word(rgb[0], low(r.dx));
        r.cx = make_word(rgb[1], rgb[2]);
        return true;
    case 0x12:
    case 0x17:
        // CX registers from BX, three bytes each in the table at ES:DX; the offset wraps within
        // the segment.
        for (uint32_t k = 0; k < r.cx; ++k) {
            uint32_t at = real_address(r.es, uint16_t(r.dx + 3 * k));
            if (low(r.ax) == 0x12) {
                shared_memory_copy(rgb, ConventionalMemory + at, 3);
                set(r.bx + k, rgb[0], rgb[1], rgb[2]);
            } else {
                get(r.bx + k, rgb);
                shared_memory_copy(ConventionalMemory + at, rgb, 3);
            }
        }
        return true;
    default: return false;
    }
}

}  // namespace

bool video_interrupt(InterruptRegisters& r) {
    ImageRecord* w = write_image;
    switch (high(r.ax)) {
    case 0x00: set_mode(r); return true;
    case 0x01:
        // Bit 5 of CH hides the cursor; start and stop lines keep their low five bits.
        w->cursor_visible = (high(r.cx) & 0x20) ? 0 : 1;
        w->cursor_start = high(r.cx) & 0x1F;
        w->cursor_stop = low(r.cx) & 0x1F;
        return true;
    case 0x02: {
        ImageRecord* p = page(high(r.bx));
        // DH and DL are zero-based; they are stored 1-based, kept within the page.
        p->cursor_row = int16_t(std::min<int32_t>(high(r.dx) + 1, rows_of(p)));
        p->cursor_column = int16_t(std::min<int32_t>(low(r.dx) + 1, columns_of(p)));
        p->pending_newline = 0;
        return true;
    }
    case 0x03: {
        ImageRecord* p = page(high(r.bx));
        r.dx = make_word(uint8_t(p->cursor_row - 1), uint8_t(p->cursor_column - 1));
        // A hidden cursor reports bit 5 set in CH.
        r.cx = make_word(uint8_t(p->cursor_start | (p->cursor_visible ? 0 : 0x20)), p->cursor_stop);
        return true;
    }
    case 0x06: scroll(r, true); return true;
    case 0x07: scroll(r, false); return true;
    case 0x08: {
        ImageRecord* p = page(high(r.bx));
        // Graphics pages report AX 0.
        if (!p->is_text) {
            r.ax = 0;
            return true;
        }
        // AH gets the attribute and AL the character at the cursor.
        const uint8_t* cell = p->pixels + 2 * (size_t(p->cursor_row - 1) * p->width + (p->cursor_column - 1));
        r.ax = make_word(cell[1], cell[0]);
        return true;
    }
    case 0x09: write_characters(r, true); return true;
    case 0x0A: write_characters(r, false); return true;
    case 0x0E: {
        uint8_t code = low(r.ax);
        start_print_bytes(1);
        print_bytes(&code, 1, 0);
        return true;
    }
    case 0x0F:
        // AH the columns, AL the BIOS mode, BH the active page; BL is kept.
        r.ax = make_word(uint8_t(columns_of(w)), bios_mode_of(w));
        r.bx = make_word(uint8_t(last_active_page), low(r.bx));
        return true;
    case 0x10: return colour_registers(r);
    default: return false;
    }
}
