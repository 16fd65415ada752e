// Graphics coordinates, points, lines, VIEW and WINDOW.
#include "runtime/screen/graphics.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"

// rint rather than nearbyint: the same rounding without the costly save
// of the floating-point environment; the inexact flag is never trapped.
int64_t pixel_round(long double value) {
    // NaN is the only value unequal to itself, so it is caught first and sent to -PIXEL_LIMIT.
    // Finite values beyond the limit are clamped before rintl, so the int64_t conversion cannot
    // overflow. For example, 2.5 rounds to 2 and 1e12 becomes 1073741824.
    if (!(value == value)) return -PIXEL_LIMIT;
    if (value > PIXEL_LIMIT) return PIXEL_LIMIT;
    if (value < -PIXEL_LIMIT) return -PIXEL_LIMIT;
    return int64_t(std::rintl(value));
}

// This is the float twin used by map_to_pixel in modes 0 and 1. float(PIXEL_LIMIT) is exact
// because the limit is a power of two.
static int64_t pixel_round(float value) {
    if (!(value == value)) return -PIXEL_LIMIT;
    if (value > float(PIXEL_LIMIT)) return PIXEL_LIMIT;
    if (value < -float(PIXEL_LIMIT)) return -PIXEL_LIMIT;
    return int64_t(std::rint(double(value)));
}

PixelPoint map_to_pixel(const ImageRecord* image, float x, float y) {
    // Coordinate mode 0 uses the rounded values as pixels. Mode 1 adds the viewport origin after
    // rounding. Mode 2 applies the WINDOW scale and offset first, then adds the origin.
    if (image->coordinate_mode != 2) {
        PixelPoint p{pixel_round(x), pixel_round(y)};
        if (image->coordinate_mode == 1) p.x += image->view_origin_x, p.y += image->view_origin_y;
        return p;
    }
    // The products in extended precision before rounding.
    long double fx = (long double)x * image->scale_x + image->offset_x;
    long double fy = (long double)y * image->scale_y + image->offset_y;
    return {pixel_round(fx) + image->view_origin_x, pixel_round(fy) + image->view_origin_y};
}

// map_to_pixel without holding the pixel within PIXEL_LIMIT.
static void map_unclamped(const ImageRecord* image, float x, float y, long double& px, long double& py) {
    // Infinities and NaN pass through unchanged here. That lets callers see an end lying beyond
    // PIXEL_LIMIT, which map_to_pixel would have clamped. For example, in mode 2 with scale 2, x =
    // 1e10 gives 2e10.
    px = x, py = y;
    if (image->coordinate_mode == 2) {
        px = px * image->scale_x + image->offset_x;
        py = py * image->scale_y + image->offset_y;
    }
    px = std::rintl(px), py = std::rintl(py);
    if (image->coordinate_mode != 0) px += image->view_origin_x, py += image->view_origin_y;
}

