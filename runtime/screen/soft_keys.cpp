// The function-key label line on the last row of page 0, KEY and END's
// prompt.
#include <cstring>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/screen/font.h"
#include "runtime/screen/image.h"
#include "runtime/screen/text.h"

int32_t soft_keys_on = 0;
extern bool drawing_soft_keys;

namespace {

// This holds the soft_keys_on value that an unforced draw_soft_key_line last acted on, so
// repeating KEY ON or KEY OFF redraws nothing.
int32_t soft_keys_shown = 0;
std::string* const soft_key_texts = new std::string[32];  // keys 1 to 10, 30 and 31; never destroyed

// Keys 11 and 12 read slots 30 and 31, which is where set_soft_key_text stores keys 30 and 31.
const std::string& key_text(int32_t k) { return soft_key_texts[k <= 10 ? k : k + 19]; }

// Control codes in a label are shown as these glyphs instead.
uint8_t label_glyph(uint8_t c) {
    // Backspace and the control codes print_text acts on are swapped for other glyphs, so a label
    // shows them instead of moving the cursor.
    switch (c) {
    case 7: return 14;
    case 8: return 254;
    case 9: return 26;
    case 10: return 60;
    case 11: return 127;
    case 12: return 22;
    case 13: return 27;
    case 28: return 16;
    case 29: return 17;
    case 30: return 24;
    case 31: return 25;
    default: return c;
    }
}

void put_label_glyph(ImageRecord* page, uint8_t c) {
    draw_glyph(c);
    page->cursor_column++;
}

void draw_labels(ImageRecord* page, int32_t row, int32_t columns) {
    // Slots are columns / 12 wide when that is 8 or more; otherwise they are 8 wide over the
    // largest multiple of 8. So 80 columns give slot 8 and used 80, and 120 give slot 10.
    int32_t slot = columns / 12, used = slot * 12;
    if (slot <= 7) {
        slot = 8;
        used = columns / 8 * 8;
    }
    if (columns < 8) slot = used = columns;
    uint32_t foreground = page->foreground, background = page->background;
    // A key is drawn only while its slot starts before used, so 80 columns show keys 1 to 10; key
    // 11 would start at column 81.
    for (int32_t k = 1; k <= 12 && (k - 1) * slot + 1 < used; ++k) {
        page->cursor_row = int16_t(row);
        page->cursor_column = int16_t((k - 1) * slot + 1);
        page->foreground = foreground;
        page->background = background;
        std::string number = std::to_string(k);
        for (char digit : number) put_label_glyph(page, uint8_t(digit));
        const std::string& text = key_text(k);
        if (text.empty()) continue;
        if (page->is_text) {
            // On a text page the label text is drawn 7 on 0 when the background is nonzero, and 0
            // on 7 otherwise.
            page->foreground = background != 0 ? 7 : 0;
            page->background = background != 0 ? 0 : 7;
        }
        size_t i = 0;
        // Text and then blanks fill up to column k * slot - 1, which leaves each slot's last
        // column as a gap; drawing also stops at the line's end.
        while (page->cursor_column < k * slot && page->cursor_column <= columns) {
            uint8_t c = i < text.size() ? label_glyph(uint8_t(text[i++])) : 32;
            put_label_glyph(page, c);
        }
    }
}

}  // namespace

