// PSET, PRESET, POINT, LINE with its styles and clipping, VIEW and WINDOW.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <tuple>

#include "drawing.h"
#include "line_model.h"
#include "runtime/screen/graphics.h"

namespace {

class Graphics : public Screen {
protected:
    void SetUp() override { fresh_screen(12); }
};

TEST_F(Graphics, PointsAtTheImageEdges) {
    plot_point(640, 0, 15, 2);
    plot_point(0, 480, 15, 2);
    plot_point(-1, 5, 15, 2);
    EXPECT_TRUE(lit_pixels(write_image).empty());
    plot_point(639, 479, 15, 2);
    EXPECT_EQ(lit_pixels(write_image), (PixelSet{{639, 479}}));
    EXPECT_EQ(write_image->graphics_x, 639);
    EXPECT_EQ(error(), 0);
}

TEST_F(Graphics, PsetMasksAndPresetUsesTheBackground) {
    plot_point(5, 5, 0x1F, 2);          // masked to 4 bits
    EXPECT_EQ(pixel_at(write_image, 5, 5), 15u);
    EXPECT_EQ(write_image->draw_colour, 0x1Fu);
    plot_point(1, 1, 0, 0);             // foreground 15
    EXPECT_EQ(pixel_at(write_image, 1, 1), 15u);
    unplot_point(1, 1, 0, 0);           // background 0
    EXPECT_EQ(pixel_at(write_image, 1, 1), 0u);
    plot_point(2, 3, 9, 3);             // STEP from (1, 1)
    EXPECT_EQ(pixel_at(write_image, 3, 4), 9u);
}

TEST_F(Graphics, PointReadsTheReadImageAndReportsOutside) {
    plot_point(10.6f, 3, 12, 2);
    EXPECT_EQ(point_colour(11, 3), 12);
    EXPECT_EQ(point_colour(-1, 0), -1);
    EXPECT_EQ(point_colour(640, 0), -1);
    EXPECT_EQ(point_coordinate(0), 11);
    EXPECT_EQ(point_coordinate(1), 3);
    EXPECT_FLOAT_EQ(point_coordinate(2), 10.6f);
    EXPECT_EQ(point_coordinate(4), 0);
    EXPECT_EQ(error(), 5);
}

TEST_F(Graphics, PointOnThirtyTwoBitImageIsUnsigned) {
    GuardedImage page(20, 20, 32);
    set_blending(0, 0, 0);
    page.image()->blend_disabled = 1;
    plot_point(3, 4, 0xFF102030u, 2);
    EXPECT_EQ(point_colour(3, 4), int64_t(0xFF102030u));
}

struct LineCase {
    const char* name;
    float x1, y1, x2, y2;
    int32_t style;
    uint32_t flags;
    PixelSet expected;
};

TEST_F(Graphics, StyledAndClippedLines) {
    const LineCase cases[] = {
        {"style from its top bit", 0, 0, 10, 0, 0xF0F0, 1 | 8 | 16, row_pixels(0, {{0, 3}, {8, 10}})},
        {"clipped start continues the pattern", -5, 0, 10, 0, 0xF0F0, 1 | 8 | 16, row_pixels(0, {{3, 6}})},
        {"clipped from the right, walking left", 644, 0, 630, 0, 0xF0F0, 1 | 8 | 16,
         row_pixels(0, {{633, 636}})},  // steps 4 to 11 of 644 down to 630
        {"both ends left of the image", -20, 5, -3, 50, 0xFFFF, 1 | 8, {}},
        {"one point", 7, 7, 7, 7, 0xFFFF, 1 | 8, {{7, 7}}},
        {"empty style", 0, 0, 10, 0, 0, 1 | 8 | 16, {}},
    };
    for (const LineCase& c : cases) {
        fresh_screen(12);
        draw_line(c.x1, c.y1, c.x2, c.y2, 15, 0, c.style, c.flags);
        EXPECT_EQ(lit_pixels(write_image), c.expected) << c.name;
    }
}

TEST_F(Graphics, DiagonalSetsOnePixelPerColumn) {
    draw_line(0, 0, 639, 479, 15, 0, 0, 1 | 8);
    PixelSet lit = lit_pixels(write_image);
    EXPECT_EQ(lit.size(), 640u);
    std::set<int32_t> columns;
    for (auto [x, y] : lit) columns.insert(x);
    EXPECT_EQ(columns.size(), 640u);
    EXPECT_TRUE(lit.count({0, 0}) && lit.count({639, 479}));
}

// Lines from points billions of pixels away keep their direction: the
// pixels on the page are those of the straight line between the two
// points, and a style goes on as if the whole line had been drawn.
TEST_F(Graphics, FarEndpointsKeepTheLineStraight) {
    draw_line(0, 0, 3e9f, 1e9f, 15, 0, 0, 1 | 8);
    PixelSet third;
    for (int32_t x = 0; x < 640; ++x) third.insert({x, int32_t(std::lround(x / 3.0))});
    EXPECT_EQ(lit_pixels(write_image), third);

    std::mt19937 random(3001);
    for (int trial = 0; trial < 300; ++trial) {
        fresh_screen(12);
        // A point on the page and a direction; the ends far along it on
        // one side or both.
        long double px = uniform(random, 20, 619), py = uniform(random, 20, 459);
        long double angle = uniform(random, 0, 2 * 3.141592653589793);
        long double far1 = std::exp(uniform(random, std::log(2e9), std::log(1e14)));
        long double far2 = random() % 2 ? std::exp(uniform(random, std::log(2e9), std::log(1e14))) : uniform(random, 0, 300);
        float x1 = float(px - far1 * std::cos(angle)), y1 = float(py - far1 * std::sin(angle));
        float x2 = float(px + far2 * std::cos(angle)), y2 = float(py + far2 * std::sin(angle));
        if (random() % 2) std::swap(x1, x2), std::swap(y1, y2);
        draw_line(x1, y1, x2, y2, 15, 0, 0, 1 | 8);
        // The line between the two points as pixels (each rounded, as
        // every end of a line is).
        const long double ex1 = std::nearbyint(x1), ey1 = std::nearbyint(y1);
        const long double ex2 = std::nearbyint(x2), ey2 = std::nearbyint(y2);
        long double dx = ex2 - ex1, dy = ey2 - ey1;
        bool along_x = std::fabs(dx) > std::fabs(dy);
        auto minor_at = [&](long double major) {
            return along_x ? ey1 + (major - ex1) * dy / dx : ex1 + (major - ey1) * dx / dy;
        };
        PixelSet lit = lit_pixels(write_image);
        int off = 0, gaps = 0;
        // Within a pixel: the clipped end and each step are rounded once.
        for (auto [x, y] : lit) off += std::fabs((along_x ? y : x) - minor_at(along_x ? x : y)) > 1.001L;
        // Along the segment: between its ends, a pixel inside the page.
        long double from = along_x ? std::min(ex1, ex2) : std::min(ey1, ey2), to = along_x ? std::max(ex1, ex2) : std::max(ey1, ey2);
        for (int32_t major = 1; major < (along_x ? 639 : 479); ++major) {
            if (major < from + 1 || major > to - 1) continue;
            long double minor = minor_at(major);
            if (minor < 1 || minor > (along_x ? 478 : 638)) continue;
            int32_t m = int32_t(std::lrintl(minor));
            bool found = false;
            for (int32_t d = -1; d <= 1; ++d) found |= along_x ? lit.count({major, m + d}) > 0 : lit.count({m + d, major}) > 0;
            gaps += !found;
        }
        EXPECT_EQ(off, 0) << x1 << "," << y1 << " - " << x2 << "," << y2;
        EXPECT_EQ(gaps, 0) << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
}

TEST_F(Graphics, AStyleRunsOnFromAFarStart) {
    for (double start : {-3000000005.0, -1e10, -123456789012.0}) {
        fresh_screen(12);
        // A WINDOW that moves every point 5 pixels right: far floats are
        // multiples of 16, the pixels they stand for are not.
        set_window(-5, 0, 634, 479, 1 | 2);
        float x1 = float(start);
        draw_line(x1, 5, 634, 5, 15, 0, 0xF0F0, 1 | 8 | 16);
        // Pixel x is step (x - first pixel) of the whole line; its bit of
        // the style is read from the top.
        PixelSet expected;
        for (int64_t x = 0; x < 640; ++x) {
            int64_t step = x - (int64_t(x1) + 5);
            if ((0xF0F0 >> (15 - step % 16)) & 1) expected.insert({int32_t(x), 5});
        }
        EXPECT_EQ(lit_pixels(write_image), expected) << start;
    }
}

TEST_F(Graphics, InsideToOutsideStopsAtTheViewportEdge) {
    set_graphics_viewport(100, 100, 199, 199, 0, 0, 1 | 2);
    draw_line(150, 150, 400, 150, 15, 0, 0, 1 | 8);
    EXPECT_EQ(lit_pixels(write_image), row_pixels(150, {{150, 199}}));
}

TEST_F(Graphics, CursorAndStepForms) {
    draw_line(0, 0, 100, 100, 15, 0, 0, 8);  // from the cursor (320, 240)
    PixelSet lit = lit_pixels(write_image);
    EXPECT_TRUE(lit.count({320, 240}) && lit.count({100, 100}));
    draw_line(10, 10, 5, 5, 15, 0, 0, 1 | 2 | 8);
    EXPECT_EQ(write_image->graphics_x, 15);
    EXPECT_EQ(write_image->graphics_y, 15);
    EXPECT_EQ(pixel_at(write_image, 15, 15), 15u);
    draw_line(1, 1, 2, 2, 15, 0, 0, 1 | 2 | 4 | 8);  // both STEP: (16,16)-(18,18)
    EXPECT_EQ(pixel_at(write_image, 16, 16), 15u);
    EXPECT_EQ(write_image->graphics_x, 18);
}

TEST_F(Graphics, BoxesAndFilledBoxes) {
    draw_line(10, 10, 13, 12, 4, 1, 0, 1 | 8);
    PixelSet box = lit_pixels(write_image);
    EXPECT_EQ(box.size(), 10u);  // the outline of a 4 x 3 box
    EXPECT_FALSE(box.count({11, 11}));
    fresh_screen(12);
    draw_line(13, 12, 10, 10, 4, 2, 0x0F0F, 1 | 8 | 16);  // style ignored
    EXPECT_EQ(lit_pixels(write_image).size(), 12u);
    fresh_screen(12);
    draw_line(-50, -50, 2, 1, 4, 2, 0, 1 | 8);  // clamped to the image
    EXPECT_EQ(lit_pixels(write_image).size(), 6u);
    draw_line(700, 0, 800, 10, 4, 2, 0, 1 | 8);
    EXPECT_EQ(lit_pixels(write_image).size(), 6u);
}

TEST_F(Graphics, ViewportOriginAndScreenForm) {
    set_graphics_viewport(100, 100, 199, 199, 0, 0, 1);
    EXPECT_EQ(write_image->coordinate_mode, 1);
    plot_point(0, 0, 15, 2);
    plot_point(150, 0, 15, 2);
    EXPECT_EQ(lit_pixels(write_image), (PixelSet{{100, 100}}));
    fresh_screen(12);
    set_graphics_viewport(199, 199, 100, 100, 0, 0, 1 | 2);
    plot_point(0, 0, 15, 2);
    plot_point(150, 150, 15, 2);
    EXPECT_EQ(lit_pixels(write_image), (PixelSet{{150, 150}}));
    EXPECT_EQ(point_colour(0, 0), -1);
    set_graphics_viewport(0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(write_image->coordinate_mode, 0);
    EXPECT_EQ(write_image->view_x2, 639);
}

TEST_F(Graphics, ViewFillAndBorder) {
    set_graphics_viewport(10, 10, 19, 14, 2, 7, 1 | 4 | 8);
    const ImageRecord* w = write_image;
    int32_t filled = 0, border = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            uint32_t v = pixel_at(w, x, y);
            bool in = x >= 10 && x <= 19 && y >= 10 && y <= 14;
            bool frame = !in && x >= 9 && x <= 20 && y >= 9 && y <= 15;
            EXPECT_EQ(v, in ? 2u : frame ? 7u : 0u) << x << "," << y;
            filled += v == 2, border += v == 7;
        }
    EXPECT_EQ(filled, 50);
    EXPECT_EQ(border, 12 * 7 - 50);
    // A frame at the image's edge keeps to the image.
    fresh_screen(12);
    set_graphics_viewport(0, 0, 639, 479, 0, 7, 1 | 8);
    EXPECT_TRUE(lit_pixels(write_image).empty());
}

TEST_F(Graphics, ViewErrors) {
    const struct {
        int32_t x1, y1, x2, y2;
        uint32_t flags;
    } cases[] = {{0, 0, 640, 10, 1}, {-1, 0, 10, 10, 1}, {0, 0, 10, 480, 1}, {0, 0, 0, 0, 2},
                 {0, 0, 0, 0, 4}, {0, 0, 0, 0, 8}};
    for (auto c : cases) {
        pending_error = 0;
        set_graphics_viewport(c.x1, c.y1, c.x2, c.y2, 1, 1, c.flags);
        EXPECT_EQ(error(), 5) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " flags " << c.flags;
        EXPECT_EQ(write_image->coordinate_mode, 0);
    }
}

TEST_F(Graphics, ViewResetsAngleAndScale) {
    write_image->draw_angle = 90;
    write_image->draw_scale = 3;
    set_graphics_viewport(1, 1, 5, 5, 0, 0, 1);
    EXPECT_EQ(write_image->draw_angle, 0.0);
    EXPECT_EQ(write_image->draw_scale, 1.0);
}

TEST_F(Graphics, WindowPointsTheYAxisUp) {
    set_window(0, 0, 100, 100, 1);
    EXPECT_EQ(write_image->coordinate_mode, 2);
    plot_point(0, 0, 15, 2);
    plot_point(100, 100, 14, 2);
    EXPECT_EQ(pixel_at(write_image, 0, 479), 15u);
    EXPECT_EQ(pixel_at(write_image, 639, 0), 14u);
    EXPECT_EQ(point_coordinate(0), 639);
    EXPECT_EQ(point_coordinate(1), 0);
    EXPECT_FLOAT_EQ(point_coordinate(2), 100);
    EXPECT_EQ(point_colour(0, 0), 15);
}

TEST_F(Graphics, WindowScreenKeepsTheYAxisDown) {
    set_window(100, 100, 0, 0, 1 | 2);
    plot_point(0, 0, 15, 2);
    plot_point(100, 100, 14, 2);
    EXPECT_EQ(pixel_at(write_image, 0, 0), 15u);
    EXPECT_EQ(pixel_at(write_image, 639, 479), 14u);
}

TEST_F(Graphics, WindowKeepsTheCursorOnItsPixel) {
    plot_point(64, 48, 15, 2);
    set_window(0, 0, 10, 10, 1 | 2);  // 639 / 10 by 479 / 10 per unit
    float x = write_image->graphics_x, y = write_image->graphics_y;
    EXPECT_NEAR(x, 64 / 63.9f, 1e-4);
    EXPECT_NEAR(y, 48 / 47.9f, 1e-4);
    set_window(0, 0, 0, 0, 0);  // back to pixels, cursor on the same pixel
    EXPECT_EQ(write_image->coordinate_mode, 0);
    EXPECT_NEAR(write_image->graphics_x, 64, 1e-3);
    EXPECT_NEAR(write_image->graphics_y, 48, 1e-3);
}

TEST_F(Graphics, WindowIdentityAndErrors) {
    set_window(0, 0, 639, 479, 1 | 2);
    EXPECT_EQ(write_image->coordinate_mode, 0);
    set_graphics_viewport(10, 10, 20, 20, 0, 0, 1);
    set_window(0, 0, 0, 0, 0);
    EXPECT_EQ(write_image->coordinate_mode, 1);
    for (auto [x1, y1, x2, y2, flags] : {std::tuple{0.f, 0.f, 0.f, 10.f, 1u}, {0.f, 5.f, 10.f, 5.f, 1u},
                                         {0.f, 0.f, 1.f, 1.f, 2u}}) {
        pending_error = 0;
        set_window(x1, y1, x2, y2, flags);
        EXPECT_EQ(error(), 5) << x1 << "," << y1 << "-" << x2 << "," << y2;
    }
}

TEST_F(Graphics, ViewAfterWindowMapsTheWorldIntoTheNewViewport) {
    set_window(0, 0, 100, 100, 1);
    set_graphics_viewport(100, 100, 199, 199, 0, 0, 1);
    plot_point(0, 0, 15, 2);
    plot_point(100, 100, 14, 2);
    EXPECT_EQ(pixel_at(write_image, 100, 199), 15u);
    EXPECT_EQ(pixel_at(write_image, 199, 100), 14u);
}

TEST_F(Graphics, ClsFillsTheViewportAndCentresTheCursor) {
    set_graphics_viewport(100, 100, 199, 149, 0, 0, 1);
    clear_screen(0, 3, 2);
    EXPECT_EQ(lit_pixels(write_image).size(), 100u * 50u);
    EXPECT_EQ(pixel_at(write_image, 100, 100), 3u);
    EXPECT_EQ(pixel_at(write_image, 99, 100), 0u);
    EXPECT_EQ(write_image->graphics_x, 50);
    EXPECT_EQ(write_image->graphics_y, 25);
}

// A WINDOW whose scale has the mantissa 1 + 2^-23 and whose point has
// 1 - 2^-23: the product is 0.125 - 2^-49, and with the offset 17.375 the
// exact sum lies just below 17.5, so the pixel is 17. Formed in double the
// sum rounds to 17.5 first and then, ties to even, to 18.
TEST_F(Graphics, WindowProductsKeepTheirLowBits) {
    set_window(-18219006.0f, 0, 651820992.0f, 479, 1 | 2);
    ASSERT_EQ(write_image->offset_x, 17.375f);
    plot_point(131071.984375f, 10, 15, 2);
    EXPECT_EQ(lit_pixels(write_image), (PixelSet{{17, 10}}));
    EXPECT_EQ(point_colour(131071.984375f, 10), 15);
    draw_line(131071.984375f, 20, 131071.984375f, 22, 14, 0, 0, 1 | 8);
    EXPECT_EQ(pixel_at(write_image, 17, 21), 14u);
    EXPECT_EQ(pixel_at(write_image, 18, 21), 0u);
}

// Under a WINDOW, CLS and VIEW's fill cover exactly the viewport, whatever
// the WINDOW's awkward numbers, and CLS puts the cursor on the viewport's
// middle in world coordinates.
TEST_F(Graphics, ClsAndViewFillUnderAWindowCoverTheViewport) {
    PixelSet viewport;
    for (int32_t y = 100; y <= 149; ++y)
        for (int32_t x = 100; x <= 199; ++x) viewport.insert({x, y});
    for (uint32_t screen : {0u, 2u}) {
        fresh_screen(12);
        set_graphics_viewport(100, 100, 199, 149, 0, 0, 1);
        set_window(-1.7f, 3.3f, 2.9f, 11.1f, 1 | screen);
        clear_screen(0, 3, 2);
        EXPECT_EQ(lit_pixels(write_image), viewport) << "WINDOW flags " << (1 | screen);
        fresh_screen(12);
        set_window(-1.7f, 3.3f, 2.9f, 11.1f, 1 | screen);
        set_graphics_viewport(100, 100, 199, 149, 2, 0, 1 | 4);
        EXPECT_EQ(lit_pixels(write_image), viewport) << "WINDOW flags " << (1 | screen);
        EXPECT_EQ(pixel_at(write_image, 100, 100), 2u);
    }
    fresh_screen(12);
    set_graphics_viewport(100, 100, 199, 149, 0, 0, 1);
    set_window(0, 0, 9.9f, 4.9f, 1 | 2);  // 10 pixels a unit
    plot_point(0, 0, 5, 2);
    clear_screen(0, 3, 2);
    EXPECT_EQ(lit_pixels(write_image), viewport);
    EXPECT_NEAR(write_image->graphics_x, 5, 1e-5);
    EXPECT_NEAR(write_image->graphics_y, 2.5, 1e-5);
}

TEST_F(Graphics, TextImageIsError5ExceptForView) {
    fresh_screen(0);
    using Call = void (*)();
    const Call calls[] = {
        [] { plot_point(1, 1, 1, 2); },
        [] { unplot_point(1, 1, 1, 2); },
        [] { point_colour(1, 1); },
        [] { point_coordinate(0); },
        [] { draw_line(0, 0, 1, 1, 1, 0, 0, 1); },
        [] { set_window(0, 0, 1, 1, 1); },
    };
    for (Call call : calls) {
        pending_error = 0;
        call();
        EXPECT_EQ(error(), 5);
    }
    pending_error = 0;
    set_graphics_viewport(1, 1, 10, 10, 4, 4, 1 | 4 | 8);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(row_text(write_image, 1), std::string(80, ' '));
}

TEST_F(Graphics, NothingHappensWhileAnErrorIsPending) {
    pending_error = 7;
    plot_point(1, 1, 15, 2);
    draw_line(0, 0, 10, 10, 15, 0, 0, 1 | 8);
    set_graphics_viewport(1, 1, 5, 5, 3, 3, 15);
    set_window(0, 0, 1, 1, 1);
    EXPECT_TRUE(lit_pixels(write_image).empty());
    EXPECT_EQ(write_image->coordinate_mode, 0);
}

// The unclipped line, written from the rules: dx + 1 (or dy + 1) steps, the
// minor axis a float rounded half away from zero, the style read from the
// top bit. Clipping against the viewport keeps exactly its pixels inside
// the viewport for horizontal and vertical lines.
PixelSet model_axis_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t style, int32_t l,
                         int32_t t, int32_t r, int32_t b) {
    PixelSet set;
    int32_t steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    int32_t sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, sy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    for (int32_t i = 0; i <= steps; ++i) {
        int32_t x = x1 + sx * i, y = y1 + sy * i;
        if ((style >> (15 - i % 16) & 1) && x >= l && x <= r && y >= t && y <= b) set.insert({x, y});
    }
    return set;
}

TEST_F(Graphics, ClippedAxisLinesKeepTheUnclippedPatternOverRandomCases) {
    std::mt19937 random(1211);
    for (int trial = 0; trial < 300; ++trial) {
        fresh_screen(12);
        int32_t l = random() % 600, t = random() % 400;
        int32_t r = l + random() % (640 - l), b = t + random() % (480 - t);
        set_graphics_viewport(l, t, r, b, 0, 0, 1 | 2);
        uint16_t style = uint16_t(random());
        int32_t a = int32_t(random() % 1000) - 200, c = int32_t(random() % 1000) - 200;
        int32_t fixed = int32_t(random() % 700) - 100;
        bool horizontal = random() % 2;
        int32_t x1 = horizontal ? a : fixed, x2 = horizontal ? c : fixed;
        int32_t y1 = horizontal ? fixed : a, y2 = horizontal ? fixed : c;
        draw_line(float(x1), float(y1), float(x2), float(y2), 15, 0, style, 1 | 8 | 16);
        ASSERT_EQ(lit_pixels(write_image), model_axis_line(x1, y1, x2, y2, style, l, t, r, b))
            << x1 << "," << y1 << "-" << x2 << "," << y2 << " in " << l << "," << t << "-" << r << "," << b
            << " style " << style;
    }
}

// Any line: every lit pixel lies in the viewport, and an unclipped one sets
// exactly max(dx, dy) + 1 pixels, its two ends included.
TEST_F(Graphics, RandomLinesStayInTheViewportAndSetOnePixelPerStep) {
    std::mt19937 random(20261211);
    for (int trial = 0; trial < 300; ++trial) {
        fresh_screen(12);
        int32_t x1 = random() % 640, y1 = random() % 480, x2 = random() % 640, y2 = random() % 480;
        draw_line(float(x1), float(y1), float(x2), float(y2), 15, 0, 0, 1 | 8);
        PixelSet lit = lit_pixels(write_image);
        ASSERT_EQ(lit.size(), size_t(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
        ASSERT_TRUE(lit.count({x1, y1}) && lit.count({x2, y2}));
    }
}

// LINE as a whole, from the model: the points with their STEP forms and
// the cursor, the default colour and style, and the three kinds.
struct LineCall {
    float x1, y1, x2, y2;
    uint32_t colour;
    int32_t kind, style;
    uint32_t flags;
};

void model_draw_line(model::Canvas& canvas, const ImageRecord* image, const LineCall& c, float& cursor_x,
                     float& cursor_y) {
    float x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    if (c.flags & 1) {
        if (c.flags & 4) x1 += cursor_x, y1 += cursor_y;
    } else {
        x1 = cursor_x, y1 = cursor_y;
    }
    if (c.flags & 2) x2 += x1, y2 += y1;
    cursor_x = x2, cursor_y = y2;
    uint32_t colour = (c.flags & 8) ? c.colour : image->foreground;
    uint16_t style = (c.flags & 16) ? uint16_t(c.style) : 0xFFFF;
    if (c.kind == 2) return model::filled_box(canvas, image, x1, y1, x2, y2, colour);
    if (c.kind != 1) return model::styled_line(canvas, image, x1, y1, x2, y2, colour, style);
    model::styled_line(canvas, image, x1, y1, x2, y1, colour, style);
    model::styled_line(canvas, image, x2, y1, x2, y2, colour, style);
    model::styled_line(canvas, image, x2, y2, x1, y2, colour, style);
    model::styled_line(canvas, image, x1, y2, x1, y1, colour, style);
}

std::string describe(const ImageRecord* w, const LineCall& c, float cx, float cy) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "mode %d view %d,%d-%d,%d origin %d,%d coordinates %d window scale %.9g,%.9g offset %.9g,%.9g "
                  "cursor %.9g,%.9g LINE %.9g,%.9g-%.9g,%.9g colour %u kind %d style %04X flags %u",
                  w->mode, w->view_x1, w->view_y1, w->view_x2, w->view_y2, w->view_origin_x, w->view_origin_y,
                  w->coordinate_mode, w->scale_x, w->scale_y, w->offset_x, w->offset_y, cx, cy, c.x1, c.y1, c.x2,
                  c.y2, c.colour, c.kind, c.style & 0xFFFF, c.flags);
    return text;
}

// Random sloped and straight lines, boxes and filled boxes, styled and
// solid, under random viewports and WINDOWs, near and far outside: the
// runtime's pixels must be the model's, pixel for pixel.
TEST(LineModel, MatchesTheRuntimePixelForPixel) {
    std::mt19937 random(20261213);
    auto uniform = [&random](double low, double high) { return ::uniform(random, low, high); };
    const int32_t modes[] = {12, 13, 1, 2, 9};
    int mismatches = 0, drawn = 0, styled_clipped = 0, boxes = 0, windows = 0;
    for (int trial = 0; trial < 10000 && mismatches < 5; ++trial) {
        if (trial % 200 == 0) fresh_screen(modes[trial / 200 % 5]);
        // The viewport: the whole page, VIEW or VIEW SCREEN; then perhaps a WINDOW.
        random_view(random, 0.5);
        ImageRecord* w = write_image;
        ASSERT_EQ(pending_error.load(), 0);
        // Points mostly in and around the viewport, some far away.
        auto coordinate = [&](double low, double high) -> float {
            double span = high - low;
            switch (random() % 8) {
            case 0: return float(uniform(low - 40 * span, high + 40 * span));
            case 1: return float(std::round(uniform(low - span, high + span)));
            case 2: return float(std::round(uniform(low - span, high + span) * 2) / 2);
            default: return float(uniform(low - 0.2 * span, high + 0.2 * span));
            }
        };
        double lx, ly, hx, hy;
        model::viewport_in_coordinates(w, lx, ly, hx, hy);
        if (!std::isfinite(lx + ly + hx + hy)) continue;  // a WINDOW over a one-pixel viewport
        LineCall c{coordinate(lx, hx), coordinate(ly, hy), coordinate(lx, hx), coordinate(ly, hy),
                   uint32_t(random() % 300), 0, int32_t(random()), 0};
        if (random() % 4 == 0) c.x2 = c.x1;  // straight lines now and then
        else if (random() % 4 == 0) c.y2 = c.y1;
        uint32_t r = uint32_t(random());
        c.kind = r % 10 < 6 ? 0 : r % 10 < 8 ? 1 : 2;
        c.flags = (r & 0x100 ? 0 : 1) | (r & 0x200 ? 2 : 0) | (r & 0x400 ? 4 : 0) | (r & 0x800 ? 0 : 8) |
                  (r & 0x1000 ? 16 : 0);
        if (r & 0x2000) c.style = 0xFFFF;
        if (c.flags & 6) {  // relative parts small, so that the line still crosses the viewport
            if (c.flags & 4) c.x1 = float(uniform(-0.5, 0.5) * (hx - lx)), c.y1 = float(uniform(-0.5, 0.5) * (hy - ly));
            if (c.flags & 2) c.x2 = float(uniform(-0.5, 0.5) * (hx - lx)), c.y2 = float(uniform(-0.5, 0.5) * (hy - ly));
        }
        // A WINDOW over a viewport one pixel wide leaves no finite cursor.
        if (random() % 3 == 0 || !std::isfinite(w->graphics_x) || !std::isfinite(w->graphics_y)) w->graphics_x = coordinate(lx, hx), w->graphics_y = coordinate(ly, hy);
        float cx = w->graphics_x, cy = w->graphics_y, mx = cx, my = cy;
        std::string what = describe(w, c, cx, cy);
        model::Canvas expected(w);
        model_draw_line(expected, w, c, mx, my);
        drawn += expected.sets > 0, styled_clipped += expected.styled_clipped_starts > 0;
        boxes += c.kind != 0 && expected.sets > 0, windows += w->coordinate_mode == 2 && expected.sets > 0;
        draw_line(c.x1, c.y1, c.x2, c.y2, c.colour, c.kind, c.style, c.flags);
        ASSERT_EQ(pending_error.load(), 0) << what;
        mismatches += !model::matches_model(w, expected, mx, my, what);
    }
    // The cases reach the rules: most draw something, and clipped styled
    // starts, boxes and WINDOWs are all common.
    EXPECT_GT(drawn, 3800);
    EXPECT_GT(styled_clipped, 400);
    EXPECT_GT(boxes, 1600);
    EXPECT_GT(windows, 750);
}

// The lines whose float minor coordinate reaches 0.49999997 on the way:
// rounded half away from zero that is 0, though 0.49999997f + 0.5f is 1 in
// float. Both axes, both directions, styled and solid.
TEST(LineModel, MinorCoordinateJustBelowAHalfRoundsDown) {
    fresh_screen(12);
    draw_line(0, 0, 94, 1, 15, 0, 0, 1 | 8);
    EXPECT_EQ(pixel_at(write_image, 47, 0), 15u);
    EXPECT_EQ(pixel_at(write_image, 47, 1), 0u);
    const int32_t lines[][2] = {{94, 1}, {188, 1}, {188, 2}, {282, 3}, {376, 2},
                                {376, 4}, {470, 5}, {564, 3}, {564, 6}};
    for (auto [major, minor] : lines)
        for (int form = 0; form < 8; ++form) {
            fresh_screen(12);
            bool steep = form & 1, backwards = form & 2, styled = form & 4;
            float x1 = 0, y1 = 0, x2 = float(steep ? minor : major), y2 = float(steep ? major : minor);
            if (backwards) std::swap(x1, x2), std::swap(y1, y2);
            LineCall c{x1, y1, x2, y2, 15, 0, styled ? 0xF0F0 : 0xFFFF, 1 | 8 | 16};
            float cx = 0, cy = 0;
            model::Canvas expected(write_image);
            model_draw_line(expected, write_image, c, cx, cy);
            draw_line(c.x1, c.y1, c.x2, c.y2, c.colour, c.kind, c.style, c.flags);
            EXPECT_TRUE(std::equal(expected.pixels.begin(), expected.pixels.end(), write_image->pixels))
                << describe(write_image, c, 0, 0);
        }
}

}  // namespace

namespace {

TEST(GraphicsWidth, FontChangeAppliesTheWindowAgainInScreenOrientation) {
    fresh_screen(12);
    set_window(0, 0, 100, 100, 1);  // y upwards: stored as (0, 100)-(100, 0)
    set_text_size(0, 80, 60, 3);    // the 8 x 8 font
    ASSERT_EQ(pending_error.load(), 0);
    const ImageRecord* w = write_image;
    EXPECT_EQ(w->font, 8);
    EXPECT_EQ(w->coordinate_mode, 0);
    EXPECT_EQ(w->window_y1, 0);
    EXPECT_EQ(w->window_y2, 100);
    EXPECT_FLOAT_EQ(w->scale_y, 4.79f);  // downwards now
    plot_point(10, 10, 15, 2);
    EXPECT_EQ(lit_pixels(w), (PixelSet{{10, 10}}));
}

}  // namespace
