// PAINT: a 4-way fill in waves. Each wave spreads from the pixels the last
// one filled; a visited map keeps every pixel to one look per call. The
// lists and the map are kept from call to call.
#include "runtime/screen/paint.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"

namespace {

struct FrontierEntry {
    uint16_t x, y;
    uint8_t directions;  // bit 0 left, 1 right, 2 up, 3 down
};

struct Frontier {
    FrontierEntry* entries = nullptr;
    uint32_t count = 0, capacity = 0;
    bool grow() {
        uint32_t wanted = capacity ? capacity * 2 : (paint_frontier_start ? paint_frontier_start : 1);
        void* bigger = std::realloc(entries, size_t(wanted) * sizeof(FrontierEntry));
        if (!bigger) return false;
        entries = static_cast<FrontierEntry*>(bigger);
        capacity = wanted;
        return true;
    }
    bool push(uint16_t x, uint16_t y, uint8_t directions) {
        if (count == capacity && !grow()) return false;
        entries[count++] = {x, y, directions};
        return true;
    }
};

Frontier current_wave, next_wave;
uint8_t* visited = nullptr;
size_t visited_size = 0;

bool make_scratch(size_t pixels) {
    if (!current_wave.capacity && !current_wave.grow()) return false;
    if (!next_wave.capacity && !next_wave.grow()) return false;
    if (pixels < 307200) pixels = 307200;
    if (visited_size >= pixels) return true;
    std::free(visited);
    visited = static_cast<uint8_t*>(std::calloc(pixels, 1));
    visited_size = visited ? pixels : 0;
    return visited != nullptr;
}

// The pixel's colour as the border test sees it, and the store of the fill.
struct Surface {
    ImageRecord* image;
    uint32_t read(size_t at) const {
        if (image->bytes_per_pixel == 1) return image->pixels[at] & image->colour_mask;
        return reinterpret_cast<const uint32_t*>(image->pixels)[at];
    }
    void fill(size_t at, uint32_t colour) const {
        if (image->bytes_per_pixel == 1) {
            image->pixels[at] = uint8_t(colour);
            return;
        }
        uint32_t* pixel = reinterpret_cast<uint32_t*>(image->pixels) + at;
        *pixel = image->blend_disabled ? colour : blend_pixel(*pixel, colour);
    }
};

constexpr int32_t DX[4] = {-1, 1, 0, 0};
constexpr int32_t DY[4] = {0, 0, -1, 1};
constexpr uint8_t ONWARD[4] = {13, 14, 7, 11};  // every direction but the way back

}  // namespace

uint32_t paint_frontier_start = 65536;

void release_paint_scratch() {
    for (Frontier* f : {&current_wave, &next_wave}) {
        std::free(f->entries);
        *f = Frontier{};
    }
    std::free(visited);
    visited = nullptr;
    visited_size = 0;
}

void paint_area(float x, float y, uint32_t fill, uint32_t border, uint32_t flags) {
    if (pending_error.load()) return;
    ImageRecord* w = write_image;
    if (w->is_text || (flags & 8)) return raise_error(5);
    if (!(flags & 2)) fill = w->foreground;
    if (!(flags & 4)) border = fill;
    if (w->bytes_per_pixel == 1) fill &= w->colour_mask, border &= w->colour_mask;
    w->draw_colour = fill;
    if (flags & 1) x += w->graphics_x, y += w->graphics_y;
    w->graphics_x = x, w->graphics_y = y;
    PixelPoint seed = map_to_pixel(w, x, y);
    PixelBox box = viewport_box(w);
    if (seed.x < box.left || seed.x > box.right || seed.y < box.top || seed.y > box.bottom) return;
    Surface surface{w};
    size_t width = w->width;
    size_t at = size_t(seed.y) * width + size_t(seed.x);
    if (surface.read(at) == border) return;
    if (!make_scratch(width * w->height)) return raise_error(257);

    surface.fill(at, fill);
    visited[at] = 1;
    current_wave.count = next_wave.count = 0;
    current_wave.push(uint16_t(seed.x), uint16_t(seed.y), 15);
    bool out_of_memory = false;
    while (current_wave.count && !out_of_memory) {
        for (uint32_t i = 0; i < current_wave.count && !out_of_memory; ++i) {
            FrontierEntry e = current_wave.entries[i];
            for (int d = 0; d < 4; ++d) {
                if (!(e.directions >> d & 1)) continue;
                int64_t nx = int64_t(e.x) + DX[d], ny = int64_t(e.y) + DY[d];
                if (nx < box.left || nx > box.right || ny < box.top || ny > box.bottom) continue;
                size_t n = size_t(ny) * width + size_t(nx);
                if (visited[n]) continue;
                visited[n] = 1;
                if (surface.read(n) == border) continue;
                surface.fill(n, fill);
                if (!next_wave.push(uint16_t(nx), uint16_t(ny), ONWARD[d])) {
                    out_of_memory = true;
                    break;
                }
            }
        }
        std::swap(current_wave, next_wave);
        next_wave.count = 0;
    }
    std::memset(visited, 0, width * w->height);
    if (out_of_memory) raise_error(257);
}
