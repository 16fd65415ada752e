// PAINT: a 4-way fill from the seed over every pixel of the viewport that
// does not have the border colour, each filled once. It runs by spans: a
// blocked map (border pixels and pixels already filled) is found with
// memchr, and runs are filled whole, which gives the pixels a wave by wave
// walk gives at the speed of a few passes over the page. The span stack
// and the map are kept from call to call.
#include "runtime/screen/paint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"
#include "runtime/values/basic_string.h"

namespace {

struct SpanSeed {
    uint16_t x, y;
};

// A stack of span seeds that doubles when full.
struct SeedStack {
    SpanSeed* entries = nullptr;
    uint32_t count = 0, capacity = 0;
    bool grow() {
        uint32_t wanted = capacity ? capacity * 2 : (paint_frontier_start ? paint_frontier_start : 1);
        void* bigger = std::realloc(entries, size_t(wanted) * sizeof(SpanSeed));
        if (!bigger) return false;
        entries = static_cast<SpanSeed*>(bigger);
        capacity = wanted;
        return true;
    }
    bool push(int64_t x, int64_t y) {
        if (count == capacity && !grow()) return false;
        entries[count++] = {uint16_t(x), uint16_t(y)};
        return true;
    }
};

SeedStack seeds;
uint8_t* blocked = nullptr;  // all zero between calls
size_t blocked_size = 0;

bool make_scratch(size_t pixels) {
    if (!seeds.capacity && !seeds.grow()) return false;
    if (pixels < 307200) pixels = 307200;
    if (blocked_size >= pixels) return true;
    std::free(blocked);
    blocked = static_cast<uint8_t*>(std::calloc(pixels, 1));
    blocked_size = blocked ? pixels : 0;
    return blocked != nullptr;
}

// Marks the border pixels of the box as blocked.
void mark_border(const ImageRecord* image, const PixelBox& box, uint32_t border) {
    size_t width = image->width, count = size_t(box.right - box.left + 1);
    for (int64_t y = box.top; y <= box.bottom; ++y) {
        size_t at = size_t(y) * width + size_t(box.left);
        uint8_t* mark = blocked + at;
        if (image->bytes_per_pixel == 1) {
            const uint8_t* p = image->pixels + at;
            uint8_t mask = uint8_t(image->colour_mask), b = uint8_t(border);
            // Eight pixels a step: a byte of x is zero exactly where the
            // pixel is the border, and becomes a mark of 1.
            constexpr uint64_t ones = 0x0101010101010101u, low7 = 0x7F7F7F7F7F7F7F7Fu;
            uint64_t mask8 = ones * mask, border8 = ones * b;
            size_t i = 0;
#ifdef __SSE2__
            const __m128i m16 = _mm_set1_epi8(char(mask)), b16 = _mm_set1_epi8(char(b)), one = _mm_set1_epi8(1);
            for (; i + 16 <= count; i += 16) {
                __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), m16);
                __m128i marks = _mm_and_si128(_mm_cmpeq_epi8(v, b16), one);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(mark + i), marks);
            }
#endif
            for (; i + 8 <= count; i += 8) {
                uint64_t x;
                std::memcpy(&x, p + i, 8);
                x = (x & mask8) ^ border8;
                uint64_t zero = ~(((x & low7) + low7) | x | low7);
                uint64_t marks = zero >> 7;
                std::memcpy(mark + i, &marks, 8);
            }
            for (; i < count; ++i) mark[i] = (p[i] & mask) == b;
        } else {
            const uint32_t* p = reinterpret_cast<const uint32_t*>(image->pixels) + at;
            for (size_t i = 0; i < count; ++i) mark[i] = p[i] == border;
        }
    }
}

// The pattern of a tiled PAINT while one runs: the colour of every pixel
// of a tile TILE_WIDTH (or 4) pixels wide and rows high, repeated from the
// page's top-left corner.
constexpr int32_t TILE_WIDTH = 8, TILE_ROWS = 64;
struct Tile {
    int32_t width, rows;
    uint32_t colours[TILE_ROWS][TILE_WIDTH];
};
const Tile* active_tile = nullptr;

