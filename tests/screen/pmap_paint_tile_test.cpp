// PMAP against a model of the WINDOW and VIEW geometry over random pairs
// (and against where PSET draws), and PAINT with a tile against a model of
// the fill and of the tile's layout in every mode family.
#include <cmath>
#include <deque>
#include <random>

#include "drawing.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/paint.h"
#include "runtime/screen/pmap.h"
#include "runtime/values/basic_string.h"

namespace {

class Pmap : public Screen {};

struct Geometry {
    bool view, view_screen, window, window_screen;
    int32_t vx1, vy1, vx2, vy2;  // ordered
    double wx1, wy1, wx2, wy2;   // as given
};

// Where world (x, y) lands, in pixels from the viewport's origin, as the
// WINDOW statement describes it: the smaller x at the viewport's left
// edge, the larger at its right; the larger y at the top (the smaller
// with SCREEN).
double model_x(const Geometry& g, double x) {
    if (!g.window) return x;
    double lo = std::min(g.wx1, g.wx2), hi = std::max(g.wx1, g.wx2);
    return (x - lo) / (hi - lo) * (g.vx2 - g.vx1);
}
double model_y(const Geometry& g, double y) {
    if (!g.window) return y;
    double lo = std::min(g.wy1, g.wy2), hi = std::max(g.wy1, g.wy2);
    double h = g.vy2 - g.vy1;
    return g.window_screen ? (y - lo) / (hi - lo) * h : (hi - y) / (hi - lo) * h;
}

Geometry random_geometry(std::mt19937& random, int32_t width, int32_t height) {
    Geometry g{};
    g.view = random() % 3 != 0;
    g.view_screen = g.view && random() % 2;
    g.vx1 = 0, g.vy1 = 0, g.vx2 = width - 1, g.vy2 = height - 1;
    if (g.view) {
        int32_t a = int32_t(random() % width), b = int32_t(random() % width);
        int32_t c = int32_t(random() % height), d = int32_t(random() % height);
        g.vx1 = std::min(a, b), g.vx2 = std::max(a, b) + (a == b && a + 1 < width);
        g.vy1 = std::min(c, d), g.vy2 = std::max(c, d) + (c == d && c + 1 < height);
        set_graphics_viewport(g.vx1, g.vy1, g.vx2, g.vy2, 0, 0, 1 | (g.view_screen ? 2 : 0));
    }
    g.window = random() % 4 != 0;
    if (g.window) {
        g.window_screen = random() % 2;
        g.wx1 = uniform(random, -500, 500);
        g.wx2 = g.wx1 + (random() % 2 ? 1 : -1) * uniform(random, 0.5, 2000);
        g.wy1 = uniform(random, -500, 500);
        g.wy2 = g.wy1 + (random() % 2 ? 1 : -1) * uniform(random, 0.5, 2000);
        set_window(float(g.wx1), float(g.wy1), float(g.wx2), float(g.wy2), 1 | (g.window_screen ? 2 : 0));
        // The model in the single precision the statement takes.
        g.wx1 = float(g.wx1), g.wx2 = float(g.wx2), g.wy1 = float(g.wy1), g.wy2 = float(g.wy2);
    }
    return g;
}

// Far enough from a half for the single-precision scale of the page not
// to decide the rounding.
bool clear_of_half(double v) { return std::fabs(v - std::floor(v) - 0.5) > 0.01; }

TEST_F(Pmap, BothWaysMatchTheModelAndPset) {
    std::mt19937 random(35);
    for (int32_t mode : {12, 13, 7}) {
        for (int round = 0; round < 150; ++round) {
            fresh_screen(mode);
            Geometry g = random_geometry(random, write_image->width, write_image->height);
            for (int k = 0; k < 20; ++k) {
                double lo_x = g.window ? std::min(g.wx1, g.wx2) : 0, hi_x = g.window ? std::max(g.wx1, g.wx2) : 639;
                double lo_y = g.window ? std::min(g.wy1, g.wy2) : 0, hi_y = g.window ? std::max(g.wy1, g.wy2) : 479;
                float x = float(uniform(random, lo_x, hi_x)), y = float(uniform(random, lo_y, hi_y));
                double mx = model_x(g, x), my = model_y(g, y);
                if (!clear_of_half(mx) || !clear_of_half(my)) continue;
                float px = pmap(x, 0), py = pmap(y, 1);
                ASSERT_EQ(px, std::nearbyint(mx)) << "mode " << mode << " round " << round << " x " << x;
                ASSERT_EQ(py, std::nearbyint(my)) << "mode " << mode << " round " << round << " y " << y;
                // PSET draws at that pixel, seen from the viewport's origin.
                int32_t ox = g.view && !g.view_screen ? g.vx1 : 0, oy = g.view && !g.view_screen ? g.vy1 : 0;
                int32_t ax = int32_t(px) + ox, ay = int32_t(py) + oy;
                if (ax >= g.vx1 && ax <= g.vx2 && ay >= g.vy1 && ay <= g.vy2) {
                    plot_point(x, y, 9, 2);
                    ASSERT_EQ(pixel_at(write_image, ax, ay), 9u) << "mode " << mode << " round " << round;
                    unplot_point(x, y, 0, 2);
                }
                // And back: pixels to world coordinates.
                if (g.window && g.vx2 > g.vx1 && g.vy2 > g.vy1) {
                    double p = uniform(random, 0, g.vx2 - g.vx1), q = uniform(random, 0, g.vy2 - g.vy1);
                    double wx = pmap(p, 2), wy = pmap(q, 3);
                    EXPECT_NEAR(model_x(g, wx), p, 1e-3 * (1 + std::fabs(p)));
                    EXPECT_NEAR(model_y(g, wy), q, 1e-3 * (1 + std::fabs(q)));
                }
            }
        }
    }
    EXPECT_EQ(error(), 0);
}

TEST_F(Pmap, WithoutAWindowPixelsAreWorldAndOtherFunctionsAreErrors) {
    fresh_screen(12);
    EXPECT_EQ(pmap(10.4, 0), 10);
    EXPECT_EQ(pmap(10.5, 1), 10) << "ties to even";
    EXPECT_EQ(pmap(10.4, 2), 10.4f);
    pmap(1, 4);
    EXPECT_EQ(pending_error.exchange(0), 5);
    pmap(1, -1);
    EXPECT_EQ(pending_error.exchange(0), 5);
    fresh_screen(0);
    pmap(1, 0);
    EXPECT_EQ(pending_error.exchange(0), 5);
}

// ---- PAINT with a tile.

// The colour a tile gives pixel (x, y), from its layout: per row, one byte
// per bit plane in modes 7, 8, 9 and 12 (four planes) and 10 (two), eight
// pixels a byte from the top bit; in modes 1 (two bits a pixel, four
// pixels), 2 and 11 one byte; in mode 13 a byte per pixel, eight a row.
uint32_t model_tile(int32_t mode, const std::string& tile, int32_t x, int32_t y) {
    int planes = 1, row_bytes = 1, width = 8;
    if (mode == 7 || mode == 8 || mode == 9 || mode == 12) planes = row_bytes = 4;
    if (mode == 10) planes = row_bytes = 2;
    if (mode == 13) row_bytes = 8;
    if (mode == 1) width = 4;
    int rows = int((tile.size() + row_bytes - 1) / row_bytes);
    int r = y % rows, c = x % width;
    auto byte = [&](int k) -> uint32_t {
        size_t at = size_t(r * row_bytes + k);
        return at < tile.size() ? uint8_t(tile[at]) : 0;
    };
    if (mode == 13) return byte(c);
    if (mode == 1) return (byte(0) >> (6 - 2 * c)) & 3;
    uint32_t colour = 0;
    for (int p = 0; p < planes; ++p) colour |= ((byte(p) >> (7 - c)) & 1) << p;
    return colour;
}

class PaintTile : public Screen {};

TEST_F(PaintTile, FillsWithThePatternAsTheModel) {
    std::mt19937 random(77);
    for (int32_t mode : {1, 2, 7, 9, 10, 11, 12, 13}) {
        for (int round = 0; round < 12; ++round) {
            fresh_screen(mode);
            ImageRecord* w = write_image;
            const uint32_t border = w->colour_mask;  // the highest colour
            // Random boxes of the border colour, some of them open.
            for (int b = 0; b < 8; ++b) {
                float x1 = float(random() % w->width), y1 = float(random() % w->height);
                float x2 = float(random() % w->width), y2 = float(random() % w->height);
                draw_line(x1, y1, x2, y2, border, random() % 3 ? 1 : 0, 0, 1 | 8);
            }
            std::string tile;
            size_t length = 1 + random() % 40;
            for (size_t k = 0; k < length; ++k) tile += char(random());
            int32_t sx = int32_t(random() % w->width), sy = int32_t(random() % w->height);
            std::vector<uint32_t> before(size_t(w->width) * w->height);
            for (int32_t y = 0; y < w->height; ++y)
                for (int32_t x = 0; x < w->width; ++x) before[size_t(y) * w->width + x] = pixel_at(w, x, y);
            // The model: every pixel 4-connected to the seed without the
            // border colour takes the tile's colour there.
            std::vector<uint32_t> expected = before;
            std::vector<uint8_t> seen(before.size());
            std::deque<std::pair<int32_t, int32_t>> queue;
            if (before[size_t(sy) * w->width + sx] != border) queue.push_back({sx, sy});
            while (!queue.empty()) {
                auto [x, y] = queue.front();
                queue.pop_front();
                if (x < 0 || y < 0 || x >= w->width || y >= w->height) continue;
                size_t at = size_t(y) * w->width + size_t(x);
                if (seen[at] || before[at] == border) continue;
                seen[at] = 1;
                expected[at] = model_tile(mode, tile, x, y) & w->colour_mask;
                queue.push_back({x + 1, y}), queue.push_back({x - 1, y});
                queue.push_back({x, y + 1}), queue.push_back({x, y - 1});
            }
            BasicString* t = string_literal(tile.data(), int32_t(tile.size()));
            paint_tile(float(sx), float(sy), t, border, nullptr, 4);
            ASSERT_EQ(error(), 0);
            for (int32_t y = 0; y < w->height; ++y)
                for (int32_t x = 0; x < w->width; ++x)
                    ASSERT_EQ(pixel_at(w, x, y), expected[size_t(y) * w->width + x])
                        << "mode " << mode << " round " << round << " at " << x << "," << y;
        }
    }
}

TEST_F(PaintTile, BorderDefaultsToTheForegroundAndErrors) {
    fresh_screen(13);
    draw_line(10, 10, 30, 30, 15, 1, 0, 1 | 8);  // foreground 15 is the default border
    BasicString* t = string_literal("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    paint_tile(20, 20, t, 0, nullptr, 0);
    EXPECT_EQ(pixel_at(write_image, 11, 11), 4u) << "x 11 is column 3 of the tile";
    EXPECT_EQ(pixel_at(write_image, 40, 40), 0u) << "the outline held";
    struct Case {
        std::string tile;
        int32_t mode, error;
    } cases[] = {{"", 13, 5}, {std::string(8 * 65, 'x'), 13, 5}, {std::string(65, 'x'), 2, 5}, {"ab", 0, 5}};
    for (const Case& c : cases) {
        fresh_screen(c.mode);
        paint_tile(5, 5, string_literal(c.tile.data(), int32_t(c.tile.size())), 0, nullptr, 0);
        EXPECT_EQ(pending_error.exchange(0), c.error) << c.tile.size() << " in mode " << c.mode;
    }
    fresh_screen(12);
    BasicString* background = string_literal("\x00", 1);
    paint_tile(5, 5, string_literal("\xff\x00\x00\x00", 4), 0, background, 8);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(pixel_at(write_image, 100, 100), 1u) << "plane 0 set: colour 1";
}

}  // namespace
