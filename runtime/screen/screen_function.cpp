// SCREEN(row, column [, colour]): what the active page shows in a text
// cell. A text page keeps its cells; a graphics page is read back by
// matching the cell's pixels against the font's glyphs.
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/screen/font.h"
#include "runtime/screen/image.h"
#include "runtime/screen/text.h"

namespace {

// The colour of a pixel of a one- or four-byte image.
uint32_t pixel_at(const ImageRecord* w, int32_t x, int32_t y) {
    const size_t at = size_t(y) * w->width + size_t(x);
    if (w->bytes_per_pixel == 4) {
        uint32_t v;
        std::memcpy(&v, w->pixels + at * 4, 4);
        return v;
    }
    return w->pixels[at];
}

// The character whose glyph the cell's ink draws, and the ink's colour:
// the cell's first pixel counts as its background. A cell no glyph
// matches reads as a blank.
int32_t graphics_cell(const ImageRecord* w, int32_t row, int32_t column, bool colour) {
    const int32_t fh = font_height[w->font], fw = font_width[w->font];
    const int32_t x0 = (column - 1) * fw, y0 = (row - 1) * fh;
    if (fw != 8 || x0 + 8 > w->width || y0 + fh > w->height) return colour ? 0 : 32;
    const uint32_t background = pixel_at(w, x0, y0);
    uint8_t ink[8 * 17];
    uint32_t ink_colour = 0;
    bool any = false;
    for (int32_t y = 0; y < fh; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            uint32_t p = pixel_at(w, x0 + x, y0 + y);
            ink[y * 8 + x] = p != background ? 255 : 0;
            if (p != background && !any) ink_colour = p, any = true;
        }
    if (colour) return int32_t(ink_colour);
    if (!any) return 32;
    for (uint32_t code = 0; code < 256; ++code)
        if (std::memcmp(glyph_of(w->font, code), ink, size_t(fh) * 8) == 0) return int32_t(code);
    // The inverse: ink drawn as background around a character (a glyph
    // whose first pixel is lit).
    for (int32_t i = 0; i < fh * 8; ++i) ink[i] = uint8_t(255 - ink[i]);
    for (uint32_t code = 0; code < 256; ++code)
        if (std::memcmp(glyph_of(w->font, code), ink, size_t(fh) * 8) == 0) return int32_t(code);
    return 32;
}

}  // namespace

int32_t screen_cell(int32_t row, int32_t column, int32_t colour, int32_t given) {
    if (pending_error.load()) return 0;
    const ImageRecord* w = write_image;
    if (row < 1 || column < 1 || row > text_rows_of(w) || column > text_columns_of(w)) {
        raise_error(5);
        return 0;
    }
    const bool want_colour = given && colour != 0;
    if (w->is_text) {
        const uint8_t* cell = w->pixels + (size_t(row - 1) * w->width + size_t(column - 1)) * 2;
        return want_colour ? cell[1] : cell[0];
    }
    return graphics_cell(w, row, column, want_colour);
}
