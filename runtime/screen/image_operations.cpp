/*
 * Carries out the program's image statements and functions: WIDTH, creating, copying and freeing
 * images, choosing the read and write images, handle and property queries, palette entries,
 * blending and the clear colour. A handle is a negated image index, and resolve_image turns an
 * argument into an index, raising an error and returning 0 when it names nothing. Every public
 * entry returns at once while an error is pending. WIDTH picks its path by the write image's mode:
 * some images get new pixels, some change font in place, and the rest are rebuilt as a text screen
 * through set_screen_mode and the pending_text values. Changes to a display page pause the frame
 * builder around the swap and drop the other pages first.
 */
#include "runtime/screen/image_operations.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/screen/font.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"

// Printer line width, set by WIDTH on device 2.
int32_t printer_width = 80;

namespace {

size_t pixel_bytes(const ImageRecord* image) {
    return size_t(image->width) * image->height * image->bytes_per_pixel;
}

bool is_display_page(const ImageRecord* image) { return image->image_flags & DISPLAY_PAGE; }

void make_write_image(int32_t index) {
    write_image_index = index;
    write_image = image_at(index);
}
void make_read_image(int32_t index) {
    read_image_index = index;
    read_image = image_at(index);
}

// Drops every display page but page 0; the current images that were on
// them move to the display image (page 0's when it was one of them).
void discard_other_pages() {
    // A current image on a dropped page moves to the display image; when the display image itself
    // is on it, it first moves to page 0's image and the read and write images follow. Each freed
    // page's entry goes back to 0.
    for (int32_t page = 1; page < page_count(); ++page) {
        int32_t index = page_image_index(page);
        if (!index) continue;
        if (display_image_index.load() == index) set_display_image(page_image_index(0));
        if (read_image_index == index) make_read_image(display_image_index.load());
        if (write_image_index == index) make_write_image(display_image_index.load());
        free_image_memory(index);
        set_page_entry(page, 0);
    }
}

// The image an argument names, or null after raising the error.
ImageRecord* image_of(int32_t argument, int32_t given) {
    int32_t index = resolve_image(argument, given);
    return index ? image_at(index) : nullptr;
}

// WIDTH on a mode-32 or mode-256 image: new zeroed pixels of the new size.
void resize_free_image(int32_t columns, int32_t rows, uint32_t flags) {
    // The new size is columns or rows times the font's size, a zero font size counting as 1; e.g.
    // 100 columns of an 8-wide font give 800 pixels. An unchanged size returns at once, and the
    // pixels are allocated before anything changes, so a failure leaves the image as it was.
    ImageRecord* image = write_image;
    int32_t fw = font_width[image->font], fh = font_height[image->font];
    int64_t width = flags & 1 ? int64_t{columns} * (fw ? fw : 1) : image->width;
    int64_t height = flags & 2 ? int64_t{rows} * (fh ? fh : 1) : image->height;
    if (width == image->width && height == image->height) return;
    if (width > 0xFFFF || height > 0xFFFF) return raise_error(5);
    uint8_t* pixels = static_cast<uint8_t*>(std::calloc(size_t(width) * height * image->bytes_per_pixel, 1));
    if (!pixels) return raise_error(7);
    // On a display page the frame builder is paused and the other pages, still at page 0's old
    // size, are dropped.
    bool page = is_display_page(image);
    bool paused = page && pause_frame_builder();
    if (page) discard_other_pages();
    // Colours and font survive the reset; everything else returns to the mode's defaults.
    uint32_t foreground = image->foreground, background = image->background;
    int32_t font = image->font;
    if (image->image_flags & OWNS_PIXELS) std::free(image->pixels);
    image->pixels = pixels;
    image->image_flags |= OWNS_PIXELS;
    image->width = uint16_t(width);
    image->height = uint16_t(height);
    reset_image_defaults(write_image_index);
    image->foreground = foreground;
    image->background = background;
    apply_font(font, image);
    // Cleared so the display is rebuilt from the new pixels.
    display_cache_valid = 0;
    release_frame_builder(paused);
}

void rebuild_text_screen() { set_screen_mode(0, 0, 0, 0, 0, 1); }

void text_size_of_text_screen(int32_t columns, int32_t rows, uint32_t flags) {
    ImageRecord* image = write_image;
    if (!(flags & 1)) columns = image->width;
    if (!(flags & 2)) rows = image->height;
    // Rows pick the font: up to 42 rows 16, up to 49 rows 14, otherwise 8, and 40 columns or fewer
    // add 1; e.g. 80 × 50 gives 8 and 40 × 25 gives 17. An unchanged request returns without
    // rebuilding.
    int32_t font = rows <= 42 ? 16 : rows <= 49 ? 14 : 8;
    if (columns <= 40) font += 1;
    if (font == image->font && columns == image->width && rows == image->height) return;
    // Eight pages of cells and a picture of them must be made; an image
    // record holds at most 65535 columns and rows.
    if (columns > 0xFFFF || rows > 0xFFFF ||
        int64_t{columns} * font_width[font] * rows * font_height[font] > PICTURE_PIXEL_LIMIT)
        return raise_error(7);
    // The new size and font are left in the pending values, then SCREEN 0 is rebuilt through
    // set_screen_mode.
    pending_text_columns = columns;
    pending_text_rows = rows;
    pending_text_font = font;
    rebuild_text_screen();
}

// The font that makes columns × rows fill the graphics page; 0 when none.
int32_t fitting_font(int32_t columns, int32_t rows, uint32_t flags) {
    // Columns must fill the width in 8-pixel cells. Modes 1, 2, 7, 8 and 13 allow only font 8;
    // modes 9 to 12 allow 8 or a taller font, 14 for modes 9 and 10, 16 for 11 and 12, e.g. 480
    // pixels high with 30 rows gives 16. Without rows, the current font's height picks tall or 8.
    const ImageRecord* image = write_image;
    // 64-bit: the program's columns and rows times a font may pass 2^31.
    int64_t w = image->width, h = image->height;
    const int64_t columns_8 = int64_t{columns} * 8, rows_8 = int64_t{rows} * 8;
    bool has_columns = flags & 1, has_rows = flags & 2;
    switch (image->mode) {
        case 1: case 2: case 7: case 8: case 13:
            if (has_columns && w != columns_8) return 0;
            if (has_rows && h != rows_8) return 0;
            return 8;
        case 9: case 10: case 11: case 12: {
            int32_t tall = image->mode <= 10 ? 14 : 16;
            if (has_columns && w != columns_8) return 0;
            if (!has_rows) return font_height[image->font] > 8 ? tall : 8;
            int32_t font = 0;
            if (h == rows_8) font = 8;
            if (h == int64_t{rows} * tall) font = tall;
            // 43 rows do not divide a 350-pixel page evenly, yet still take font 8.
            if (image->mode <= 10 && rows == 43 && h == 350) font = 8;
            return font;
        }
        // Other modes never fit, so the request goes on to graphics_to_text.
        default: return 0;
    }
}

void change_graphics_font(int32_t font) {
    ImageRecord* image = write_image;
    if (font == image->font) return;
    bool paused = is_display_page(image) && pause_frame_builder();
    if (is_display_page(image)) discard_other_pages();
    uint32_t foreground = image->foreground, background = image->background;
    // Modes 9 to 12 keep their WINDOW rectangle across the reset, which would otherwise return it
    // to the whole image.
    bool keeps_window = image->mode >= 9 && image->mode <= 12;
    float wx1 = image->window_x1, wy1 = image->window_y1, wx2 = image->window_x2, wy2 = image->window_y2;
    reset_image_defaults(write_image_index);
    if (keeps_window) {
        // WINDOW SCREEN again over the remembered rectangle; plain coordinates.
        set_window(wx1, wy1, wx2, wy2, 1 | 2);
        image->coordinate_mode = 0;
    }
    image->foreground = foreground;
    image->background = background;
    apply_font(font, image);
    display_cache_valid = 0;
    release_frame_builder(paused);
}

// No font fits the graphics page: the request becomes a text screen.
void graphics_to_text(int32_t columns, int32_t rows, uint32_t flags) {
    // Only 25, 43 or 50 rows and 40 or 80 columns are accepted. With one of them given only that
    // value is recorded; with both, the font is picked too, e.g. 40 × 43 gives 15.
    bool has_columns = flags & 1, has_rows = flags & 2;
    bool rows_ok = rows == 25 || rows == 50 || rows == 43;
    bool columns_ok = columns == 40 || columns == 80;
    if (has_rows && !has_columns) {
        if (!rows_ok) return raise_error(5);
        pending_text_rows = rows;
    } else if (has_columns && !has_rows) {
        if (!columns_ok) return raise_error(5);
        pending_text_columns = columns;
    } else {
        if (!rows_ok || !columns_ok) return raise_error(5);
        pending_text_columns = columns;
        pending_text_rows = rows;
        pending_text_font = (rows == 43 ? 14 : rows == 50 ? 8 : 16) + (columns == 40 ? 1 : 0);
    }
    rebuild_text_screen();
}

}  // namespace

