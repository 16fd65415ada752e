// CIRCLE: extents by aspect, closed outlines, arcs, wrapping arcs and
// radius lines, errors.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <queue>
#include <random>
#include <string>
#include <tuple>

#include "drawing.h"
#include "line_model.h"
#include "runtime/screen/circle.h"
#include "runtime/screen/graphics.h"

namespace {

// Used for arc ends and to fold atan2 results into [0, 2π) when checking which angles a drawn arc
// covers.
constexpr double PI = 3.141592653589793;

struct Extent {
    // The sides start inverted, so the first pixel sets all four; an empty set keeps these values
    // and fails any comparison with real coordinates.
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Extent extent_of(const PixelSet& set) {
    Extent e;
    for (auto [x, y] : set)
        e.left = std::min(e.left, x), e.right = std::max(e.right, x), e.top = std::min(e.top, y),
        e.bottom = std::max(e.bottom, y);
    return e;
}

// A closed outline with no gap of more than one pixel: pixels at most two
// columns and two rows apart count as neighbours; the outline must be one
// component in which every pixel has at least two of them.
bool closed_outline(const PixelSet& set) {
    // Without this check, *set.begin() on an empty set would be undefined.
    if (set.empty()) return false;
    // Breadth-first search from one pixel; a pixel enters seen once, when it is first queued, so
    // the walk ends.
    PixelSet seen{*set.begin()};
    std::queue<Pixel> todo;
    todo.push(*set.begin());
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        int neighbours = 0;
        // The 5 x 5 window without its centre counts every neighbour in the set, already seen or
        // not, so each pixel's count is its full degree.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                Pixel n{x + dx, y + dy};
                if ((dx || dy) && set.count(n)) {
                    ++neighbours;
                    if (seen.insert(n).second) todo.push(n);
                }
            }
        // Fewer than two neighbours marks a loose end or a lone pixel. Only reached pixels are
        // checked here; the size test below catches pixels the walk never reached.
        if (neighbours < 2) return false;
    }
    return seen.size() == set.size();
}

class Circle : public Screen {
protected:
    // Every test starts on a fresh mode-12 page; tests that need another mode call fresh_screen
    // again.
    void SetUp() override { fresh_screen(12); }
};

TEST_F(Circle, ExtentsByAspect) {
    const struct {
        int32_t mode;
        double cx, cy, radius, aspect;
        bool aspect_given;
        Extent expected;
    } cases[] = {
        {12, 320, 240, 100, 0, false, {220, 140, 420, 340}},
        {9, 320, 240, 100, 0, false, {220, 167, 420, 313}},   // 35 / 48: ry 72.9
        {12, 320, 240, 100, 2, true, {270, 140, 370, 340}},    // rx 50, ry 100
        {12, 320, 240, 100, 0.5, true, {220, 190, 420, 290}},
        {12, 320, 240, 100, -0.5, true, {220, 190, 420, 290}}, // (aspect + 1) x rx
        {12, 320, 240, 100, -3, true, {220, 140, 420, 340}},   // -1 and below: unchanged
        {13, 160, 100, 50, 0, false, {110, 58, 210, 142}},     // 5 / 6: ry 41.7
        {2, 320, 100, 100, 0, false, {220, 58, 420, 142}},     // 5 / 12: ry 41.7
    };
    for (const auto& c : cases) {
        fresh_screen(c.mode);
        // Flag 2 passes the colour and flag 16 the aspect; without 16 the mode's own aspect
        // applies, as the mode-9 case shows: 100 x 35 / 48 = 72.9, so the top is 240 - 72.9 =
        // 167.1, rounded to 167, and the bottom is 312.9, rounded to 313.
        draw_circle(c.cx, c.cy, c.radius, 0, 0, c.aspect, 1, 2 | (c.aspect_given ? 16 : 0));
        PixelSet lit = lit_pixels(write_image);
        Extent e = extent_of(lit);
        EXPECT_EQ(e.left, c.expected.left) << "mode " << c.mode << " aspect " << c.aspect;
        EXPECT_EQ(e.right, c.expected.right) << "mode " << c.mode << " aspect " << c.aspect;
        EXPECT_EQ(e.top, c.expected.top) << "mode " << c.mode << " aspect " << c.aspect;
        EXPECT_EQ(e.bottom, c.expected.bottom) << "mode " << c.mode << " aspect " << c.aspect;
        EXPECT_TRUE(closed_outline(lit)) << "mode " << c.mode << " aspect " << c.aspect;
    }
}