// When forced is set, the line is redrawn whenever it is on. Otherwise it is drawn only when
// soft_keys_on has changed, which also blanks the line after KEY OFF.
void draw_soft_key_line(int32_t forced) {
    if (forced) {
        if (!soft_keys_on) return;
    } else {
        if (soft_keys_on == soft_keys_shown) return;
        soft_keys_shown = soft_keys_on;
    }
    int32_t page_index = page_image_index(0);
    if (!page_index) return;
    // draw_glyph takes no image, so page 0 becomes the write image while drawing. Its cursor, owed
    // newline and colours are saved here and restored at the end.
    ImageRecord* saved_write = write_image;
    int32_t saved_index = write_image_index;
    ImageRecord* page = image_at(page_index);
    write_image = page;
    write_image_index = page_index;
    int16_t row = page->cursor_row, column = page->cursor_column;
    uint8_t pending = page->pending_newline;
    uint32_t foreground = page->foreground, background = page->background;
    // While this is set, print_text and new_line stay on the page instead of a console stream, and
    // control codes do not act.
    drawing_soft_keys = true;

    int32_t rows = text_rows_of(page), columns = text_columns_of(page);
    if (page->is_text) {
        page->cursor_row = int16_t(rows);
        for (int32_t c = 1; c <= columns; ++c) {
            page->cursor_column = int16_t(c);
            draw_glyph(32);
        }
    } else {
        int32_t fh = font_height[page->font];
        // On 32-bit pages the fill is opaque; on 1-byte pages the background is masked by
        // colour_mask.
        uint32_t fill = page->bytes_per_pixel == 4 ? background | 0xFF000000 : background;
        for (int32_t y = (rows - 1) * fh; y < rows * fh; ++y)
            for (int32_t x = 0; x < page->width; ++x) {
                size_t at = size_t(y) * page->width + x;
                if (page->bytes_per_pixel == 1) page->pixels[at] = uint8_t(fill & page->colour_mask);
                else reinterpret_cast<uint32_t*>(page->pixels)[at] = fill;
            }
    }
    if (soft_keys_on) draw_labels(page, rows, columns);

    drawing_soft_keys = false;
    page->cursor_row = row;
    page->cursor_column = column;
    page->pending_newline = pending;
    page->foreground = foreground;
    page->background = background;
    write_image = saved_write;
    write_image_index = saved_index;
}

void set_soft_key_text(int32_t key, const uint8_t* text, size_t length) {
    if (pending_error.load()) return;
    // Only keys 1 to 10, 30 and 31 are accepted, with at most 15 bytes of text; anything else
    // raises error 5.
    if (!((key >= 1 && key <= 10) || key == 30 || key == 31) || length > 15) {
        raise_error(5);
        return;
    }
    soft_key_texts[key].assign(reinterpret_cast<const char*>(text), length);
    draw_soft_key_line(1);
}

void set_soft_keys_on(int32_t on) {
    if (pending_error.load()) return;
    soft_keys_on = on ? 1 : 0;
    draw_soft_key_line(0);
}

void list_soft_keys() {
    if (pending_error.load()) return;
    for (int32_t k = 1; k <= 12; ++k) {
        std::string line = "F";
        line += std::to_string(k);
        // F1 to F9 get two blanks and F10 to F12 get one, so the texts line up.
        line.append(k <= 9 ? 2 : 1, ' ');
        for (char c : key_text(k)) {
            uint8_t u = uint8_t(c);
            line += (u >= 7 && u <= 13) || (u >= 28 && u <= 31) ? ' ' : c;
        }
        print_bytes(reinterpret_cast<const uint8_t*>(line.data()), line.size(), 1);
    }
}

void end_show_prompt() {
    int32_t index = display_image_index.load();
    write_image_index = index;
    write_image = image_at(index);
    int32_t rows = text_rows_of(write_image);
    // A one-row print window on the last row keeps the prompt's printing from scrolling the rows
    // above it.
    write_image->view_print_top = int16_t(rows);
    write_image->view_print_bottom = int16_t(rows);
    write_image->cursor_row = int16_t(rows);
    write_image->cursor_column = 1;
    write_image->pending_newline = 0;
    static const char prompt[] = "Press any key to continue";
    // This empty PRINT with a newline scrolls the one-row window, which blanks the last row before
    // the prompt is drawn.
    print_bytes(nullptr, 0, 1);
    print_bytes(reinterpret_cast<const uint8_t*>(prompt), sizeof prompt - 1, 0);
}