// Device 2 sets the printer width from columns alone, 1 to 255. Device 0 clears initial_screen
// before checking the rest, then needs columns, rows or both, each positive; the write image's
// mode picks the path: 32 and 256 resize, 0 resizes the text screen, a graphics mode with a
// fitting font changes font, and the rest become a text screen.
void set_text_size(int32_t device, int32_t columns, int32_t rows, uint32_t flags) {
    if (pending_error.load()) return;
    if (device == 2) {
        if (!(flags & 1) || (flags & 2) || columns < 1 || columns > 255) return raise_error(5);
        printer_width = columns;
        return;
    }
    if (device != 0) return raise_error(5);
    initial_screen = 0;
    if (!(flags & 3)) return raise_error(5);
    if (((flags & 1) && columns <= 0) || ((flags & 2) && rows <= 0)) return raise_error(5);
    if (!write_image) return raise_error(5);
    uint16_t mode = write_image->mode;
    if (mode == 32 || mode == 256) return resize_free_image(columns, rows, flags);
    if (mode == 0) return text_size_of_text_screen(columns, rows, flags);
    if (int32_t font = fitting_font(columns, rows, flags)) return change_graphics_font(font);
    graphics_to_text(columns, rows, flags);
}

// A given mode must be one of those listed; otherwise the write image's mode is taken, or 0
// without one. Returns the negated index as the handle, −1 when allocation fails (index 1 is never
// handed out) and 0 after a validation error.
int32_t create_image(int32_t width, int32_t height, int32_t mode, int32_t mode_given) {
    if (pending_error.load()) return 0;
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
        raise_error(5);
        return 0;
    }
    if (mode_given) {
        bool listed = mode == 0 || mode == 1 || mode == 2 || (mode >= 7 && mode <= 13) || mode == 32 || mode == 256;
        if (!listed) {
            raise_error(5);
            return 0;
        }
    } else {
        mode = write_image ? write_image->mode : 0;
    }
    int32_t index = alloc_image(width, height, mode);
    if (!index) return -1;
    ImageRecord* image = image_at(index);
    // An image made in the write image's mode also takes its palette, font, colours, transparency,
    // blending and print mode; set_font is given the new handle.
    if (!mode_given && write_image) {
        if (write_image->palette && image->palette)
            copy_palette_entries(image->palette, write_image->palette, 256);
        set_font(write_image->font, -index, 1);
        image->foreground = write_image->foreground;
        image->background = write_image->background;
        image->transparent_colour = write_image->transparent_colour;
        image->blend_disabled = write_image->blend_disabled;
        image->print_mode = write_image->print_mode;
    }
    return -index;
}

