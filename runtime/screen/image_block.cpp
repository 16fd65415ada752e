// Graphics GET and PUT over the packed array layout: 1- and 2-bit pixels
// packed from the top bit, 4-bit pixels as four bit planes per row, 8- and
// 32-bit pixels whole.
#include "runtime/screen/image_block.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image.h"

namespace {

// Bytes per packed row; for w = 10: 1-bit 2, 2-bit 3, 4-bit 8 (four planes of 2), 8-bit 10, 32-bit
// 40.
int64_t row_bytes(int32_t bits, int64_t w) {
    switch (bits) {
    case 1: return (w + 7) / 8;
    case 2: return (w + 3) / 4;
    case 4: return 4 * ((w + 7) / 8);
    case 8: return w;
    default: return 4 * w;
    }
}

// The width field of the header for a block w pixels wide.
int64_t width_field(int32_t bits, int64_t w) { return bits == 2 ? 2 * w : bits == 8 ? 8 * w : w; }

// All ones for 32 bits, where a shift by 32 would be undefined.
uint32_t pixel_size_mask(int32_t bits) { return bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

// Only 1- and 4-byte pixels are read; x and y must lie inside the image.
uint32_t read_pixel(const ImageRecord* image, int64_t x, int64_t y) {
    size_t at = size_t(y) * image->width + size_t(x);
    if (image->bytes_per_pixel == 1) return image->pixels[at];
    return reinterpret_cast<const uint32_t*>(image->pixels)[at];
}

void write_pixel(ImageRecord* image, int64_t x, int64_t y, uint32_t value) {
    size_t at = size_t(y) * image->width + size_t(x);
    if (image->bytes_per_pixel == 1) image->pixels[at] = uint8_t(value);
    else reinterpret_cast<uint32_t*>(image->pixels)[at] = value;
}

// Puts value v of pixel i of a row into the row's bytes, or takes it out.
void pack(uint8_t* row, int32_t bits, int64_t w, int64_t i, uint32_t v) {
    // Bits are ORed in, so the row must start zeroed. At 4 bits, bit k of the value goes to plane
    // k: with w = 10 and i = 9 each plane is 2 bytes and the bit lands in byte 1 of each plane at
    // bit 6.
    switch (bits) {
    case 1: row[i / 8] |= uint8_t((v & 1) << (7 - i % 8)); break;
    case 2: row[i / 4] |= uint8_t((v & 3) << (6 - 2 * (i % 4))); break;
    case 4:
        for (int k = 0; k < 4; ++k) row[k * ((w + 7) / 8) + i / 8] |= uint8_t((v >> k & 1) << (7 - i % 8));
        break;
    case 8: row[i] = uint8_t(v); break;
    default: std::memcpy(row + 4 * i, &v, 4); break;
    }
}

// The inverse of pack: plane k supplies bit k of a 4-bit value.
uint32_t unpack(const uint8_t* row, int32_t bits, int64_t w, int64_t i) {
    switch (bits) {
    case 1: return row[i / 8] >> (7 - i % 8) & 1;
    case 2: return row[i / 4] >> (6 - 2 * (i % 4)) & 3;
    case 4: {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= uint32_t(row[k * ((w + 7) / 8) + i / 8] >> (7 - i % 8) & 1) << k;
        return v;
    }
    case 8: return row[i];
    default: {
        uint32_t v;
        std::memcpy(&v, row + 4 * i, 4);
        return v;
    }
    }
}

}  // namespace

// Four header bytes plus h rows; e.g. a 10 × 5 block at 32 bits takes 4 + 5 × 40 = 204 bytes.
int64_t image_block_bytes(int32_t bits, int64_t w, int64_t h) { return 4 + h * row_bytes(bits, w); }

void get_image_block(float x1, float y1, float x2, float y2, void* region, int64_t region_bytes,
                     uint32_t off_image_colour, uint32_t flags) {
    if (pending_error.load()) return;
    ImageRecord* r = read_image;
    if (r->is_text) return raise_error(5);
    // The cursor follows the corners as LINE's does: the second corner's
    // STEP counts from the first corner, STEP or not.
    if (flags & 1) x1 += r->graphics_x, y1 += r->graphics_y;
    r->graphics_x = x1, r->graphics_y = y1;
    if (flags & 2) x2 += x1, y2 += y1;
    r->graphics_x = x2, r->graphics_y = y2;
    // Corners are sorted so a is the top left; both edges count, e.g. x from 10 to 19 is 10
    // pixels.
    PixelPoint a = map_to_pixel(r, x1, y1), b = map_to_pixel(r, x2, y2);
    if (a.x > b.x) std::swap(a.x, b.x);
    if (a.y > b.y) std::swap(a.y, b.y);
    int64_t w = b.x - a.x + 1, h = b.y - a.y + 1;
    bool off_image = flags & 4;
    bool inside = a.x >= 0 && a.y >= 0 && b.x < r->width && b.y < r->height;
    // Without an off-image colour, a corner outside the image is an error.
    if (!inside && !off_image) return raise_error(5);
    int32_t bits = r->bits_per_pixel;
    // A block whose size the 16-bit header cannot hold could not be put back.
    if (width_field(bits, w) > 0xFFFF || h > 0xFFFF) return raise_error(5);
    int64_t needed = image_block_bytes(bits, w, h);
    if (!region || region_bytes < needed) return raise_error(5);

    // Pixels outside the image take the given colour cut to the image's depth.
    uint32_t outside = off_image_colour & pixel_size_mask(bits);
    uint8_t* out = static_cast<uint8_t*>(region);
    // pack ORs into the bytes, so the whole block is zeroed first.
    std::memset(out, 0, size_t(needed));
    uint16_t header[2] = {uint16_t(width_field(bits, w)), uint16_t(h)};
    // The header is written low byte first whatever the host's byte order.
    out[0] = uint8_t(header[0]), out[1] = uint8_t(header[0] >> 8);
    out[2] = uint8_t(header[1]), out[3] = uint8_t(header[1] >> 8);
    int64_t stride = row_bytes(bits, w);
    for (int64_t j = 0; j < h; ++j) {
        uint8_t* row = out + 4 + j * stride;
        int64_t y = a.y + j;
        for (int64_t i = 0; i < w; ++i) {
            int64_t x = a.x + i;
            bool on = x >= 0 && y >= 0 && x < r->width && y < r->height;
            pack(row, bits, w, i, on ? read_pixel(r, x, y) : outside);
        }
    }
}

void put_image_block(float x, float y, const void* region, int64_t region_bytes, int32_t action,
                     uint32_t transparent, uint32_t flags) {
    if (pending_error.load()) return;
    ImageRecord* wi = write_image;
    if (wi->is_text || !region || region_bytes <= 3 || action < 0 || action > 5) return raise_error(5);
    if (flags & 1) {
        x += wi->graphics_x, y += wi->graphics_y;
        wi->graphics_x = x, wi->graphics_y = y;
    }
    PixelPoint at = map_to_pixel(wi, x, y);
    const uint8_t* in = static_cast<const uint8_t*>(region);
    int32_t bits = wi->bits_per_pixel;
    // The width field is turned back into pixels, e.g. 20 at 2 bits is 10; a field that does not
    // divide evenly is an error.
    int64_t field = in[0] | in[1] << 8, h = in[2] | in[3] << 8, w = field;
    if (bits == 2) {
        if (field % 2) return raise_error(5);
        w = field / 2;
    } else if (bits == 8) {
        if (field % 8) return raise_error(5);
        w = field / 8;
    }
    bool clip = flags & 2;
    // Without clipping, the whole block must fit on the image.
    bool inside = at.x >= 0 && at.y >= 0 && at.x + w <= wi->width && at.y + h <= wi->height;
    if (!clip && !inside) return raise_error(5);
    // Checked only after the width is decoded, as the size depends on it.
    if (region_bytes < image_block_bytes(bits, w, h)) return raise_error(5);

    bool skip_transparent = flags & 4;
    uint32_t see_through = transparent & pixel_size_mask(bits);
    int64_t stride = row_bytes(bits, w);
    // Only rows and columns that land on the image are visited; e.g. at.y = −3 with h = 10 starts
    // at row 3.
    int64_t first_row = std::max<int64_t>(0, -at.y), last_row = std::min<int64_t>(h, wi->height - at.y);
    int64_t first_column = std::max<int64_t>(0, -at.x), last_column = std::min<int64_t>(w, wi->width - at.x);
    for (int64_t j = first_row; j < last_row; ++j) {
        const uint8_t* row = in + 4 + j * stride;
        for (int64_t i = first_column; i < last_column; ++i) {
            uint32_t v = unpack(row, bits, w, i);
            // Transparency is tested on the block's value before the action, so skipped pixels
            // stay untouched.
            if (skip_transparent && v == see_through) continue;
            int64_t px = at.x + i, py = at.y + j;
            uint32_t d = read_pixel(wi, px, py);
            switch (action) {
            case 1: d = v; break;
            // PRESET writes the complement cut to the colour mask, e.g. 5 at 4 bits becomes 10.
            case 2: d = ~v & wi->colour_mask; break;
            case 3: d &= v; break;
            case 4: d |= v; break;
            default: d ^= v; break;
            }
            write_pixel(wi, px, py, d);
        }
    }
}
