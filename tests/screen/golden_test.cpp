// The SCREEN 12 page after printing a fixed block of text, compared as a
// PNG with the committed reference (see golden/README.md).
#include <cstdlib>
#include <string>

#include "fixture.h"
#include "golden.h"
#include "png.h"

namespace {

// Prints a header, all 256 codes as eight lines of 32, a line long enough to wrap, tab stops,
// three print zones and a last line placed with set_cursor.
void print_golden_text() {
    print("Code page 437, 8x16 glyphs on SCREEN 12 (COLOR 7, 0):", 1);
    print("", 1);
    set_control_codes(2);  // every code drawn as its glyph
    for (int row = 0; row < 8; ++row) {
        std::string line;
        // Row r covers codes r*32 to r*32+31 (row 7 gives 224 to 255), each followed by a space,
        // so each line holds 64 characters.
        for (int code = row * 32; code < row * 32 + 32; ++code) {
            line += char(code);
            line += ' ';
        }
        print(line, 1);
    }
    // Restored before the tab line, so its tabs are not drawn as glyphs the way mode 2 draws every
    // code.
    set_control_codes(0);
    print("", 1);
    print("A line long enough to wrap at the right edge of the page: the quick brown fox "
          "jumps over the lazy dog, 0123456789.",
          1);
    print("Tab\tstops\tevery\teight\tcolumns.", 1);
    print_item("Zone 1");
    next_print_zone();
    print_item("Zone 2");
    next_print_zone();
    print_item("Zone 3");
    print("", 1);
    set_cursor(30, 1, 0, 0, 0, 3);
    // Passes 0 as the second argument where every other line passes 1.
    print("Last row: outside the text window, never scrolled.", 0);
}

TEST(Golden, Screen12TextPage) {
    fresh_screen(12);
    set_colour(7, 0, 0, 3);
    print_golden_text();
    const ImageRecord* page = write_image;
    // A colour_mask of 15, for example, gives a 16-entry palette for the PNG.
    uint32_t colours = page->colour_mask + 1;
    std::vector<uint8_t> actual =
        png::encode_indexed(page->pixels, page->width, page->height, page->palette, colours);
    std::string path = golden_path("screen12_text.png");
    // With FERIX_UPDATE_GOLDEN set, the reference is rewritten before it is read, so the
    // comparison below passes.
    if (std::getenv("FERIX_UPDATE_GOLDEN")) write_file(path, actual);
    std::vector<uint8_t> expected = read_file(path);
    // An empty read means the reference file is absent or unreadable.
    ASSERT_FALSE(expected.empty()) << "missing " << path;
    if (actual != expected) {
        write_file("screen12_text.actual.png", actual);
        FAIL() << "page differs from " << path << "; see screen12_text.actual.png in the build dir";
    }
}

// A sheet of all 256 glyphs of a built-in font, 16 to a row, each pixel
// drawn 2 x 2 on a black cell with a grey grid between cells.
std::vector<uint8_t> glyph_sheet(int32_t font) {
    // For the 16-row font a cell is 20 x 36 pixels and the sheet 320 x 576.
    const int32_t scale = 2, cell_w = (8 + 2) * scale, cell_h = (font_height[font] + 2) * scale;
    const uint32_t width = 16 * cell_w, height = 16 * cell_h;
    std::vector<uint8_t> pixels(width * height, 0);
    for (uint32_t code = 0; code < 256; ++code) {
        const uint8_t* g = glyph_of(font, code);
        // Code 17 lands in column 1, row 1: x0 = 20 + 2 = 22, y0 = 36 + 2 = 38.
        uint32_t x0 = code % 16 * cell_w + scale, y0 = code / 16 * cell_h + scale;
        for (int32_t y = 0; y < font_height[font] * scale; ++y)
            for (int32_t x = 0; x < 8 * scale; ++x)
                pixels[(y0 + y) * width + x0 + x] = g[y / scale * 8 + x / scale] ? 2 : 1;
    }
    // Index 0 is left only in the margins between glyphs, which gives the grey grid.
    static const uint32_t palette[3] = {0x606060, 0x000000, 0xFFFFFF};
    return png::encode_indexed(pixels.data(), width, height, palette, 3);
}

TEST(Golden, GlyphSheetOfEachFont) {
    fresh_screen(12);
    for (int32_t font : {8, 14, 16}) {
        std::string name = "glyphs_8x" + std::to_string(font_height[font]) + ".png";
        std::vector<uint8_t> actual = glyph_sheet(font);
        std::string path = golden_path(name.c_str());
        if (std::getenv("FERIX_UPDATE_GOLDEN")) write_file(path, actual);
        std::vector<uint8_t> expected = read_file(path);
        ASSERT_FALSE(expected.empty()) << "missing " << path;
        if (actual != expected) {
            write_file(name.substr(0, name.size() - 4) + ".actual.png", actual);
            // ADD_FAILURE, unlike FAIL, lets the remaining fonts still be checked.
            ADD_FAILURE() << name << " differs from " << path << "; see the .actual.png in the build dir";
        }
    }
}

}  // namespace