// Copies the whole record, then gives the copy its own pixels and, when the source has one, its
// own palette. A failed allocation frees what was made, releases the record and returns −1.
int32_t copy_image(int32_t argument, int32_t given) {
    if (pending_error.load()) return 0;
    int32_t source_index = resolve_image(argument, given);
    if (!source_index) return 0;
    int32_t index = new_image_record();
    if (!index) return -1;
    ImageRecord* copy = image_at(index);
    const ImageRecord* source = image_at(source_index);
    std::memcpy(static_cast<void*>(copy), source, sizeof(ImageRecord));
    // The copy is a new object: it has no memory-block lock of its own yet.
    copy->lock = nullptr;
    copy->lock_id = 0;
    copy->pixels = static_cast<uint8_t*>(std::malloc(pixel_bytes(source) ? pixel_bytes(source) : 1));
    copy->palette = nullptr;
    bool ok = copy->pixels != nullptr;
    if (ok && source->palette) {
        copy->palette = static_cast<uint32_t*>(std::malloc(256 * sizeof(uint32_t)));
        ok = copy->palette != nullptr;
    }
    if (!ok) {
        std::free(copy->pixels);
        std::free(copy->palette);
        copy->image_flags = 0;
        copy->pixels = nullptr;
        copy->palette = nullptr;
        release_image_record(index);
        return -1;
    }
    std::memcpy(copy->pixels, source->pixels, pixel_bytes(source));
    if (copy->palette) copy_palette_entries(copy->palette, source->palette, 256);
    // The copy owns its pixels, owns a palette only when it has one, and is never a display page
    // even when the source is, so free_image accepts it.
    copy->image_flags = (source->image_flags & ~(DISPLAY_PAGE | OWNS_PALETTE)) | OWNS_PIXELS |
                        (copy->palette ? OWNS_PALETTE : 0);
    copy->valid = 1;
    return -index;
}