// Cuts the segment a-b to the box in floating point (Liang-Barsky). False
// when the segment misses the box.
static bool clip_unrounded(long double& ax, long double& ay, long double& bx, long double& by, const PixelBox& box) {
    // t runs from 0 at a to 1 at b. An edge with p < 0 is entered, which raises t0; an edge with p
    // > 0 is left, which lowers t1. For example, a = (-10,5), b = (10,5) against a box from 0 to 9
    // gives t0 = 0.5 and t1 = 0.95, so the ends become (0,5) and (9,5).
    const long double dx = bx - ax, dy = by - ay;
    long double t0 = 0, t1 = 1;
    const long double p[4] = {-dx, dx, -dy, dy};
    const long double q[4] = {ax - box.left, box.right - ax, ay - box.top, box.bottom - ay};
    for (int edge = 0; edge < 4; ++edge) {
        // The segment runs parallel to this edge, so it lies wholly outside it when q < 0, or is
        // never cut by it otherwise.
        if (p[edge] == 0) {
            if (q[edge] < 0) return false;
            continue;
        }
        long double t = q[edge] / p[edge];
        if (p[edge] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    // The start is saved because ax and ay are overwritten before b is computed from it.
    const long double x0 = ax, y0 = ay;
    ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    bx = x0 + t1 * dx, by = y0 + t1 * dy;
    return true;
}

// The box is empty (left > right or top > bottom) when the viewport lies wholly off the image.
// Callers test for this before drawing.
PixelBox viewport_box(const ImageRecord* image) {
    return {std::max<int64_t>(image->view_x1, 0), std::max<int64_t>(image->view_y1, 0),
            std::min<int64_t>(image->view_x2, image->width - 1),
            std::min<int64_t>(image->view_y2, image->height - 1)};
}

static bool inside(const PixelBox& box, int64_t x, int64_t y) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// The box is recomputed for each pixel, so this follows any change to the viewport.
void set_pixel_clipped(int64_t px, int64_t py, uint32_t colour) {
    if (inside(viewport_box(write_image), px, py)) set_pixel(int32_t(px), int32_t(py), colour);
}

void fill_box_clipped(float x1, float y1, float x2, float y2, uint32_t colour) {
    const ImageRecord* w = write_image;
    PixelPoint a = map_to_pixel(w, x1, y1), b = map_to_pixel(w, x2, y2);
    if (a.x > b.x) std::swap(a.x, b.x);
    if (a.y > b.y) std::swap(a.y, b.y);
    PixelBox v = viewport_box(w);
    // The whole box is rejected before clamping. The clamped corners then lie inside the image, so
    // the int32_t casts are in range.
    if (b.x < v.left || a.x > v.right || b.y < v.top || a.y > v.bottom) return;
    fill_box(int32_t(std::max(a.x, v.left)), int32_t(std::max(a.y, v.top)),
             int32_t(std::min(b.x, v.right)), int32_t(std::min(b.y, v.bottom)), colour);
}

// Moves (ax, ay), outside the box, onto the first edge the segment towards
// (bx, by) enters through. False when it enters through none.
static bool move_to_edge(int64_t& ax, int64_t& ay, int64_t bx, int64_t by, const PixelBox& box) {
    // Identical ends have no direction. Ends beyond the same edge cannot cross the box.
    if (ax == bx && ay == by) return false;
    if ((ax < box.left && bx < box.left) || (ax > box.right && bx > box.right) ||
        (ay < box.top && by < box.top) || (ay > box.bottom && by > box.bottom))
        return false;
    // hx is the x change per unit of y and hy the y change per unit of x. A zero denominator gives
    // an infinity that keeps the sign of the move, or 0 when that axis does not change. A vertical
    // segment therefore fails the hx tests and never meets the left or right edge.
    double hx = double(bx - ax) / std::fabs(double(by - ay));
    double hy = double(by - ay) / std::fabs(double(bx - ax));
    auto fits = [](double v, int64_t low, int64_t high) { return v >= double(low) && v <= double(high); };
    // The edges are tried in the order right, left, top, bottom. For a point beyond a corner, the
    // first crossing that lands within the other extent of the box wins. For example, a = (15,5)
    // towards (0,0) on a 0 to 9 box gives hy = -1/3, y = 5 + 6 * (-1/3) = 3, so a becomes (9,3).
    if (ax > box.right && hx < 0) {
        double y = std::rint(double(ay) + double(ax - box.right) * hy);
        if (fits(y, box.top, box.bottom)) return ax = box.right, ay = int64_t(y), true;
    }
    if (ax < box.left && hx > 0) {
        double y = std::rint(double(ay) + double(box.left - ax) * hy);
        if (fits(y, box.top, box.bottom)) return ax = box.left, ay = int64_t(y), true;
    }
    if (ay < box.top && hy > 0) {
        double x = std::rint(double(ax) + double(box.top - ay) * hx);
        if (fits(x, box.left, box.right)) return ay = box.top, ax = int64_t(x), true;
    }
    if (ay > box.bottom && hy < 0) {
        double x = std::rint(double(ax) + double(ay - box.bottom) * hx);
        if (fits(x, box.left, box.right)) return ay = box.bottom, ax = int64_t(x), true;
    }
    return false;
}

bool clip_segment(int64_t& ax, int64_t& ay, int64_t& bx, int64_t& by, const PixelBox& box,
                  int64_t& k) {
    // k is the Chebyshev distance a moved, which equals the major-axis steps draw_pixel_line would
    // have taken before the visible start. Cutting at b needs no count because it does not shift
    // the style.
    k = 0;
    if (box.left > box.right || box.top > box.bottom) return false;
    if (!inside(box, ax, ay)) {
        int64_t x0 = ax, y0 = ay;
        if (!move_to_edge(ax, ay, bx, by, box)) return false;
        k = std::max(std::llabs(ax - x0), std::llabs(ay - y0));
    }
    // b is moved towards the already-clipped a.
    if (!inside(box, bx, by) && !move_to_edge(bx, by, ax, ay, box)) return false;
    return true;
}

void draw_pixel_line(int64_t ax, int64_t ay, int64_t bx, int64_t by, uint32_t colour,
                     uint32_t style, int64_t skipped) {
    ImageRecord* w = write_image;
    PixelBox box = viewport_box(w);
    int64_t k;
    if (!clip_segment(ax, ay, bx, by, box, k)) return;
    k += skipped;
    // Multiplying by 65537 repeats the 16-bit style in both halves. Any 32-bit rotation is then a
    // rotation of the style, and turning by k mod 16 makes the first visible pixel take the style
    // bit it would have had anyway.
    uint32_t pattern = (style & 0xFFFF) * 65537u;
    unsigned turn = unsigned(k & 15);
    if (turn) pattern = pattern << turn | pattern >> (32 - turn);
    int64_t dx = std::llabs(bx - ax), dy = std::llabs(by - ay);
    // Ties (dy == dx) step along y. steps + 1 pixels are visited. For example, (0,0) to (4,2)
    // steps along x with increment 0.5; minor takes 0, 0.5, 1, 1.5, 2 and the rows 0, 1, 1, 2, 2.
    bool along_x = dy < dx;
    int64_t steps = along_x ? dx : dy;
    int64_t major = along_x ? ax : ay, major_step = (along_x ? bx < ax : by < ay) ? -1 : 1;
    float minor = float(along_x ? ay : ax);
    float increment = steps ? float(along_x ? by - ay : bx - ax) / float(steps) : 0.0f;
    // The minor coordinate is rounded half away from zero: a half added in
    // double, where the sum is exact (in float 0.49999997 + 0.5 would
    // round up to 1), then truncated. It never leaves its two clipped
    // ends; the clamp keeps every pixel in the box whatever the float
    // accumulation does.
    int64_t low = along_x ? std::min(ay, by) : std::min(ax, bx);
    int64_t high = along_x ? std::max(ay, by) : std::max(ax, bx);
    size_t width = w->width;
    // In a one-byte image pixel (x,y) sits at y * width + x. A step along x moves one byte; a step
    // along y moves one row.
    size_t major_stride = along_x ? 1 : width, minor_stride = along_x ? width : 1;
    bool bytes = w->bytes_per_pixel == 1, solid = (style & 0xFFFF) == 0xFFFF;
    uint8_t byte = uint8_t(colour & w->colour_mask);
    if (bytes && solid) {  // the common case in a tight loop
        // This path keeps a running byte offset for the major axis and adds only the rounded minor
        // offset on each step.
        ptrdiff_t at = ptrdiff_t(major) * ptrdiff_t(major_stride);
        ptrdiff_t advance = ptrdiff_t(major_step) * ptrdiff_t(major_stride);
        for (int64_t i = 0; i <= steps; ++i, at += advance, minor += increment)
            w->pixels[at + std::clamp(int64_t(double(minor) + 0.5), low, high) * ptrdiff_t(minor_stride)] = byte;
        return;
    }
    for (int64_t i = 0; i <= steps; ++i, major += major_step, minor += increment) {
        if (!solid) {
            // The rotation comes before the test, so the first pixel reads the top style bit. For
            // example, style 0x8000 becomes 0x80008000, then 0x00010001: the first pixel is drawn
            // and the next 15 are skipped.
            pattern = pattern << 1 | pattern >> 31;
            if (!(pattern & 1)) continue;
        }
        // minor stays above -0.5 here, where rounding half away from zero
        // is adding a half and truncating.
        int64_t m = std::clamp(int64_t(double(minor) + 0.5), low, high);
        if (bytes) {
            // A one-byte image writes the masked colour directly. Wider pixels go through
            // set_pixel.
            w->pixels[size_t(major) * major_stride + size_t(m) * minor_stride] = byte;
            continue;
        }
        int64_t x = along_x ? major : m, y = along_x ? m : major;
        set_pixel(int32_t(x), int32_t(y), colour);
    }
}

// A line whose mapped ends lie beyond PIXEL_LIMIT: rounding each end
// onto the limit on its own would bend it, so the line is cut to the
// viewport in floating point first and only then rounded. The steps cut
// off at the start turn the style as if they had been drawn.
static void draw_far_line(long double ax, long double ay, long double bx, long double by, uint32_t colour,
                          uint32_t style) {
    // The unclipped start is kept so the cut-off length can be measured afterwards.
    const long double x0 = ax, y0 = ay;
    const PixelBox box = viewport_box(write_image);
    // An empty viewport is rejected before clipping, since Liang-Barsky would otherwise accept an
    // inverted box.
    if (box.left > box.right || box.top > box.bottom || !clip_unrounded(ax, ay, bx, by, box)) return;
    // The cut is measured between rounded ends, in the same step units as clip_segment's k. It can
    // be far too large for int64_t, so it is reduced mod 16 first; only that phase matters to the
    // style rotation.
    const long double cut = std::max(std::fabs(std::rint(ax) - std::rint(x0)), std::fabs(std::rint(ay) - std::rint(y0)));
    draw_pixel_line(pixel_round(ax), pixel_round(ay), pixel_round(bx), pixel_round(by), colour, style,
                    int64_t(std::fmod(cut, 16.0L)));
}

// This is true only when all four values are finite and at least one lies beyond PIXEL_LIMIT. An
// infinite or NaN end falls back to per-end clamping.
static bool far_finite(long double ax, long double ay, long double bx, long double by) {
    const long double limit = PIXEL_LIMIT;
    for (long double v : {ax, ay, bx, by})
        if (!std::isfinite(v)) return false;  // no direction to follow: clamped as before
    return std::fabs(ax) > limit || std::fabs(ay) > limit || std::fabs(bx) > limit || std::fabs(by) > limit;
}

void draw_unrounded_line(long double ax, long double ay, long double bx, long double by, uint32_t colour,
                         uint32_t style) {
    // Ends within the limit are rounded and drawn with the ordinary pixel line.
    if (far_finite(ax, ay, bx, by)) return draw_far_line(ax, ay, bx, by, colour, style);
    draw_pixel_line(pixel_round(ax), pixel_round(ay), pixel_round(bx), pixel_round(by), colour, style);
}

static void styled_line(float x1, float y1, float x2, float y2, uint32_t colour, uint32_t style) {
    long double ax, ay, bx, by;
    // The unclamped mapping decides the path. Within the limit, map_to_pixel gives the same
    // rounded pixels for the ordinary draw.
    map_unclamped(write_image, x1, y1, ax, ay);
    map_unclamped(write_image, x2, y2, bx, by);
    if (far_finite(ax, ay, bx, by)) return draw_far_line(ax, ay, bx, by, colour, style);
    PixelPoint a = map_to_pixel(write_image, x1, y1), b = map_to_pixel(write_image, x2, y2);
    draw_pixel_line(a.x, a.y, b.x, b.y, colour, style);
}

static bool graphics_write_image() {
    // This is false when an error is already pending. A text image raises error 5 and also stops
    // drawing.
    if (pending_error.load()) return false;
    if (write_image->is_text) {
        raise_error(5);
        return false;
    }
    return true;
}

static void plot(float x, float y, uint32_t colour, uint32_t flags, uint32_t default_colour) {
    ImageRecord* w = write_image;
    // STEP is relative to the graphics cursor, which is held in unmapped coordinates. The cursor
    // and draw_colour are updated even when the pixel falls outside the viewport.
    if (flags & 1) x += w->graphics_x, y += w->graphics_y;
    w->graphics_x = x;
    w->graphics_y = y;
    if (!(flags & 2)) colour = default_colour;
    w->draw_colour = colour;
    PixelPoint p = map_to_pixel(w, x, y);
    set_pixel_clipped(p.x, p.y, colour);
}

void plot_point(float x, float y, uint32_t colour, uint32_t flags) {
    if (graphics_write_image()) plot(x, y, colour, flags, write_image->foreground);
}

void unplot_point(float x, float y, uint32_t colour, uint32_t flags) {
    if (graphics_write_image()) plot(x, y, colour, flags, write_image->background);
}

int64_t point_colour(float x, float y) {
    if (pending_error.load()) return 0;
    const ImageRecord* r = read_image;
    if (r->is_text) {
        raise_error(5);
        return 0;
    }
    PixelPoint p = map_to_pixel(r, x, y);
    // A point outside the viewport (as cut to the image) reads as -1, not as an error. Inside it,
    // a one-byte pixel is masked and a wider one is read as 32 bits.
    if (!inside(viewport_box(r), p.x, p.y)) return -1;
    size_t at = size_t(p.y) * r->width + size_t(p.x);
    if (r->bytes_per_pixel == 1) return r->pixels[at] & r->colour_mask;
    return reinterpret_cast<const uint32_t*>(r->pixels)[at];
}

float point_coordinate(double n) {
    if (!graphics_write_image()) return 0;
    const ImageRecord* w = write_image;
    // n is rounded first, so 0.6 selects 1. Selectors 0 and 1 give the cursor as a rounded pixel
    // (mapped in WINDOW mode but without the viewport origin). Selectors 2 and 3 give it as
    // stored.
    double which = std::rint(n);
    bool world = w->coordinate_mode == 2;
    if (which == 0)
        return float(pixel_round(world ? (long double)w->graphics_x * w->scale_x + w->offset_x
                                       : (long double)w->graphics_x));
    if (which == 1)
        return float(pixel_round(world ? (long double)w->graphics_y * w->scale_y + w->offset_y
                                       : (long double)w->graphics_y));
    if (which == 2) return w->graphics_x;
    if (which == 3) return w->graphics_y;
    raise_error(5);
    return 0;
}

void draw_line(float x1, float y1, float x2, float y2, uint32_t colour, int32_t kind,
               int32_t style, uint32_t flags) {
    if (!graphics_write_image()) return;
    ImageRecord* w = write_image;
    // The first point, when given, may be STEP from the cursor and becomes the cursor; otherwise
    // the line starts at the cursor. A STEP second point is then relative to that first point. For
    // example, with the cursor at (10,10), STEP(5,0)-STEP(0,5) draws from (15,10) to (15,15).
    if (flags & 1) {
        if (flags & 4) x1 += w->graphics_x, y1 += w->graphics_y;
        w->graphics_x = x1, w->graphics_y = y1;
    } else {
        x1 = w->graphics_x, y1 = w->graphics_y;
    }
    if (flags & 2) x2 += w->graphics_x, y2 += w->graphics_y;
    w->graphics_x = x2, w->graphics_y = y2;
    if (!(flags & 8)) colour = w->foreground;
    w->draw_colour = colour;
    // Without a given style every pixel is drawn.
    uint32_t pattern = (flags & 16) ? uint32_t(style) & 0xFFFF : 0xFFFF;
    if (kind == 2) return fill_box_clipped(x1, y1, x2, y2, colour);
    if (kind != 1) return styled_line(x1, y1, x2, y2, colour, pattern);
    // Each side is drawn on its own, so the style restarts at every corner.
    styled_line(x1, y1, x2, y1, colour, pattern);
    styled_line(x2, y1, x2, y2, colour, pattern);
    styled_line(x2, y2, x1, y2, colour, pattern);
    styled_line(x1, y2, x1, y1, colour, pattern);
}

// The WINDOW mapping for the current viewport and WINDOW rectangle. The
// offsets place the world in the viewport's own coordinates, as WINDOW
// itself computes them.
static void window_mapping(ImageRecord* w) {
    // For example, a viewport 0 to 99 wide and a window 0 to 10 give scale 9.9. In the flipped
    // case, with window y from 10 down to 0, scale_y is -9.9 and offset_y is 99, so world y 0 maps
    // to row 99 and y 10 to row 0.
    w->scale_x = float(w->view_x2 - w->view_x1) / (w->window_x2 - w->window_x1);
    w->scale_y = float(w->view_y2 - w->view_y1) / (w->window_y2 - w->window_y1);
    w->offset_x = -w->window_x1 * w->scale_x;
    w->offset_y = -w->window_y1 * w->scale_y;
    if (w->window_y1 > w->window_y2)
        w->offset_y = -w->window_y2 * w->scale_y + float(w->view_y2 - w->view_y1);
}

static void view_border(ImageRecord* w, uint32_t colour) {
    // Each dot is checked against the image, because the border lies one pixel outside the
    // viewport and may fall off the image.
    auto dot = [w, colour](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < w->width && y < w->height) set_pixel(int32_t(x), int32_t(y), colour);
    };
    int64_t left = w->view_x1 - 1, right = w->view_x2 + 1, top = w->view_y1 - 1, bottom = w->view_y2 + 1;
    // The top and bottom rows stop at view_x2, the left column stops at view_y2, and the right
    // column runs the full height. Together they cover every pixel of the ring, corners included.
    for (int64_t x = left; x <= w->view_x2; ++x) dot(x, top), dot(x, bottom);
    for (int64_t y = top; y <= w->view_y2; ++y) dot(left, y);
    for (int64_t y = top; y <= bottom; ++y) dot(right, y);
}

void set_graphics_viewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t fill,
                           uint32_t border, uint32_t flags) {
    if (pending_error.load()) return;
    ImageRecord* w = write_image;
    bool rectangle = flags & 1;
    // Fill, border and SCREEN are valid only with a rectangle.
    if (!rectangle && (flags & 14)) return raise_error(5);
    if (rectangle) {
        auto fits = [](int32_t v, int32_t size) { return v >= 0 && v < size; };
        // Every corner must lie inside the image, or error 5 is raised and nothing changes.
        if (!fits(x1, w->width) || !fits(x2, w->width) || !fits(y1, w->height) || !fits(y2, w->height))
            return raise_error(5);
    }
    w->draw_angle = 0.0;
    w->draw_scale = 1.0;
    if (rectangle) {
        w->view_x1 = std::min(x1, x2), w->view_x2 = std::max(x1, x2);
        w->view_y1 = std::min(y1, y2), w->view_y2 = std::max(y1, y2);
        bool screen = flags & 2;
        // With SCREEN the origin stays at 0, so coordinates stay absolute while drawing is still
        // clipped to the rectangle.
        w->view_origin_x = screen ? 0 : w->view_x1;
        w->view_origin_y = screen ? 0 : w->view_y1;
        if (w->coordinate_mode == 0) w->coordinate_mode = 1;
    } else {
        w->view_x1 = w->view_y1 = 0;
        w->view_x2 = w->width - 1, w->view_y2 = w->height - 1;
        w->view_origin_x = w->view_origin_y = 0;
        if (w->coordinate_mode == 1) w->coordinate_mode = 0;
    }
    // An active WINDOW is rescaled to the new viewport.
    if (w->coordinate_mode == 2) window_mapping(w);
    // A text image keeps the rectangle but takes no pixels.
    if (w->is_text) return;
    // The fill maps the stored WINDOW rectangle and clips it to the viewport. With the reset
    // window (0 to width-1, 0 to height-1) it covers the whole viewport.
    if (flags & 4) fill_box_clipped(w->window_x1, w->window_y1, w->window_x2, w->window_y2, fill);
    if (flags & 8) view_border(w, border);
}