void fill_tiled_run(ImageRecord* image, size_t at, size_t count) {
    const Tile& t = *active_tile;
    size_t y = at / image->width, x = at % image->width;
    const uint32_t* row = t.colours[y % size_t(t.rows)];
    if (image->bytes_per_pixel == 1) {
        for (size_t i = 0; i < count; ++i) image->pixels[at + i] = uint8_t(row[(x + i) % size_t(t.width)]);
        return;
    }
    uint32_t* p = reinterpret_cast<uint32_t*>(image->pixels) + at;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = row[(x + i) % size_t(t.width)];
        p[i] = image->blend_disabled ? c : blend_pixel(p[i], c);
    }
}

void fill_run(ImageRecord* image, size_t at, size_t count, uint32_t colour) {
    std::memset(blocked + at, 1, count);
    if (active_tile) return fill_tiled_run(image, at, count);
    if (image->bytes_per_pixel == 1) {
        std::memset(image->pixels + at, int(colour), count);
        return;
    }
    uint32_t* p = reinterpret_cast<uint32_t*>(image->pixels) + at;
    if (image->blend_disabled) std::fill_n(p, count, colour);
    else
        for (size_t i = 0; i < count; ++i) p[i] = blend_pixel(p[i], colour);
}

// First position in [from, to) whose map byte is value, or to.
size_t find_in_map(size_t from, size_t to, uint8_t value) {
    if (from >= to) return to;
    const void* hit = std::memchr(blocked + from, value, to - from);
    return hit ? size_t(static_cast<const uint8_t*>(hit) - blocked) : to;
}

// Last position at or below from, not below low, whose map byte is set;
// low - 1 when none.
int64_t find_blocked_left(int64_t from, int64_t low) {
    while (from >= low && !blocked[from]) --from;
    return from;
}

}  // namespace

uint32_t paint_frontier_start = 65536;

void release_paint_scratch() {
    std::free(seeds.entries);
    seeds = SeedStack{};
    std::free(blocked);
    blocked = nullptr;
    blocked_size = 0;
}

namespace {

void fill_area(ImageRecord* w, float x, float y, uint32_t fill, uint32_t border, uint32_t flags);

// The tile's bytes as colours. A row takes one byte per bit plane in the
// planar 16-colour modes (7, 8, 9, 12) and two in mode 10, eight pixels a
// byte, the highest bit leftmost; one byte in modes 2 and 11 (eight
// pixels) and in mode 1 (four pixels of two bits); one byte per pixel, eight
// pixels a row, in 256-colour images, and four bytes a pixel (its value,
// lowest byte first) in 32-bit ones. A short last
// row is made up with zero bytes. False when the tile is empty or has more
// than TILE_ROWS rows.
bool make_tile(const ImageRecord* w, const BasicString* text, Tile* t) {
    int32_t row_bytes = 1, width = TILE_WIDTH;
    switch (w->bits_per_pixel) {
    case 4: row_bytes = 4; break;
    case 2: if (w->mode == 10) row_bytes = 2; else width = 4; break;
    case 8: row_bytes = 8; break;
    case 32: row_bytes = 32; break;
    default: break;
    }
    int32_t length = text->length;
    if (length < 1 || length > TILE_ROWS * row_bytes) return false;
    t->width = width;
    t->rows = (length + row_bytes - 1) / row_bytes;
    auto byte = [&](int32_t r, int32_t k) { return k + r * row_bytes < length ? text->chars[k + r * row_bytes] : 0; };
    for (int32_t r = 0; r < t->rows; ++r) {
        for (int32_t px = 0; px < width; ++px) {
            uint32_t c = 0;
            if (w->bits_per_pixel == 8) {
                c = byte(r, px);
            } else if (w->bits_per_pixel == 32) {
                for (int32_t k = 3; k >= 0; --k) c = c << 8 | byte(r, px * 4 + k);
            } else if (width == 4) {
                c = (byte(r, 0) >> (6 - 2 * px)) & 3;
            } else {
                for (int32_t plane = 0; plane < row_bytes; ++plane)
                    c |= uint32_t((byte(r, plane) >> (7 - px)) & 1) << plane;
            }
            t->colours[r][px] = w->bits_per_pixel == 32 ? c : c & w->colour_mask;
        }
    }
    return true;
}

}  // namespace