TEST_F(Circle, OutlinesAreClosedForEveryRadius) {
    // The small radii give quarter turns of very few steps, for example radius 1 gives round(1 x
    // 2π / 4) = 2 in the model, where gaps would show first.
    for (double radius : {1.0, 2.0, 3.0, 5.5, 17.0, 63.0, 150.0, 239.0}) {
        for (double aspect : {1.0, 0.2, 3.7}) {
            fresh_screen(12);
            draw_circle(320, 240, radius, 0, 0, aspect, 15, 2 | 16);
            EXPECT_TRUE(closed_outline(lit_pixels(write_image))) << radius << " aspect " << aspect;
        }
    }
}

TEST_F(Circle, UpperHalfArc) {
    // Flags 4 and 8 give start 0 and end π. Angles grow with y pointing up, so the arc is the
    // upper half, and its two ends lie on the centre row, which is the bottom of its extent.
    draw_circle(320, 240, 100, 0, PI, 0, 15, 2 | 4 | 8);
    PixelSet lit = lit_pixels(write_image);
    Extent e = extent_of(lit);
    EXPECT_EQ(e.left, 220);
    EXPECT_EQ(e.right, 420);
    EXPECT_EQ(e.top, 140);
    EXPECT_EQ(e.bottom, 240);
}

TEST_F(Circle, ArcWithRadiusLinesToBothEnds) {
    // Both angles are negative, so both ends get radius lines. Start is -0.0001 and not -0.0,
    // because -0.0 < 0 is false and would give no line.
    draw_circle(320, 240, 100, -0.0001, -1.5707963267948966, 0, 15, 2 | 4 | 8);
    PixelSet lit = lit_pixels(write_image);
    for (int32_t x = 320; x <= 420; ++x) EXPECT_TRUE(lit.count({x, 240})) << x;
    // The end's line reaches sin(end) x 100 - 0.5 truncated, 99 rows up.
    for (int32_t y = 141; y <= 240; ++y) EXPECT_TRUE(lit.count({320, y})) << y;
    Extent e = extent_of(lit);
    EXPECT_EQ(e.left, 320);
    EXPECT_EQ(e.right, 420);
    EXPECT_EQ(e.top, 140);
    EXPECT_EQ(e.bottom, 240);
    // At 45°, 100 cos 45° = 70.7, so x is 390.7 and y is 240 - 70.7 = 169.3; the three pixels
    // allow for either rounding.
    EXPECT_TRUE(lit.count({391, 169}) || lit.count({390, 169}) || lit.count({391, 170}));  // mid-arc
}

TEST_F(Circle, WrappingArcLeavesOutTheInterval) {
    // With start 3 greater than end 1, the arc wraps: it covers 3 through 2π and 0 to 1, and
    // leaves out (1, 3).
    draw_circle(320, 240, 100, 3, 1, 0, 15, 2 | 4 | 8);
    PixelSet lit = lit_pixels(write_image);
    bool right = false, below = false;
    for (auto [x, y] : lit) {
        // The y difference is flipped so that up is positive, as in the drawing's angles, then
        // folded into [0, 2π).
        double a = std::atan2(240.0 - y, x - 320.0);
        if (a < 0) a += 2 * PI;
        // The 0.02 margins let pixels rounded slightly past an end through.
        EXPECT_FALSE(a > 1.02 && a < 2.98) << x << "," << y << " at " << a;
        // Column 420 (angle 0) and row 340 (angle 3π/2) lie only in the kept part, so reaching
        // both shows the arc went the wrapping way.
        right |= x == 420, below |= y == 340;
    }
    EXPECT_TRUE(right && below);
}