static void reset_window(ImageRecord* w, float p, float q) {
    // Mode 0 is used only when the viewport is the whole image with a zero origin; otherwise mode
    // 1 keeps the origin added.
    w->coordinate_mode = 1;
    w->scale_x = w->scale_y = 1.0f;
    w->offset_x = w->offset_y = 0.0f;
    w->window_x1 = w->window_y1 = 0.0f;
    w->window_x2 = float(w->width - 1), w->window_y2 = float(w->height - 1);
    if (w->view_x1 == 0 && w->view_y1 == 0 && w->view_x2 == w->width - 1 &&
        w->view_y2 == w->height - 1 && w->view_origin_x == 0 && w->view_origin_y == 0)
        w->coordinate_mode = 0;
    // The identity mapping now holds, so the pixel position p, q is the new cursor.
    w->graphics_x = p, w->graphics_y = q;
}

void set_window(float x1, float y1, float x2, float y2, uint32_t flags) {
    if (!graphics_write_image()) return;
    ImageRecord* w = write_image;
    bool rectangle = flags & 1, screen = flags & 2;
    if (screen && !rectangle) return raise_error(5);
    float p = w->graphics_x, q = w->graphics_y;
    // The cursor is taken into viewport pixel coordinates without rounding. At the end it is
    // mapped back into the new world, so it stays on the same spot.
    if (w->coordinate_mode == 2) p = p * w->scale_x + w->offset_x, q = q * w->scale_y + w->offset_y;
    if (!rectangle) return reset_window(w, p, q);
    // A zero-width or zero-height window, or any NaN corner, would make the scale infinite or NaN.
    if (x1 == x2 || y1 == y2 || !(x1 == x1) || !(y1 == y1) || !(x2 == x2) || !(y2 == y2))
        return raise_error(5);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Without SCREEN, y grows upwards. For example, a viewport 100 rows high with WINDOW
    // (0,0)-(10,10) gives scale_y -9.9 and offset_y 99, so world y 0 is row 99.
    if (!screen) std::swap(y1, y2);
    w->coordinate_mode = 2;
    w->window_x1 = x1, w->window_y1 = y1, w->window_x2 = x2, w->window_y2 = y2;
    w->scale_x = float(w->view_x2 - w->view_x1) / (x2 - x1);
    w->scale_y = float(w->view_y2 - w->view_y1) / (y2 - y1);
    w->offset_x = -x1 * w->scale_x;
    w->offset_y = screen ? -y1 * w->scale_y : float(w->view_y2 - w->view_y1) - y2 * w->scale_y;
    // A flipped (non-SCREEN) window has a negative or zero scale_y when the viewport bottom is not
    // above its top. Such a window never matches here, so only a SCREEN window that equals pixel
    // coordinates drops back to modes 0 or 1.
    bool identity = x1 == 0 && y1 == 0 && x2 == float(w->width - 1) && y2 == float(w->height - 1) &&
                    w->scale_x == 1 && w->scale_y == 1 && w->offset_x == 0 && w->offset_y == 0;
    if (identity) return reset_window(w, p, q);
    // This inverts the new mapping of the saved cursor position p, q.
    w->graphics_x = (p - w->offset_x) / w->scale_x;
    w->graphics_y = (q - w->offset_y) / w->scale_y;
}
