// A second, deliberately plain implementation of the pixel mapping and of
// the clipped, styled line, written from the drawing rules alone, for the
// line and circle tests to compare the runtime with pixel for pixel. It
// draws into a canvas of its own: one value per pixel of a palette page.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/state.h"
#include "runtime/screen/image.h"

namespace model {

struct Rect {
    int64_t l, t, r, b;
};

struct Canvas {
    int32_t width, height;
    uint32_t mask;
    std::vector<uint8_t> pixels;
    Canvas(const ImageRecord* image)
        : width(image->width), height(image->height), mask(image->colour_mask),
          pixels(image->pixels, image->pixels + size_t(image->width) * image->height) {}
    void set(int64_t x, int64_t y, uint32_t colour) {
        // Writing outside the page is a fault of the model or the runtime;
        // the comparison shows it as a pixel the runtime left alone.
        if (x < 0 || y < 0 || x >= width || y >= height) {
            outside = true;
            return;
        }
        pixels[size_t(y) * width + size_t(x)] = uint8_t(colour & mask);
        ++sets;
    }
    bool outside = false;
    // What the drawing went through, for the tests to see that their random
    // cases reach every rule: pixels set, and styled lines whose start was
    // cut off part way through the pattern.
    int64_t sets = 0, styled_clipped_starts = 0;
};

inline Rect viewport(const ImageRecord* image) {
    return {image->view_x1, image->view_y1, image->view_x2, image->view_y2};
}

// x, y of the program's coordinates to pixels. Extended-precision products
// in a WINDOW, every value rounded to nearest with ties to even.
inline int64_t round_even(long double v) {
    long double f = std::floor(v), d = v - f;
    int64_t i = int64_t(f);
    if (d > 0.5L || (d == 0.5L && (i & 1))) ++i;
    return i;
}

inline void map(const ImageRecord* image, float x, float y, int64_t& px, int64_t& py) {
    if (image->coordinate_mode == 2) {
        px = round_even((long double)x * (long double)image->scale_x + (long double)image->offset_x);
        py = round_even((long double)y * (long double)image->scale_y + (long double)image->offset_y);
    } else {
        px = round_even(x), py = round_even(y);
    }
    if (image->coordinate_mode != 0) px += image->view_origin_x, py += image->view_origin_y;
}

inline bool outside(const Rect& v, int64_t x, int64_t y) { return x < v.l || x > v.r || y < v.t || y > v.b; }

// Moves point a, outside the rectangle, along the segment towards b onto
// the first edge that applies; false when none does.
inline bool move_onto_edge(int64_t& ax, int64_t& ay, int64_t bx, int64_t by, const Rect& v) {
    if (ax == bx && ay == by) return false;
    if ((ax < v.l && bx < v.l) || (ax > v.r && bx > v.r) || (ay < v.t && by < v.t) || (ay > v.b && by > v.b))
        return false;
    double hx = double(bx - ax) / std::fabs(double(by - ay));
    double hy = double(by - ay) / std::fabs(double(bx - ax));
    if (ax > v.r && hx < 0) {
        double y = std::nearbyint(double(ay) + double(ax - v.r) * hy);
        if (v.t <= y && y <= v.b) {
            ax = v.r, ay = int64_t(y);
            return true;
        }
    }
    if (ax < v.l && hx > 0) {
        double y = std::nearbyint(double(ay) + double(v.l - ax) * hy);
        if (v.t <= y && y <= v.b) {
            ax = v.l, ay = int64_t(y);
            return true;
        }
    }
    if (ay < v.t && hy > 0) {
        double x = std::nearbyint(double(ax) + double(v.t - ay) * hx);
        if (v.l <= x && x <= v.r) {
            ay = v.t, ax = int64_t(x);
            return true;
        }
    }
    if (ay > v.b && hy < 0) {
        double x = std::nearbyint(double(ax) + double(ay - v.b) * hx);
        if (v.l <= x && x <= v.r) {
            ay = v.b, ax = int64_t(x);
            return true;
        }
    }
    return false;
}

// The line between two pixels: clipped, then walked along its longer axis
// with the shorter one a single-precision float rounded half away from
// zero, each pixel set when the rotating pattern register says so.
inline void pixel_line(Canvas& canvas, const Rect& v, int64_t ax, int64_t ay, int64_t bx, int64_t by,
                       uint32_t colour, uint16_t style) {
    int64_t k = 0;
    if (outside(v, ax, ay)) {
        int64_t x0 = ax, y0 = ay;
        if (!move_onto_edge(ax, ay, bx, by, v)) return;
        k = std::max(std::llabs(ax - x0), std::llabs(ay - y0));
    }
    if (outside(v, bx, by) && !move_onto_edge(bx, by, ax, ay, v)) return;
    if (k % 16 && style != 0xFFFF) ++canvas.styled_clipped_starts;
    uint32_t reg = uint32_t(style) * 65537u;
    for (int64_t i = 0; i < (k & 15); ++i) reg = reg << 1 | reg >> 31;
    int64_t dx = std::llabs(bx - ax), dy = std::llabs(by - ay);
    auto half_away = [](float f) { return int64_t(f >= 0 ? double(f) + 0.5 : double(f) - 0.5); };
    if (dy < dx) {
        int64_t sx = bx < ax ? -1 : 1;
        float y = float(ay), grow = float(by - ay) / float(dx);
        for (int64_t i = 0, x = ax; i <= dx; ++i, x += sx, y += grow) {
            reg = reg << 1 | reg >> 31;
            if (reg & 1) canvas.set(x, half_away(y), colour);
        }
    } else {
        int64_t sy = by < ay ? -1 : 1;
        float x = float(ax), grow = dy ? float(bx - ax) / float(dy) : 0.0f;
        for (int64_t i = 0, y = ay; i <= dy; ++i, y += sy, x += grow) {
            reg = reg << 1 | reg >> 31;
            if (reg & 1) canvas.set(half_away(x), y, colour);
        }
    }
}

// A styled line between two points of the program's coordinates.
inline void styled_line(Canvas& canvas, const ImageRecord* image, float x1, float y1, float x2, float y2,
                        uint32_t colour, uint16_t style) {
    int64_t ax, ay, bx, by;
    map(image, x1, y1, ax, ay);
    map(image, x2, y2, bx, by);
    pixel_line(canvas, viewport(image), ax, ay, bx, by, colour, style);
}

// The filled box: corners mapped and ordered, cut to the viewport.
inline void filled_box(Canvas& canvas, const ImageRecord* image, float x1, float y1, float x2, float y2,
                       uint32_t colour) {
    int64_t ax, ay, bx, by;
    map(image, x1, y1, ax, ay);
    map(image, x2, y2, bx, by);
    if (ax > bx) std::swap(ax, bx);
    if (ay > by) std::swap(ay, by);
    Rect v = viewport(image);
    if (bx < v.l || ax > v.r || by < v.t || ay > v.b) return;
    for (int64_t y = std::max(ay, v.t); y <= std::min(by, v.b); ++y)
        for (int64_t x = std::max(ax, v.l); x <= std::min(bx, v.r); ++x) canvas.set(x, y, colour);
}

// The viewport's corners in the program's coordinates (the reverse of the
// mapping), so that random points fall in and around it.
inline void viewport_in_coordinates(const ImageRecord* w, double& lx, double& ly, double& hx, double& hy) {
    double x1 = w->view_x1 - w->view_origin_x, x2 = w->view_x2 - w->view_origin_x;
    double y1 = w->view_y1 - w->view_origin_y, y2 = w->view_y2 - w->view_origin_y;
    if (w->coordinate_mode == 2) {
        x1 = (x1 - w->offset_x) / w->scale_x, x2 = (x2 - w->offset_x) / w->scale_x;
        y1 = (y1 - w->offset_y) / w->scale_y, y2 = (y2 - w->offset_y) / w->scale_y;
    }
    lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2), hy = std::max(y1, y2);
}

// After the runtime and the model drew the same case: the cursors and the
// pixels agree, or the case fails and the runtime's page takes the model's
// pixels, so that the next case starts from the same page. True when they
// agreed.
inline bool matches_model(ImageRecord* w, const Canvas& expected, float mx, float my, const std::string& what) {
    EXPECT_FALSE(expected.outside) << what;
    EXPECT_EQ(w->graphics_x, mx) << what;
    EXPECT_EQ(w->graphics_y, my) << what;
    size_t count = size_t(w->width) * w->height, differ = 0, first = 0;
    for (size_t i = 0; i < count; ++i)
        if (w->pixels[i] != expected.pixels[i] && !differ++) first = i;
    if (!differ) return true;
    ADD_FAILURE() << what << ": " << differ << " pixels differ, the first at " << first % w->width << ","
                  << first / w->width << " (runtime " << int(w->pixels[first]) << ", model "
                  << int(expected.pixels[first]) << ")";
    std::memcpy(w->pixels, expected.pixels.data(), count);
    return false;
}

}  // namespace model
