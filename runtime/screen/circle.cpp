// CIRCLE: a quarter arc walked by a rotation recurrence and mirrored into
// the four quadrants, each mirror kept only where its angle is in the arc.
#include "runtime/screen/circle.h"

#include <cmath>
#include <utility>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr double HALF_PI = 1.5707963267948966;

struct Arc {
    double start, end;
    bool wraps;
    bool contains(double a) const { return wraps ? (a <= start || a >= end) : (start <= a && a <= end); }
};

struct Quarter {
    int64_t cx, cy;
    uint32_t colour;
    Arc arc;
    double a1, a2, a3, a4;
    ImageRecord* image;
    PixelBox box;
    bool whole;  // the full turn: every accumulator stays within 0 to 2 pi
    bool inside = false;  // every point lies in the viewport
    void advance(double step) { a1 += step, a3 += step, a2 -= step, a4 -= step; }
    // set_pixel_clipped with the viewport taken once.
    [[gnu::always_inline]] void dot(int64_t x, int64_t y) const {
        if (!inside && (x < box.left || x > box.right || y < box.top || y > box.bottom)) return;
        if (image->bytes_per_pixel == 1)
            image->pixels[size_t(y) * image->width + size_t(x)] = uint8_t(colour & image->colour_mask);
        else
            set_pixel(int32_t(x), int32_t(y), colour);
    }
    [[gnu::always_inline]] void plot(int64_t px, int64_t py) const {
        if (whole) {
            dot(cx + px, cy + py), dot(cx - px, cy + py), dot(cx - px, cy - py), dot(cx + px, cy - py);
            return;
        }
        if (arc.contains(a1)) dot(cx + px, cy + py);
        if (arc.contains(a2)) dot(cx - px, cy + py);
        if (arc.contains(a3)) dot(cx - px, cy - py);
        if (arc.contains(a4)) dot(cx + px, cy - py);
    }
};

// Truncated toward zero; held far outside any image so that absurd radii
// stay in range.
int64_t truncate(double v) {
    constexpr double limit = double(int64_t(1) << 40);
    return int64_t(v > limit ? limit : v < -limit ? -limit : v);
}
int64_t round_away(double v) { return truncate(v >= 0 ? v + 0.5 : v - 0.5); }

void radius_line(const Quarter& q, double angle, double rx, double ry) {
    int64_t c = truncate(std::cos(angle) * rx + 0.5), s = truncate(std::sin(angle) * ry - 0.5);
    draw_pixel_line(q.cx, q.cy, q.cx + c, q.cy - s, q.colour, 0xFFFF);
}

}  // namespace

double default_aspect(int32_t mode) {
    switch (mode) {
    case 1: case 7: case 13: return 0.8333333333333334;
    case 2: case 8: return 0.4166666666666667;
    case 9: case 10: return 0.7291666666666666;
    default: return 1.0;
    }
}

void draw_circle(double x, double y, double radius, double start, double end, double aspect,
                 uint32_t colour, uint32_t flags) {
    if (pending_error.load()) return;
    ImageRecord* w = write_image;
    if (w->is_text) return raise_error(5);
    if (!(flags & 4)) start = 0;
    if (!(flags & 8)) end = TWO_PI;
    bool start_line = start < 0, end_line = end < 0;
    start = std::fabs(start), end = std::fabs(end);
    if (!(start <= TWO_PI) || !(end <= TWO_PI)) return raise_error(5);
    bool wraps = false;
    if (start > end) {
        std::swap(start, end), std::swap(start_line, end_line);
        wraps = true;
    }
    if (flags & 1) x += w->graphics_x, y += w->graphics_y;
    w->graphics_x = float(x), w->graphics_y = float(y);

    // The centre and the radius in pixels, unrounded.
    double mx = x, my = y, mr = x + radius;
    if (w->coordinate_mode == 2)
        mx = x * w->scale_x + w->offset_x, my = y * w->scale_y + w->offset_y, mr = mr * w->scale_x + w->offset_x;
    if (w->coordinate_mode != 0) mx += w->view_origin_x, my += w->view_origin_y, mr += w->view_origin_x;
    double rx = std::fabs(mr - mx), ry = rx, mapped_radius = rx;
    if (!(flags & 16)) aspect = default_aspect(w->mode);
    if (aspect >= 0 && aspect < 1) ry = aspect * rx;
    else if (aspect > 1) rx = rx / aspect;
    else if (aspect > -1 && aspect < 0) ry = (aspect + 1) * rx;
    if (!std::isfinite(mx) || !std::isfinite(my) || !std::isfinite(rx) || !std::isfinite(ry)) return;
    if (w->view_x1 > mx + rx + 0.5 || w->view_y1 > my + ry + 0.5 || mx - rx - 0.5 > w->view_x2 ||
        my - ry - 0.5 > w->view_y2)
        return;
    if (!(flags & 2)) colour = w->foreground;
    w->draw_colour = colour;

    double steps = std::trunc(mapped_radius * TWO_PI / 4 + 0.5);
    int64_t n = steps > double(CIRCLE_MAX_STEPS) ? CIRCLE_MAX_STEPS : int64_t(steps);
    double step = n > 0 ? HALF_PI / double(n) : 0;
    Quarter q{pixel_round(round_away(mx)), pixel_round(round_away(my)), colour,
              Arc{start, end, wraps}, 0, M_PI, M_PI, TWO_PI, w, viewport_box(w),
              !wraps && start == 0 && end == TWO_PI};
    // Points lie within rx + 0.5 and ry + 0.5 of the centre.
    q.inside = q.cx - rx - 1 >= q.box.left && q.cx + rx + 1 <= q.box.right && q.cy - ry - 1 >= q.box.top &&
               q.cy + ry + 1 <= q.box.bottom;
    if (start_line) radius_line(q, start, rx, ry);

    double u = 1, v = 0, cs = std::cos(step), sn = std::sin(step);
    auto point = [&](int64_t& px, int64_t& py) { px = truncate(u * rx + 0.5), py = truncate(v * ry - 0.5); };
    int64_t last_x, last_y;
    point(last_x, last_y);
    q.plot(last_x, last_y);
    int64_t prev_x = last_x, prev_y = last_y;
    for (int64_t k = 1; k <= n; ++k) {
        double nu = u * cs + v * sn, nv = v * cs - u * sn;
        u = nu, v = nv;
        q.advance(step);
        int64_t px, py;
        point(px, py);
        if (std::llabs(px - last_x) > 1 || std::llabs(py - last_y) > 1) {
            q.plot(prev_x, prev_y);
            last_x = prev_x, last_y = prev_y;
        }
        prev_x = px, prev_y = py;
    }
    q.plot(prev_x, prev_y);
    if (end_line) radius_line(q, end, rx, ry);
}
