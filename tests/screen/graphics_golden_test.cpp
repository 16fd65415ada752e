// One drawing per graphics mode family, compared as a PNG with the
// committed reference (see golden/README.md): lines of every style, boxes,
// circles, arcs with radius lines, the mode's own ellipse, PAINTed areas
// and a DRAW figure turned and scaled.
#include <cstdlib>
#include <map>
#include <string>

#include "drawing.h"
#include "golden.h"
#include "png.h"
#include "runtime/screen/circle.h"
#include "runtime/screen/draw_string.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/paint.h"

namespace {

const uint32_t TRUE_COLOURS[] = {0xFFFFFFFF, 0xFFFF5555, 0xFF55FF55, 0xFF5555FF, 0xFFFFFF55,
                                 0xFF55FFFF, 0xFFFF55FF, 0xFFAA5500, 0xFF808080};

// Colour i of the scene: cycled through the page's colours, 0 left out.
uint32_t ink(const ImageRecord* page, int32_t i) {
    if (page->bits_per_pixel == 32) return TRUE_COLOURS[i % 9];
    return uint32_t(1 + i % page->colour_mask);
}

void draw_text(const std::string& commands) {
    draw_string(reinterpret_cast<const uint8_t*>(commands.data()), int32_t(commands.size()));
}

void draw_scene(const ImageRecord* page) {
    const float w = page->width, h = page->height;
    const int32_t styles[] = {0xFFFF, 0xF0F0, 0xAAAA, 0xFF00, 0x8888, 0x3C3C, 0xE4E4};
    for (int32_t i = 0; i < 7; ++i)
        draw_line(8, 6 + i * h / 40, w / 2 - 8, 6 + i * h / 40, ink(page, i), 0, styles[i], 1 | 8 | 16);
    draw_line(w / 2 - 8, 6, 8, h / 5, ink(page, 1), 0, 0xCCCC, 1 | 8 | 16);  // a styled diagonal
    draw_line(8, h / 4, w / 4, h / 2, ink(page, 2), 1, 0, 1 | 8);             // B
    draw_line(w / 4 + 8, h / 4, w / 4 + w / 12, h / 4 + h / 12, ink(page, 3), 2, 0, 1 | 8);  // BF
    // The mode's own ellipse, filled; a circle with aspect 1 around it.
    draw_circle(3 * w / 4, h / 4, h / 6, 0, 0, 0, ink(page, 4), 2);
    paint_area(3 * w / 4, h / 4, ink(page, 5), ink(page, 4), 2 | 4);
    draw_circle(3 * w / 4, h / 4, h / 5, 0, 0, 1.0, ink(page, 6), 2 | 16);
    // Arcs with radius lines, one of them wrapping.
    draw_circle(3 * w / 4, 3 * h / 4, h / 6, -0.5, -4.0, 0, ink(page, 0), 2 | 4 | 8);
    draw_circle(w / 2, h / 2, h / 10, -5.5, -1.0, 0, ink(page, 7), 2 | 4 | 8);
    // A closed outline PAINTed inside up to its border.
    draw_line(8, 3 * h / 5, w / 4, 9 * h / 10, ink(page, 1), 1, 0, 1 | 8);
    draw_line(8, 3 * h / 5, w / 4, 9 * h / 10, ink(page, 1), 0, 0, 1 | 8);
    paint_area(w / 5, 2 * h / 3, ink(page, 2), ink(page, 1), 2 | 4);
    // A DRAW figure: a square and a roof, turned and scaled.
    auto n = [](float v) { return std::to_string(int32_t(v)); };
    std::string figure = "R20D20L20U20E10F10";
    draw_text("BM" + n(w / 2) + "," + n(3 * h / 4) + "C" + std::to_string(ink(page, 3)) + "S" + n(h / 60) + "TA30" + figure);
    draw_text("BM" + n(w / 2 - w / 10) + "," + n(3 * h / 4) + "C" + std::to_string(ink(page, 5)) + "S" + n(h / 120 + 2) +
              "A1" + figure + "TA0S4");
}

// The page as an indexed PNG; a 32-bit page gets a palette of its colours.
std::vector<uint8_t> page_png(const ImageRecord* page) {
    if (page->bits_per_pixel != 32)
        return png::encode_indexed(page->pixels, page->width, page->height, page->palette, page->colour_mask + 1);
    std::map<uint32_t, uint8_t> index;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices(size_t(page->width) * page->height);
    for (size_t i = 0; i < indices.size(); ++i) {
        uint32_t v = pixel_at(page, int32_t(i % page->width), int32_t(i / page->width));
        auto [it, added] = index.try_emplace(v, uint8_t(palette.size()));
        if (added) palette.push_back(v);
        indices[i] = it->second;
    }
    return png::encode_indexed(indices.data(), page->width, page->height, palette.data(), uint32_t(palette.size()));
}

class GraphicsGolden : public ::testing::TestWithParam<int32_t> {};

TEST_P(GraphicsGolden, Scene) {
    int32_t mode = GetParam();
    fresh_graphics(mode);
    ASSERT_EQ(pending_error.load(), 0);
    const ImageRecord* page = write_image;
    draw_scene(page);
    EXPECT_EQ(pending_error.load(), 0);
    std::vector<uint8_t> actual = page_png(page);
    std::string name = "graphics_screen" + std::to_string(mode) + ".png";
    std::string path = golden_path(name);
    if (std::getenv("FERIX_UPDATE_GOLDEN")) write_file(path, actual);
    std::vector<uint8_t> expected = read_file(path);
    ASSERT_FALSE(expected.empty()) << "missing " << path;
    if (actual != expected) {
        std::string copy = "graphics_screen" + std::to_string(mode) + ".actual.png";
        write_file(copy, actual);
        FAIL() << "page differs from " << path << "; see " << copy << " in the build dir";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, GraphicsGolden, ::testing::Values(1, 2, 7, 9, 12, 13, 32),
                         [](const auto& info) { return "Screen" + std::to_string(info.param); });

}  // namespace
