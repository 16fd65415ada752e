// CIRCLE: extents by aspect, closed outlines, arcs, wrapping arcs and
// radius lines, errors.
#include <cmath>
#include <queue>

#include "drawing.h"
#include "runtime/screen/circle.h"
#include "runtime/screen/graphics.h"

namespace {

constexpr double PI = 3.141592653589793;

struct Extent {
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
    if (set.empty()) return false;
    PixelSet seen{*set.begin()};
    std::queue<Pixel> todo;
    todo.push(*set.begin());
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        int neighbours = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                Pixel n{x + dx, y + dy};
                if ((dx || dy) && set.count(n)) {
                    ++neighbours;
                    if (seen.insert(n).second) todo.push(n);
                }
            }
        if (neighbours < 2) return false;
    }
    return seen.size() == set.size();
}

class Circle : public Screen {
protected:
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
    for (double radius : {1.0, 2.0, 3.0, 5.5, 17.0, 63.0, 150.0, 239.0}) {
        for (double aspect : {1.0, 0.2, 3.7}) {
            fresh_screen(12);
            draw_circle(320, 240, radius, 0, 0, aspect, 15, 2 | 16);
            EXPECT_TRUE(closed_outline(lit_pixels(write_image))) << radius << " aspect " << aspect;
        }
    }
}

TEST_F(Circle, UpperHalfArc) {
    draw_circle(320, 240, 100, 0, PI, 0, 15, 2 | 4 | 8);
    PixelSet lit = lit_pixels(write_image);
    Extent e = extent_of(lit);
    EXPECT_EQ(e.left, 220);
    EXPECT_EQ(e.right, 420);
    EXPECT_EQ(e.top, 140);
    EXPECT_EQ(e.bottom, 240);
}

TEST_F(Circle, ArcWithRadiusLinesToBothEnds) {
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
    EXPECT_TRUE(lit.count({391, 169}) || lit.count({390, 169}) || lit.count({391, 170}));  // mid-arc
}

TEST_F(Circle, WrappingArcLeavesOutTheInterval) {
    draw_circle(320, 240, 100, 3, 1, 0, 15, 2 | 4 | 8);
    PixelSet lit = lit_pixels(write_image);
    bool right = false, below = false;
    for (auto [x, y] : lit) {
        double a = std::atan2(240.0 - y, x - 320.0);
        if (a < 0) a += 2 * PI;
        EXPECT_FALSE(a > 1.02 && a < 2.98) << x << "," << y << " at " << a;
        right |= x == 420, below |= y == 340;
    }
    EXPECT_TRUE(right && below);
}

TEST_F(Circle, StepWindowAndViewport) {
    plot_point(100, 100, 0, 2);
    draw_circle(10, 10, 0, 0, 0, 0, 5, 1 | 2);  // STEP: a dot at (110, 110)
    EXPECT_EQ(lit_pixels(write_image), (PixelSet{{110, 110}}));
    EXPECT_EQ(write_image->graphics_x, 110);
    fresh_screen(12);
    set_window(0, 0, 639, 479, 1 | 2);  // the identity
    set_window(0, 0, 63.9f, 47.9f, 1 | 2);  // 10 pixels a unit
    draw_circle(32, 24, 5, 0, 0, 0, 5, 2);
    Extent e = extent_of(lit_pixels(write_image));
    EXPECT_EQ(e.left, 270);
    EXPECT_EQ(e.right, 370);
    fresh_screen(12);
    set_graphics_viewport(0, 0, 100, 100, 0, 0, 1 | 2);
    draw_circle(400, 300, 50, 0, 0, 0, 5, 2);  // its box misses the viewport
    EXPECT_TRUE(lit_pixels(write_image).empty());
    draw_circle(100, 100, 50, 0, 0, 0, 5, 2);
    for (auto [x, y] : lit_pixels(write_image)) EXPECT_TRUE(x <= 100 && y <= 100);
}

TEST_F(Circle, Errors) {
    for (auto [start, end, flags] : {std::tuple{0.0, 7.0, 8u}, {-6.3, 1.0, 12u}, {0.0, std::nan(""), 8u}}) {
        pending_error = 0;
        draw_circle(320, 240, 10, start, end, 0, 15, 2 | flags);
        EXPECT_EQ(error(), 5) << start << " " << end;
        EXPECT_TRUE(lit_pixels(write_image).empty());
    }
    fresh_screen(0);
    draw_circle(1, 1, 1, 0, 0, 0, 1, 0);
    EXPECT_EQ(error(), 5);
}

}  // namespace