// Without a handle the write image is freed. A handle must be negative and name a valid index of 2
// or more, and display pages are refused. A freed write or read image is replaced by the display
// image before the memory goes.
void free_image(int32_t handle, int32_t given) {
    if (pending_error.load()) return;
    int32_t index = write_image_index;
    if (given) {
        if (handle >= 0) return raise_error(5);
        int64_t i = -int64_t(handle);
        if (i >= image_high_water || i < 2 || !image_at(int32_t(i))->valid) return raise_error(258);
        index = int32_t(i);
    }
    ImageRecord* image = image_at(index);
    if (is_display_page(image)) return raise_error(5);
    if (index == write_image_index) make_write_image(display_image_index.load());
    if (index == read_image_index) make_read_image(display_image_index.load());
    free_image_memory(index);
}

void free_user_images() {
    if (pending_error.load()) return;
    // Indices below 2 are never handed out, so the scan starts there and frees each valid image
    // that is not a display page.
    for (int32_t index = 2; index < image_high_water; ++index) {
        const ImageRecord* image = image_at(index);
        if (image->valid && !is_display_page(image)) free_image(-index, 1);
    }
}

// A bad argument raises its error in resolve_image and leaves the current image unchanged.
void set_write_image(int32_t argument) {
    if (pending_error.load()) return;
    if (int32_t index = resolve_image(argument, 1)) make_write_image(index);
}

void set_read_image(int32_t argument) {
    if (pending_error.load()) return;
    if (int32_t index = resolve_image(argument, 1)) make_read_image(index);
}

// Handles are negated indices; each returns 0 while an error is pending.
int32_t write_image_handle() { return pending_error.load() ? 0 : -write_image_index; }
int32_t read_image_handle() { return pending_error.load() ? 0 : -read_image_index; }
int32_t display_image_handle() { return pending_error.load() ? 0 : -display_image_index.load(); }

// Each query returns 0 while an error is pending or when the argument names no image, otherwise
// the expression converted to the given type.
#define IMAGE_QUERY(type, name, expression)                     \
    type name(int32_t argument, int32_t given) {                \
        if (pending_error.load()) return 0;                     \
        const ImageRecord* image = image_of(argument, given);   \
        return image ? type(expression) : 0;                    \
    }
// Pixel size below is 0 for text, 4 for mode 32, otherwise 1; clear colour is −1 for text, 0 for
// mode 32, otherwise the transparent colour; blending is −1 when on.
IMAGE_QUERY(int32_t, image_width, image->width)
IMAGE_QUERY(int32_t, image_height, image->height)
IMAGE_QUERY(int32_t, image_pixel_size, image->is_text ? 0 : image->mode == 32 ? 4 : 1)
IMAGE_QUERY(uint32_t, image_foreground, image->foreground)
IMAGE_QUERY(uint32_t, image_background, image->background)
IMAGE_QUERY(int32_t, image_font, image->font)
IMAGE_QUERY(int32_t, image_print_mode, image->print_mode)
IMAGE_QUERY(int64_t, image_clear_colour,
            image->is_text ? -1 : image->mode == 32 ? 0 : image->transparent_colour)