TEST_F(Circle, StepWindowAndViewport) {
    // Colour 0 leaves the page blank but puts the cursor at (100, 100), which the STEP below adds
    // to.
    plot_point(100, 100, 0, 2);
    draw_circle(10, 10, 0, 0, 0, 0, 5, 1 | 2);  // STEP: a dot at (110, 110)
    EXPECT_EQ(lit_pixels(write_image), (PixelSet{{110, 110}}));
    EXPECT_EQ(write_image->graphics_x, 110);
    fresh_screen(12);
    set_window(0, 0, 639, 479, 1 | 2);  // the identity
    set_window(0, 0, 63.9f, 47.9f, 1 | 2);  // 10 pixels a unit
    // The centre maps to (320, 240), and the radius maps through the x scale: (32 + 5) x 10 = 370,
    // less 320, gives 50 pixels.
    draw_circle(32, 24, 5, 0, 0, 0, 5, 2);
    Extent e = extent_of(lit_pixels(write_image));
    EXPECT_EQ(e.left, 270);
    EXPECT_EQ(e.right, 370);
    fresh_screen(12);
    set_graphics_viewport(0, 0, 100, 100, 0, 0, 1 | 2);
    draw_circle(400, 300, 50, 0, 0, 0, 5, 2);  // its box misses the viewport
    EXPECT_TRUE(lit_pixels(write_image).empty());
    // This box overlaps the viewport, so the circle is drawn but clipped to it.
    draw_circle(100, 100, 50, 0, 0, 0, 5, 2);
    for (auto [x, y] : lit_pixels(write_image)) EXPECT_TRUE(x <= 100 && y <= 100);
}

TEST_F(Circle, Errors) {
    // The first case has an end of 7, past 2π. The second has a start of magnitude 6.3, also past
    // 2π. The third has a NaN end. Each must fail with error 5 and draw nothing.
    for (auto [start, end, flags] : {std::tuple{0.0, 7.0, 8u}, {-6.3, 1.0, 12u}, {0.0, std::nan(""), 8u}}) {
        // Cleared so that error() reports only this call.
        pending_error = 0;
        draw_circle(320, 240, 10, start, end, 0, 15, 2 | flags);
        EXPECT_EQ(error(), 5) << start << " " << end;
        EXPECT_TRUE(lit_pixels(write_image).empty());
    }
    fresh_screen(0);
    // On a mode-0 page, CIRCLE fails with error 5 as well.
    draw_circle(1, 1, 1, 0, 0, 0, 1, 0);
    EXPECT_EQ(error(), 5);
}

// CIRCLE as a second implementation written from the drawing rules: the
// quarter arc by the rotation recurrence, the four mirrors each kept where
// its angle accumulator lies in the arc, the point before each jump, and
// the radius lines as unclipped-then-clipped plain lines.
struct CircleCall {
    // The fields are draw_circle's arguments. In the model, flag 1 adds the cursor (STEP), 2 uses
    // the colour, 4 the start, 8 the end and 16 the aspect.
    double x, y, radius, start, end, aspect;
    uint32_t colour, flags;
};

