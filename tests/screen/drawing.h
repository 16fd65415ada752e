// Helpers for the graphics tests: the set of lit pixels of a page, and an
// image whose pixels sit between guard bands that drawing must never touch.
#pragma once
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "fixture.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image_operations.h"

using Pixel = std::pair<int32_t, int32_t>;
using PixelSet = std::set<Pixel>;

inline uint32_t pixel_at(const ImageRecord* image, int32_t x, int32_t y) {
    size_t at = size_t(y) * image->width + size_t(x);
    if (image->bytes_per_pixel == 1) return image->pixels[at];
    uint32_t v;
    std::memcpy(&v, image->pixels + 4 * at, 4);
    return v;
}

// Pixels that differ from the background value (0 by default).
inline PixelSet lit_pixels(const ImageRecord* image, uint32_t background = 0) {
    PixelSet lit;
    for (int32_t y = 0; y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x)
            if (pixel_at(image, x, y) != background) lit.insert({x, y});
    return lit;
}

inline PixelSet row_pixels(int32_t y, std::initializer_list<std::pair<int32_t, int32_t>> runs) {
    PixelSet set;
    for (auto [from, to] : runs)
        for (int32_t x = from; x <= to; ++x) set.insert({x, y});
    return set;
}

// Pages of every graphics mode family, and the 32-bit image.
inline const int32_t GRAPHICS_MODES[] = {1, 2, 7, 8, 9, 10, 11, 12, 13, 32};

// A fresh page of a graphics mode as the write and read image; mode 32 is
// a 320 x 200 image of the program's own on SCREEN 12.
inline void fresh_graphics(int32_t mode) {
    static int32_t own_image = 0;
    // Freed first: a handle another test has freed since would leave error
    // 258 pending, and fresh_screen clears what is pending.
    if (own_image) free_image(own_image, 1);
    own_image = 0;
    fresh_screen(mode == 32 ? 12 : mode);
    if (mode != 32) return;
    own_image = create_image(320, 200, 32, 1);
    set_write_image(own_image);
    set_read_image(own_image);
}

// A number drawn evenly from [low, high].
inline double uniform(std::mt19937& random, double low, double high) {
    return low + (high - low) * double(random()) / double(std::mt19937::max());
}

// A random view of the write image for the model tests: the whole page,
// or VIEW or VIEW SCREEN over random corners; then, one time in five, a
// WINDOW (upward or not) whose sides are min_side to 300 long.
inline void random_view(std::mt19937& random, double min_side) {
    const ImageRecord* w = write_image;
    int32_t width = w->width, height = w->height;
    set_window(0, 0, 0, 0, 0);
    if (random() % 3 == 0) {
        set_graphics_viewport(0, 0, 0, 0, 0, 0, 0);
    } else {
        int32_t x1 = int32_t(random() % width), x2 = int32_t(random() % width);
        int32_t y1 = int32_t(random() % height), y2 = int32_t(random() % height);
        set_graphics_viewport(x1, y1, x2, y2, 0, 0, 1 | (random() % 2 ? 2 : 0));
    }
    if (random() % 5 == 0) {
        double wx1 = uniform(random, -50, 50), wx2 = wx1 + (random() % 2 ? 1 : -1) * uniform(random, min_side, 300);
        double wy1 = uniform(random, -50, 50), wy2 = wy1 + (random() % 2 ? 1 : -1) * uniform(random, min_side, 300);
        set_window(float(wx1), float(wy1), float(wx2), float(wy2), random() % 2 ? 3 : 1);
    }
}

// A width x height image of a mode, made the write and read image, with
// guard bands of a known byte on both sides of its pixels.
class GuardedImage {
public:
    static constexpr size_t GUARD = 8192;
    static constexpr uint8_t GUARD_BYTE = 0xA5;
    GuardedImage(int32_t width, int32_t height, int32_t mode) {
        if (mode == 32 && !BLEND_TABLE) make_blend_tables();
        bytes_ = size_t(width) * height * (mode == 32 ? 4 : 1);
        memory_.assign(bytes_ + 2 * GUARD, GUARD_BYTE);
        std::memset(memory_.data() + GUARD, 0, bytes_);
        index_ = init_image_record(memory_.data() + GUARD, width, height, mode);
        set_write_image(-index_);
        set_read_image(-index_);
    }
    ~GuardedImage() {
        set_write_image(0);
        set_read_image(0);
        free_image_memory(index_);
    }
    ImageRecord* image() const { return image_at(index_); }
    bool guards_intact() const {
        for (size_t i = 0; i < GUARD; ++i)
            if (memory_[i] != GUARD_BYTE || memory_[GUARD + bytes_ + i] != GUARD_BYTE) return false;
        return true;
    }

private:
    std::vector<uint8_t> memory_;
    size_t bytes_ = 0;
    int32_t index_ = 0;
};