IMAGE_QUERY(int32_t, image_blending, image->mode == 32 && !image->blend_disabled ? -1 : 0)
#undef IMAGE_QUERY

static uint32_t* palette_slot(int32_t entry, int32_t argument, int32_t given) {
    // Null after an error for an image without a palette or an entry outside 0 to 255.
    ImageRecord* image = image_of(argument, given);
    if (!image) return nullptr;
    if (!image->palette || entry < 0 || entry > 255) {
        raise_error(5);
        return nullptr;
    }
    return &image->palette[entry];
}

uint32_t image_palette_entry(int32_t entry, int32_t argument, int32_t given) {
    if (pending_error.load()) return 0;
    uint32_t* slot = palette_slot(entry, argument, given);
    // The alpha byte is forced to 0xFF in the value returned; the stored word keeps its own.
    return slot ? palette_word(slot, 0).load(std::memory_order_relaxed) | 0xFF000000u : 0;
}

uint32_t set_image_palette_entry(int32_t entry, uint32_t colour, int32_t argument, int32_t given) {
    if (pending_error.load()) return 0;
    uint32_t* slot = palette_slot(entry, argument, given);
    if (!slot) return 0;
    palette_word(slot, 0).store(colour, std::memory_order_relaxed);
    return colour;
}

// Only 4-byte-pixel images store a blending flag; on others, turning blending off does nothing and
// turning it on is an error.
void set_blending(int32_t on, int32_t argument, int32_t given) {
    if (pending_error.load()) return;
    ImageRecord* image = image_of(argument, given);
    if (!image) return;
    if (image->bytes_per_pixel == 4) image->blend_disabled = on ? 0 : 1;
    else if (on) raise_error(5);
}

void set_clear_colour(uint32_t colour, int32_t argument, uint32_t flags) {
    if (pending_error.load()) return;
    // Flag bit 0 asks for no clear colour, bit 1 gives a colour, bit 2 gives an image; exactly one
    // of the first two must be set.
    bool marker = flags & 1, has_colour = flags & 2;
    if (marker == has_colour) return raise_error(5);
    ImageRecord* image = image_of(argument, flags & 4);
    if (!image) return;
    // Text images accept only the request for none.
    if (image->is_text) {
        if (!marker) raise_error(5);
        return;
    }
    if (image->bytes_per_pixel == 4) {
        if (marker) return;
        uint32_t* p = reinterpret_cast<uint32_t*>(image->pixels);
        // On 32-bit images the colour is applied at once: each pixel whose low 24 bits match gets
        // a zero top byte, e.g. colour 0xFF00FF00 turns pixels 0xFF00FF00 and 0x8000FF00 into
        // 0x0000FF00. Asking for none does nothing.
        uint32_t key = colour & 0xFFFFFF;
        for (size_t i = 0, n = size_t(image->width) * image->height; i < n; ++i)
            if ((p[i] & 0xFFFFFF) == key) p[i] = key;
        return;
    }
    if (marker) {
        image->transparent_colour = -1;
        return;
    }
    // Palette images keep an entry number below 256 as the transparent colour.
    if (colour >= 256) return raise_error(5);
    image->transparent_colour = int32_t(colour);
}

// Without flag bits the palette goes from the read image to the write image; bit 0 names the
// source, bit 1 the destination. Both need a palette, so mode-32 images are refused.
void copy_palette(int32_t source, int32_t destination, uint32_t flags) {
    if (pending_error.load()) return;
    int32_t from = flags & 1 ? resolve_image(source, 1) : read_image_index;
    if (!from) return;
    int32_t to = flags & 2 ? resolve_image(destination, 1) : write_image_index;
    if (!to) return;
    ImageRecord* a = image_at(from);
    ImageRecord* b = image_at(to);
    if (!a->palette || !b->palette) return raise_error(5);
    copy_palette_entries(b->palette, a->palette, 256);
}
