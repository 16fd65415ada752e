// CIRCLE: a quarter arc walked by a rotation recurrence and mirrored into
// the four quadrants, each mirror kept only where its angle is in the arc.
#include "runtime/screen/circle.h"

#include <algorithm>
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

// The quarter arc point by point: P_0 first, then each point before one
// that lies more than a pixel from the point plotted last, then the last.
// point(k, px, py) gives P_k and sets the accumulators for it.
template <class Point>
void walk_steps(Quarter& q, int64_t first, int64_t last, Point point) {
    int64_t last_x, last_y;
    point(first, last_x, last_y);
    q.plot(last_x, last_y);
    int64_t prev_x = last_x, prev_y = last_y;
    for (int64_t k = first + 1; k <= last; ++k) {
        int64_t px, py;
        point(k, px, py);
        if (std::llabs(px - last_x) > 1 || std::llabs(py - last_y) > 1) {
            q.plot(prev_x, prev_y);
            last_x = prev_x, last_y = prev_y;
        }
        prev_x = px, prev_y = py;
    }
    q.plot(prev_x, prev_y);
}

struct StepRange {
    int64_t first, last;
};

// The angles in [0, pi/2] at which c * scale + centre lies in [low, high]
// for c = cos (cosine) or sin: one interval, as both are monotonic there.
bool angle_interval(double centre, double scale, double low, double high, bool cosine, double& from, double& to) {
    double a, b;
    if (scale == 0) {
        if (centre < low || centre > high) return false;
        a = 0, b = 1;
    } else {
        a = (low - centre) / scale, b = (high - centre) / scale;
        if (a > b) std::swap(a, b);
        a = std::max(a, 0.0), b = std::min(b, 1.0);
        if (a > b) return false;
    }
    from = cosine ? std::acos(b) : std::asin(a);
    to = cosine ? std::acos(a) : std::asin(b);
    return true;
}

// A quarter turn of more steps than anyone could walk: only the steps whose
// point, in one of the four mirrors, can land within the viewport (with a
// margin for the rounding) are walked, each from its own angle.
void walk_visible_steps(Quarter& q, double rx, double ry, double step, int64_t n) {
    constexpr double MARGIN = 3;  // pixels
    constexpr int64_t PAD = 4;    // steps
    const double left = double(q.box.left) - MARGIN, right = double(q.box.right) + MARGIN;
    const double top = double(q.box.top) - MARGIN, bottom = double(q.box.bottom) + MARGIN;
    StepRange ranges[4];
    int count = 0;
    for (int mirror = 0; mirror < 4; ++mirror) {
        // Mirrors 0 and 1 lie above the centre, 1 and 2 left of it.
        double sx = mirror == 1 || mirror == 2 ? -1 : 1, sy = mirror < 2 ? -1 : 1;
        double x_from, x_to, y_from, y_to;
        if (!angle_interval(double(q.cx), sx * rx, left, right, true, x_from, x_to) ||
            !angle_interval(double(q.cy), sy * ry, top, bottom, false, y_from, y_to))
            continue;
        double from = std::max(x_from, y_from), to = std::min(x_to, y_to);
        if (from > to) continue;
        ranges[count++] = {std::max<int64_t>(0, int64_t(std::floor(from / step)) - PAD),
                           std::min<int64_t>(n, int64_t(std::ceil(to / step)) + PAD)};
    }
    for (int i = 1; i < count; ++i)  // at most four: in order of their first step
        for (int j = i; j > 0 && ranges[j].first < ranges[j - 1].first; --j) std::swap(ranges[j], ranges[j - 1]);
    // A degenerate ellipse (an aspect near 0) may still ask for more steps
    // than are worth walking: then every stride-th one.
    constexpr int64_t BUDGET = int64_t(1) << 24;
    int64_t total = 0;
    for (int i = 0; i < count; ++i) total += ranges[i].last - ranges[i].first + 1;
    const int64_t stride = total > BUDGET ? (total + BUDGET - 1) / BUDGET : 1;
    auto point = [&](int64_t k, int64_t& px, int64_t& py) {
        const double angle = double(k * stride) * step;
        q.a1 = angle, q.a2 = M_PI - angle, q.a3 = M_PI + angle, q.a4 = TWO_PI - angle;
        px = truncate(std::cos(angle) * rx + 0.5), py = truncate(-std::sin(angle) * ry - 0.5);
    };
    int64_t done = -1;  // the last step walked: overlapping ranges are walked once
    for (int i = 0; i < count; ++i) {
        int64_t first = std::max(ranges[i].first, done + 1), last = ranges[i].last;
        if (first > last) continue;
        walk_steps(q, first / stride, last / stride, point);
        done = last;
    }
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

    // Points are held within 2^40 pixels, so more than 2^50 steps would
    // only repeat them.
    double steps = std::min(std::trunc(mapped_radius * TWO_PI / 4 + 0.5), double(int64_t(1) << 50));
    int64_t n = int64_t(steps);
    double step = n > 0 ? HALF_PI / double(n) : 0;
    // Not held within PIXEL_LIMIT like other points: a huge circle whose
    // centre lies farther away still crosses the page where it should.
    Quarter q{round_away(mx), round_away(my), colour,
              Arc{start, end, wraps}, 0, M_PI, M_PI, TWO_PI, w, viewport_box(w),
              !wraps && start == 0 && end == TWO_PI};
    // Points lie within rx + 0.5 and ry + 0.5 of the centre.
    q.inside = q.cx - rx - 1 >= q.box.left && q.cx + rx + 1 <= q.box.right && q.cy - ry - 1 >= q.box.top &&
               q.cy + ry + 1 <= q.box.bottom;
    if (start_line) radius_line(q, start, rx, ry);

    if (n > CIRCLE_MAX_STEPS) {
        walk_visible_steps(q, rx, ry, step, n);
    } else {
        // The unit vector turns by -step a step, and the accumulators follow.
        double u = 1, v = 0, cs = std::cos(step), sn = std::sin(step);
        walk_steps(q, 0, n, [&](int64_t k, int64_t& px, int64_t& py) {
            if (k > 0) {
                double nu = u * cs + v * sn, nv = v * cs - u * sn;
                u = nu, v = nv;
                q.advance(step);
            }
            px = truncate(u * rx + 0.5), py = truncate(v * ry - 0.5);
        });
    }
    if (end_line) radius_line(q, end, rx, ry);
}