void model_circle(model::Canvas& canvas, const ImageRecord* w, const CircleCall& c, float& cursor_x,
                  float& cursor_y) {
    const double pi = 3.141592653589793, two_pi = 6.283185307179586, half_pi = 1.5707963267948966;
    // A missing start or end defaults to a full turn from 0 to 2π.
    double start = (c.flags & 4) ? c.start : 0, end = (c.flags & 8) ? c.end : two_pi;
    // A negative angle asks for a radius line to its magnitude; -0.0 is not below 0, so it asks
    // for none.
    bool start_line = start < 0, end_line = end < 0;
    start = std::fabs(start), end = std::fabs(end);
    bool wraps = start > end;
    // After the swap, start < end and in_arc keeps what lies outside the interval; the line flags
    // swap too, so each line stays with its angle.
    if (wraps) std::swap(start, end), std::swap(start_line, end_line);
    double x = c.x, y = c.y;
    if (c.flags & 1) x += cursor_x, y += cursor_y;
    // The cursor moves to the centre before the viewport test below, so a circle that draws
    // nothing still moves it.
    cursor_x = float(x), cursor_y = float(y);
    // mr is the point one radius right of the centre, mapped like the centre; their x distance is
    // the radius in pixels, so only the window's x scale sets it.
    double mx = x, my = y, mr = x + c.radius;
    if (w->coordinate_mode == 2) {
        mx = x * double(w->scale_x) + double(w->offset_x);
        my = y * double(w->scale_y) + double(w->offset_y);
        mr = (x + c.radius) * double(w->scale_x) + double(w->offset_x);
    }
    if (w->coordinate_mode != 0) mx += w->view_origin_x, my += w->view_origin_y, mr += w->view_origin_x;
    // mapped keeps the radius before the aspect squashes either axis; the step count uses it.
    double rx = std::fabs(mr - mx), ry = rx, mapped = rx;
    double aspect = c.aspect;
    if (!(c.flags & 16)) {
        switch (w->mode) {
        case 1: case 7: case 13: aspect = 5.0 / 6; break;
        case 2: case 8: aspect = 5.0 / 12; break;
        case 9: case 10: aspect = 35.0 / 48; break;
        default: aspect = 1;
        }
    }
    // Aspect 0.5 gives ry = 50 for rx 100, and aspect 2 gives rx = 50. Exactly 1, and -1 or below,
    // match no branch and leave the circle round.
    if (aspect >= 0 && aspect < 1) ry = aspect * rx;
    else if (aspect > 1) rx = rx / aspect;
    else if (aspect > -1 && aspect < 0) ry = (aspect + 1) * rx;
    // The bounding box, widened by half a pixel, is tested against the viewport; a miss returns
    // before any pixel or radius line.
    if (w->view_x1 > mx + rx + 0.5 || w->view_y1 > my + ry + 0.5 || mx - rx - 0.5 > w->view_x2 ||
        my - ry - 0.5 > w->view_y2)
        return;
    uint32_t colour = (c.flags & 2) ? c.colour : w->foreground;
    // Rounds half away from zero, so -2.5 becomes -3.
    auto away = [](double v) { return int64_t(v >= 0 ? v + 0.5 : v - 0.5); };
    int64_t cx = away(mx), cy = away(my);
    // Steps in a quarter turn: radius 100 gives 100 x 2π / 4 + 0.5 = 157.6, truncated to 157.
    int64_t n = int64_t(mapped * two_pi / 4 + 0.5);
    double step = half_pi / double(n);
    model::Rect v = model::viewport(w);
    auto radius_line = [&](double angle) {
        // These round like the arc's points below, x by adding 0.5 and y by subtracting 0.5 before
        // truncating, so a line ends on the arc's own pixel.
        int64_t dx = int64_t(std::cos(angle) * rx + 0.5), dy = int64_t(std::sin(angle) * ry - 0.5);
        model::pixel_line(canvas, v, cx, cy, cx + dx, cy - dy, colour, 0xFFFF);
    };
    auto in_arc = [&](double a) { return wraps ? (a <= start || a >= end) : (start <= a && a <= end); };
    // Each accumulator holds the angle of one mirror's point. py is negative while the walk runs,
    // so (cx + px, cy + py) lies above-right and starts at 0 rising, the upper-left point starts
    // at π falling, and so on. in_arc thus judges each mirror by its own angle.
    double a1 = 0, a2 = pi, a3 = pi, a4 = two_pi;
    auto dot = [&](int64_t px, int64_t py) {
        if (!model::outside(v, px, py)) canvas.set(px, py, colour);
    };
    auto plot = [&](int64_t px, int64_t py) {
        if (in_arc(a1)) dot(cx + px, cy + py);
        if (in_arc(a2)) dot(cx - px, cy + py);
        if (in_arc(a3)) dot(cx - px, cy - py);
        if (in_arc(a4)) dot(cx + px, cy - py);
    };
    if (start_line) radius_line(start);
    double u = 1, vv = 0;
    std::vector<std::pair<int64_t, int64_t>> points;  // P_0 to P_n
    points.push_back({int64_t(u * rx + 0.5), int64_t(vv * ry - 0.5)});
    plot(points[0].first, points[0].second);
    std::pair<int64_t, int64_t> last = points[0];
    // Each step rotates (u, vv) clockwise by step; vv turns negative, which is up on the page.
    for (int64_t k = 1; k <= n; ++k) {
        double nu = u * std::cos(step) + vv * std::sin(step), nv = vv * std::cos(step) - u * std::sin(step);
        u = nu, vv = nv;
        a1 += step, a3 += step, a2 -= step, a4 -= step;
        points.push_back({int64_t(u * rx + 0.5), int64_t(vv * ry - 0.5)});
        const auto& p = points[size_t(k)];
        // A point within one pixel of the last plotted one is skipped. Once a point jumps further,
        // the point before it is plotted, so plotted pixels stay adjacent. The accumulators have
        // already moved to P_k, so in_arc tests P_k's angle for P_(k-1).
        if (std::llabs(p.first - last.first) <= 1 && std::llabs(p.second - last.second) <= 1) continue;
        plot(points[size_t(k - 1)].first, points[size_t(k - 1)].second);
        last = points[size_t(k - 1)];
    }
    // P_n, the end of the quarter turn, is always plotted.
    plot(points.back().first, points.back().second);
    if (end_line) radius_line(end);
}