void paint_tile(float x, float y, const BasicString* tile, uint32_t border, const BasicString* background,
                uint32_t flags) {
    if (pending_error.load()) return;
    ImageRecord* w = write_image;
    if (w->is_text) return raise_error(5);
    static Tile t;
    if (!make_tile(w, tile, &t)) return raise_error(5);
    // The background slice tells a fill that stops at rows already
    // painted which of them to go on through; this fill never stops
    // early (each pixel is visited once), so it only has to be sound.
    if ((flags & 8) && (!background || background->length > 64)) return raise_error(5);
    if (!(flags & 4)) border = w->foreground;
    if (w->bytes_per_pixel == 1) border &= w->colour_mask;
    active_tile = &t;
    fill_area(w, x, y, w->foreground, border, flags);
    active_tile = nullptr;
}

void paint_area(float x, float y, uint32_t fill, uint32_t border, uint32_t flags) {
    if (pending_error.load()) return;
    ImageRecord* w = write_image;
    if (w->is_text || (flags & 8)) return raise_error(5);
    if (!(flags & 2)) fill = w->foreground;
    if (!(flags & 4)) border = fill;
    if (w->bytes_per_pixel == 1) fill &= w->colour_mask, border &= w->colour_mask;
    w->draw_colour = fill;
    fill_area(w, x, y, fill, border, flags);
}

namespace {

void fill_area(ImageRecord* w, float x, float y, uint32_t fill, uint32_t border, uint32_t flags) {
    if (flags & 1) x += w->graphics_x, y += w->graphics_y;
    w->graphics_x = x, w->graphics_y = y;
    PixelPoint seed = map_to_pixel(w, x, y);
    PixelBox box = viewport_box(w);
    if (seed.x < box.left || seed.x > box.right || seed.y < box.top || seed.y > box.bottom) return;
    size_t width = w->width;
    size_t seed_at = size_t(seed.y) * width + size_t(seed.x);
    uint32_t seed_colour = w->bytes_per_pixel == 1 ? (w->pixels[seed_at] & w->colour_mask)
                                                   : reinterpret_cast<const uint32_t*>(w->pixels)[seed_at];
    if (seed_colour == border) return;
    if (!make_scratch(width * w->height)) return raise_error(257);

    mark_border(w, box, border);
    seeds.count = 0;
    seeds.push(seed.x, seed.y);
    bool out_of_memory = false;
    while (seeds.count && !out_of_memory) {
        SpanSeed s = seeds.entries[--seeds.count];
        size_t row = size_t(s.y) * width;
        if (blocked[row + s.x]) continue;
        // The run through the seed, as far as the blocked pixels allow.
        int64_t left = find_blocked_left(int64_t(row) + s.x, int64_t(row) + box.left) + 1 - int64_t(row);
        int64_t right = int64_t(find_in_map(row + s.x, row + size_t(box.right) + 1, 1) - row) - 1;
        fill_run(w, row + size_t(left), size_t(right - left + 1), fill);
        // One seed for every open run of the rows above and below.
        for (int64_t ny : {int64_t(s.y) - 1, int64_t(s.y) + 1}) {
            if (ny < box.top || ny > box.bottom) continue;
            size_t other = size_t(ny) * width, end = other + size_t(right) + 1;
            size_t at = other + size_t(left);
            while ((at = find_in_map(at, end, 0)) < end) {
                if (!seeds.push(int64_t(at - other), ny)) {
                    out_of_memory = true;
                    break;
                }
                at = find_in_map(at, end, 1);
            }
        }
    }
    for (int64_t row = box.top; row <= box.bottom; ++row)
        std::memset(blocked + size_t(row) * width + size_t(box.left), 0, size_t(box.right - box.left + 1));
    if (out_of_memory) raise_error(257);
}

}  // namespace