TEST(CircleModel, MatchesTheRuntimePixelForPixel) {
    // The fixed seed makes every run draw the same cases; the loop stops after five mismatches.
    std::mt19937 random(1213);
    auto uniform = [&random](double low, double high) { return ::uniform(random, low, high); };
    const int32_t modes[] = {12, 13, 1, 2, 9};
    int mismatches = 0, drawn = 0, arcs = 0, radius_lines = 0, windows = 0;
    for (int trial = 0; trial < 5000 && mismatches < 5; ++trial) {
        // The mode changes every 150 trials, cycling through the five modes.
        if (trial % 150 == 0) fresh_screen(modes[trial / 150 % 5]);
        random_view(random, 1);
        ImageRecord* w = write_image;
        ASSERT_EQ(pending_error.load(), 0);
        double lx, ly, hx, hy;
        model::viewport_in_coordinates(w, lx, ly, hx, hy);
        if (!std::isfinite(lx + ly + hx + hy)) continue;  // a WINDOW over a one-pixel viewport
        double span = std::max(hx - lx, hy - ly);
        const double two_pi = 6.283185307179586;
        // Angles are 0, -0.0 (an end with no radius line), signed multiples of π/4 below 2π, or
        // uniform within ±2π. None exceeds 2π, so no call should raise an error.
        auto angle = [&]() {
            switch (random() % 6) {
            case 0: return 0.0;
            case 1: return -0.0;
            case 2: return double(random() % 8) * two_pi / 8 * (random() % 2 ? 1 : -1);
            default: return uniform(-two_pi, two_pi);
            }
        };
        // The centre can fall 20% of the span outside the view, so some circles are clipped or
        // miss it entirely.
        CircleCall c{uniform(lx - 0.2 * span, hx + 0.2 * span), uniform(ly - 0.2 * span, hy + 0.2 * span), 0,
                     angle(), angle(), 0, uint32_t(random() % 300), uint32_t(random() % 32)};
        switch (random() % 4) {
        case 0: c.radius = double(random() % 6); break;
        case 1: c.radius = uniform(0, span / 8); break;
        default: c.radius = uniform(0, span * 0.4);
        }
        if (random() % 2) c.radius = -c.radius * 0.5;  // a negative radius draws as its size
        switch (random() % 4) {
        case 0: c.aspect = uniform(0, 1); break;
        case 1: c.aspect = uniform(1, 6); break;
        case 2: c.aspect = uniform(-1, 0); break;
        default: c.aspect = random() % 2 ? uniform(-4, -1) : double(random() % 3);
        }
        if (c.flags & 1) c.x = uniform(-0.3, 0.3) * span, c.y = uniform(-0.3, 0.3) * span;
        // A WINDOW over a viewport one pixel wide leaves no finite cursor.
        if (random() % 3 == 0 || !std::isfinite(w->graphics_x) || !std::isfinite(w->graphics_y)) w->graphics_x = float(uniform(lx, hx)), w->graphics_y = float(uniform(ly, hy));
        // mx and my go to the model, which moves them to the centre; cx and cy keep the cursor as
        // it was for the message.
        float cx = w->graphics_x, cy = w->graphics_y, mx = cx, my = cy;
        char what[400];
        std::snprintf(what, sizeof what,
                      "mode %d view %d,%d-%d,%d origin %d,%d coordinates %d scale %.9g,%.9g offset %.9g,%.9g "
                      "cursor %.9g,%.9g CIRCLE %.17g,%.17g r %.17g start %.17g end %.17g aspect %.17g colour %u "
                      "flags %u",
                      w->mode, w->view_x1, w->view_y1, w->view_x2, w->view_y2, w->view_origin_x, w->view_origin_y,
                      w->coordinate_mode, w->scale_x, w->scale_y, w->offset_x, w->offset_y, cx, cy, c.x, c.y,
                      c.radius, c.start, c.end, c.aspect, c.colour, c.flags);
        model::Canvas expected(w);
        model_circle(expected, w, c, mx, my);
        // expected.sets counts the model's pixel writes; only trials that lit something count
        // toward the coverage checks below.
        bool lit = expected.sets > 0;
        drawn += lit, windows += lit && w->coordinate_mode == 2;
        arcs += lit && (c.flags & 12) != 0;
        radius_lines += lit && (((c.flags & 4) && c.start < 0) || ((c.flags & 8) && c.end < 0));
        draw_circle(c.x, c.y, c.radius, c.start, c.end, c.aspect, c.colour, c.flags);
        ASSERT_EQ(pending_error.load(), 0) << what;
        mismatches += !model::matches_model(w, expected, mx, my, what);
    }
    // These floors make sure the random cases lit pixels, arcs, radius lines and windows often
    // enough for the comparisons to mean something.
    EXPECT_GT(drawn, 1600);
    EXPECT_GT(arcs, 1200);
    EXPECT_GT(radius_lines, 480);
    EXPECT_GT(windows, 320);
}

// Circles whose quarter turn takes more steps than are walked one by one
// (radii of millions of pixels and beyond), checked against the ellipse
// itself: every lit pixel lies on it, and wherever it crosses the page,
// within the pixel's rounding, a pixel is lit.
struct HugeEllipse {
    long double cx, cy, rx, ry;
    // The rounded point of the curve in column x (or row y), above and
    // below (left and right of) the centre; false where it misses.
    bool in_column(long double x, int side, long double& y) const {
        long double d = rx - std::fabs(x - cx);  // 1 - t^2 = d (2 rx - d) / rx^2, without cancelling
        if (d < 0) return false;
        // For a column at distance |x - cx| = rx - d, the height is ry √(1 - t²) with t = (rx - d)
        // / rx.
        y = cy + side * ry * std::sqrt(d * (2 * rx - d)) / rx;
        return true;
    }
    bool in_row(long double y, int side, long double& x) const {
        long double d = ry - std::fabs(y - cy);
        if (d < 0) return false;
        x = cx + side * rx * std::sqrt(d * (2 * ry - d)) / ry;
        return true;
    }
    // How far (x, y) lies off the curve, in pixels along the radius.
    long double miss(long double x, long double y) const {
        long double dx = (x - cx) / rx, dy = (y - cy) / ry;
        // The radial distance on the unit circle, scaled by the smaller radius, so the flattest
        // direction gives the tightest bound.
        return std::fabs(std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
    }
};

bool lit_near(const PixelSet& lit, long double x, long double y) {
    // Each curve point is rounded, then its 3 x 3 neighbourhood is searched, so rounding either
    // way counts as lit.
    int32_t px = int32_t(std::lrintl(x)), py = int32_t(std::lrintl(y));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (lit.count({px + dx, py + dy})) return true;
    return false;
}

void expect_on_and_along_the_ellipse(const HugeEllipse& e, const char* what) {
    const ImageRecord* w = write_image;
    PixelSet lit = lit_pixels(w);
    int off = 0, gaps = 0, crossings = 0;
    // Counts lit pixels more than 1.5 pixels off the curve.
    for (auto [x, y] : lit) off += e.miss(x, y) > 1.5L;
    // Curve points a pixel or more inside the page.
    auto check = [&](long double x, long double y) {
        // Points on the page's outer pixel border are skipped, so the neighbourhood search stays
        // on the page.
        if (x < 1 || y < 1 || x > w->width - 2 || y > w->height - 2) return;
        ++crossings;
        gaps += !lit_near(lit, x, y);
    };
    // Columns find the curve where it runs flat, and rows where it runs steep, so no part of it
    // crosses the page unchecked.
    for (int32_t x = 0; x < w->width; ++x)
        for (int side : {-1, 1}) {
            long double y;
            if (e.in_column(x, side, y)) check(x, y);
        }
    for (int32_t y = 0; y < w->height; ++y)
        for (int side : {-1, 1}) {
            long double x;
            if (e.in_row(y, side, x)) check(x, y);
        }
    EXPECT_EQ(off, 0) << what;
    EXPECT_EQ(gaps, 0) << what << " (" << crossings << " crossings)";
}

TEST_F(Circle, AHugeRadiusDrawsEveryStepOnThePage) {
    // The top of a circle ten million pixels across lies along row 240.
    draw_circle(320, 10000240, 10000000, 0, 0, 0, 15, 2);
    // The drop over 320 columns is 320² / (2 x 10⁷) = 0.005 pixel, so the whole row stays on row
    // 240.
    EXPECT_EQ(lit_pixels(write_image), row_pixels(240, {{0, 639}}));
}

TEST_F(Circle, HugeEllipsesFollowTheCurveAcrossThePage) {
    std::mt19937 random(2607);
    for (int trial = 0; trial < 60; ++trial) {
        fresh_screen(12);
        // Log-uniform between 5 x 10⁶ and 10¹¹, so every order of magnitude is tried about
        // equally.
        double radius = std::exp(uniform(random, std::log(5e6), std::log(1e11)));
        double aspect = random() % 3 == 0 ? 1 : uniform(random, 0.2, 3);
        // The same aspect rule as the model: above 1 divides rx, below 1 scales ry.
        double rx = aspect > 1 ? radius / aspect : radius, ry = aspect < 1 ? aspect * radius : radius;
        // A centre that puts a piece of the curve on the page: a point of
        // the page lies on the ellipse at a random angle.
        double angle = uniform(random, 0, 2 * PI);
        double px = uniform(random, 0, 639), py = uniform(random, 0, 479);
        // The centre is set so that (px, py) lies on the curve at angle (y grows downward, hence
        // the plus). Rounding moves the centre by up to half a pixel, so the check uses the
        // rounded centre.
        double x = std::round(px - rx * std::cos(angle)), y = std::round(py + ry * std::sin(angle));
        char what[160];
        std::snprintf(what, sizeof what, "CIRCLE (%.17g, %.17g), %.17g, , , , %.17g", x, y, radius, aspect);
        draw_circle(x, y, radius, 0, 0, aspect, 15, 2 | 16);
        ASSERT_EQ(pending_error.load(), 0) << what;
        expect_on_and_along_the_ellipse({x, y, rx, ry}, what);
    }
}

TEST_F(Circle, AbsurdRadiiEndQuickly) {
    for (double radius : {1e15, 1e30, 3.4e38, 1e300}) {
        fresh_screen(12);
        // Centred one radius below row 240, so the top of the circle touches the page.
        draw_circle(320, 240 + radius, radius, 0, 0, 0, 15, 2);
        // An aspect of 10⁻³⁰⁰ with flag 16 makes ry = 10⁻³⁰⁰ x radius. Both calls must only return
        // and leave no error.
        draw_circle(320, 240, radius, 0, 0, 1e-300, 15, 2 | 16);
        EXPECT_EQ(pending_error.load(), 0) << radius;
    }
}

}  // namespace
