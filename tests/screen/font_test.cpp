#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fixture.h"
#include "runtime/values/basic_string.h"

namespace {

using Fonts = Screen;

// Rows of a glyph as "#" and "." strings.
std::string glyph_rows(int32_t font, uint32_t code) {
    const uint8_t* g = glyph_of(font, code);
    std::string rows;
    for (int32_t r = 0; r < font_height[font]; ++r) {
        for (int c = 0; c < 8; ++c) rows += g[r * 8 + c] ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

// Rows of a glyph that hold any ink.
std::string ink_rows(int32_t font, uint32_t code) {
    std::string rows = glyph_rows(font, code), marks;
    for (size_t r = 0; r * 9 < rows.size(); ++r)
        marks += rows.substr(r * 9, 8).find('#') != std::string::npos ? '#' : '.';
    return marks;
}

TEST_F(Fonts, CapitalAOfTheSmallFont) {
    EXPECT_EQ(glyph_rows(8, 'A'),
              "..##....\n"
              ".####...\n"
              "##..##..\n"
              "##..##..\n"
              "######..\n"
              "##..##..\n"
              "##..##..\n"
              "........\n");
}

TEST_F(Fonts, TellingGlyphRows) {
    struct Case { int32_t font; uint32_t code; const char* rows; };
    for (Case c : {Case{8, 220, "....####"}, Case{16, 220, ".......#########"},
                   Case{14, 220, "......########"}, Case{8, 0, "........"},
                   Case{16, 32, "................"}, Case{16, 255, "................"},
                   Case{8, 219, "########"}, Case{16, 219, "################"}})
        EXPECT_EQ(ink_rows(c.font, c.code), c.rows) << c.font << " " << c.code;
    EXPECT_EQ(glyph_rows(16, 219).find('.'), std::string::npos);
    EXPECT_EQ(GLYPHS_8X16[219 * 128], 255);
}

TEST_F(Fonts, EveryVisibleCharacterHasInk) {
    for (uint32_t code = 1; code < 255; ++code) {
        if (code == 32) continue;
        EXPECT_NE(ink_rows(8, code).find('#'), std::string::npos) << code;
        EXPECT_NE(ink_rows(16, code).find('#'), std::string::npos) << code;
    }
}

// No two characters look alike: a font source that stands a look-alike in
// for a shape it lacks (an arrow for a triangle, a single line for a double
// one) shows here. Codes 0, 32 and 255 are blank by design.
TEST_F(Fonts, EveryCharacterHasItsOwnShape) {
    for (int32_t font : {8, 14, 16}) {
        for (uint32_t a = 1; a < 255; ++a) {
            for (uint32_t b = a + 1; b < 255; ++b) {
                if (a == 32 || b == 32) continue;
                EXPECT_NE(glyph_rows(font, a), glyph_rows(font, b)) << "font " << font << ": " << a << " and " << b;
            }
        }
    }
}

// The rows of a glyph from its first row with ink to its last.
std::vector<std::string> inked_rows(int32_t font, uint32_t code) {
    std::string rows = glyph_rows(font, code);
    std::vector<std::string> all;
    for (size_t r = 0; r * 9 < rows.size(); ++r) all.push_back(rows.substr(r * 9, 8));
    auto inked = [](const std::string& row) { return row.find('#') != std::string::npos; };
    auto first = std::find_if(all.begin(), all.end(), inked);
    auto last = std::find_if(all.rbegin(), all.rend(), inked).base();
    return first < last ? std::vector<std::string>(first, last) : std::vector<std::string>{};
}

int32_t top_ink_row(int32_t font, uint32_t code) {
    std::string marks = ink_rows(font, code);
    return int32_t(marks.find('#'));
}

// The runs of ink along a row: first and last column of each.
struct Run { int first, last; };
std::vector<Run> runs(const std::string& row) {
    std::vector<Run> found;
    for (int c = 0; c < int(row.size()); ++c) {
        if (row[size_t(c)] != '#') continue;
        if (found.empty() || found.back().last != c - 1) found.push_back({c, c});
        else found.back().last = c;
    }
    return found;
}

bool one_run(const std::string& row) { return runs(row).size() == 1; }
int width_of(const std::string& row) {
    std::vector<Run> r = runs(row);
    return r.empty() ? 0 : r.back().last - r.front().first + 1;
}

// The Greek letters and signs by the strokes that make each what it is, in
// both sizes of font. A capital (and delta, with its ascender) starts on
// the row E starts on, a small letter on the row o starts on. Font sources
// can hand a code point the shape of a neighbour (three bars for pi, a
// sigma for epsilon); each case tells such a swap apart.
TEST_F(Fonts, GreekLettersAndSignsHaveTheirStrokes) {
    using Rows = std::vector<std::string>;
    struct Case { uint32_t code; const char* what; bool (*height)(int32_t, uint32_t); bool (*strokes)(const Rows&); };
    static auto tall = [](int32_t font, uint32_t code) { return top_ink_row(font, code) == top_ink_row(font, 'E'); };
    static auto small = [](int32_t font, uint32_t code) { return top_ink_row(font, code) == top_ink_row(font, 'o'); };
    static auto any_height = [](int32_t, uint32_t) { return true; };
    const Case cases[] = {
        {224, "alpha: a bowl with the tail beside it at top and bottom", small, [](const Rows& g) {
             return g.size() >= 4 && runs(g.front()).size() == 2 && runs(g.back()).size() == 2;
         }},
        {227, "pi: one bar, then two legs on every row below it", small, [](const Rows& g) {
             if (g.size() < 4 || !one_run(g[0]) || width_of(g[0]) < 6) return false;
             return std::all_of(g.begin() + 1, g.end(), [](const std::string& r) { return runs(r).size() == 2; });
         }},
        {228, "Sigma: bars at top and bottom, its middle pointing right", tall, [](const Rows& g) {
             if (g.size() < 5) return false;
             const std::string& middle = g[(g.size() - 1) / 2];
             return one_run(g.front()) && width_of(g.front()) >= 6 && one_run(g.back()) && width_of(g.back()) >= 6 &&
                    one_run(middle) && runs(middle)[0].first > runs(g.front())[0].first + 1;
         }},
        {229, "sigma: a bar reaching right past a closed bowl", small, [](const Rows& g) {
             if (g.size() < 4 || !one_run(g.front()) || !one_run(g.back())) return false;
             for (size_t r = 1; r + 1 < g.size(); ++r)
                 if (runs(g[r]).size() != 2 || runs(g[r]).back().last >= runs(g[0])[0].last) return false;
             return true;
         }},
        {231, "tau: a bar over a stem", small, [](const Rows& g) {
             if (g.size() < 4 || !one_run(g[0]) || width_of(g[0]) < 4) return false;
             auto stem = [](const std::string& r) { return one_run(r) && width_of(r) <= 3; };
             return std::all_of(g.begin() + 1, g.end(), stem);
         }},
        {233, "Theta: a rounded outline with one bar across", tall, [](const Rows& g) {
             if (g.size() < 5 || !one_run(g.front()) || !one_run(g.back())) return false;
             int bars = 0, bar_width = 0;
             for (size_t r = 1; r + 1 < g.size(); ++r) {
                 if (one_run(g[r])) ++bars, bar_width = width_of(g[r]);
                 else if (runs(g[r]).size() != 2) return false;
             }
             return bars == 1 && bar_width >= 6 && width_of(g.front()) < bar_width && width_of(g.back()) < bar_width;
         }},
        {235, "delta: a narrow top over a closed bowl", tall, [](const Rows& g) {
             size_t n = g.size();
             return n >= 5 && one_run(g[n - 1]) && runs(g[n - 2]).size() == 2 && runs(g[n - 3]).size() == 2 &&
                    width_of(g[0]) < width_of(g[n - 2]);
         }},
        {238, "epsilon: arcs open on the right", small, [](const Rows& g) {
             if (g.size() < 5) return false;
             const std::string& middle = g[(g.size() - 1) / 2];
             return one_run(g.front()) && one_run(g.back()) && one_run(middle) &&
                    runs(middle)[0].last < runs(g.front())[0].last;
         }},
        {240, "identical to: three bars, apart", any_height, [](const Rows& g) {
             int bars = 0;
             for (size_t r = 0; r < g.size(); ++r) {
                 if (g[r] == "........") continue;
                 if (!one_run(g[r]) || width_of(g[r]) < 6) return false;
                 if (r == 0 || g[r - 1] == "........") ++bars;
             }
             return bars == 3;
         }},
    };
    for (int32_t font : {8, 16}) {
        for (const Case& c : cases) {
            EXPECT_TRUE(c.height(font, c.code)) << "font " << font << ", " << c.what << ": starts on row "
                                                 << top_ink_row(font, c.code) << "\n" << glyph_rows(font, c.code);
            EXPECT_TRUE(c.strokes(inked_rows(font, c.code))) << "font " << font << ", " << c.what << "\n"
                                                             << glyph_rows(font, c.code);
        }
    }
    // Sigma and sigma differ in size; so do the capital and small phi.
    for (int32_t font : {8, 16}) {
        EXPECT_LT(top_ink_row(font, 228), top_ink_row(font, 229)) << font;
        EXPECT_LT(top_ink_row(font, 232), top_ink_row(font, 237)) << font;
    }
}

// The 8-row font draws the same characters as the 16-row one: each glyph of
// the Greek row is nearer, pixel for pixel, to its own 16-row glyph reduced
// to 8 rows than to any other code's. The 8-row fonts draw in 8 rows what
// the 16-row ones draw in about 12 (capitals 7 rows high against 10), and
// place it a row or so higher, so a reduction ORs each 1.5 rows of twelve,
// starting at row 1, 1.5, 2, 2.5 or 3; the nearest of the five counts.
TEST_F(Fonts, SmallGreekGlyphsAreNearestTheirLargeOnes) {
    auto reductions = [](uint32_t code) {
        std::vector<std::array<uint8_t, 8>> shapes;
        const uint8_t* g = glyph_of(16, code);
        for (int start = 2; start <= 6; ++start) {  // half rows
            std::array<uint8_t, 8> shape{};
            for (int r = 0; r < 8; ++r) {
                int first = start + 3 * r;
                for (int y = first / 2; y <= (first + 2) / 2 && y < 16; ++y)
                    for (int x = 0; x < 8; ++x)
                        if (g[y * 8 + x]) shape[size_t(r)] |= uint8_t(0x80 >> x);
            }
            shapes.push_back(shape);
        }
        return shapes;
    };
    std::vector<std::vector<std::array<uint8_t, 8>>> reduced;
    for (uint32_t code = 0; code < 256; ++code) reduced.push_back(reductions(code));
    auto distance = [&](uint32_t small, uint32_t large) {
        const uint8_t* g = glyph_of(8, small);
        int best = 64;
        for (const auto& shape : reduced[large]) {
            int d = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) d += (g[y * 8 + x] != 0) != ((shape[size_t(y)] & (0x80 >> x)) != 0);
            best = std::min(best, d);
        }
        return best;
    };
    for (uint32_t code = 224; code <= 240; ++code) {
        int nearest = 64;
        uint32_t nearest_code = 0;
        for (uint32_t other = 0; other < 256; ++other) {
            if (other != code && distance(code, other) < nearest) nearest = distance(code, other), nearest_code = other;
        }
        EXPECT_LE(distance(code, code), nearest) << "8-row glyph " << code << " is nearer to " << nearest_code << "\n"
                                                 << glyph_rows(8, code);
    }
}

// Box-drawing pieces by their names: the weight of each arm, up, down, left
// and right (0 none, 1 single, 2 double).
struct Arms { uint32_t code; int up, down, left, right; };
constexpr Arms BOX_PIECES[] = {
    {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
    {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
    {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
    {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
    {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
    {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
    {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
    {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

// The rows of a glyph's column that hold ink, as "#" and ".".
std::string column_ink(int32_t font, uint32_t code, int column) {
    std::string rows = glyph_rows(font, code), marks;
    for (int32_t r = 0; r < font_height[font]; ++r) marks += rows[size_t(r) * 9 + size_t(column)];
    return marks;
}

// Every arm leaves the cell with the strokes of its weight: a vertical arm
// has the columns of the plain single or double vertical line (179, 186) on
// the edge row, a horizontal one the rows of the plain single or double
// horizontal line (196, 205) on the edge column, and no arm leaves no ink.
TEST_F(Fonts, BoxPiecesHaveTheStrokesOfTheirArms) {
    for (int32_t font : {8, 14, 16}) {
        int32_t last = font_height[font] - 1;
        auto row = [&](uint32_t code, int32_t r) { return glyph_rows(font, code).substr(size_t(r) * 9, 8); };
        const std::string none_row(8, '.'), none_column(size_t(font_height[font]), '.');
        const std::string vertical[3] = {none_row, row(179, 0), row(186, 0)};
        const std::string horizontal[3] = {none_column, column_ink(font, 196, 0), column_ink(font, 205, 0)};
        // The plain lines themselves: one stroke, and two strokes a gap apart.
        EXPECT_EQ(vertical[1], "...##...") << font;
        EXPECT_EQ(vertical[2], "..##.##.") << font;
        EXPECT_EQ(std::count(horizontal[1].begin(), horizontal[1].end(), '#'), 1) << font;
        size_t first = horizontal[2].find('#');
        ASSERT_NE(first, std::string::npos) << font;
        EXPECT_EQ(horizontal[2].substr(first, 3), "#.#") << font;
        EXPECT_EQ(std::count(horizontal[2].begin(), horizontal[2].end(), '#'), 2) << font;
        EXPECT_EQ(horizontal[1].find('#'), first + 2) << "the single line lies on the lower double line";
        for (const Arms& p : BOX_PIECES) {
            EXPECT_EQ(row(p.code, 0), vertical[p.up]) << "font " << font << " code " << p.code << " up";
            EXPECT_EQ(row(p.code, last), vertical[p.down]) << "font " << font << " code " << p.code << " down";
            EXPECT_EQ(column_ink(font, p.code, 0), horizontal[p.left]) << "font " << font << " code " << p.code << " left";
            EXPECT_EQ(column_ink(font, p.code, 7), horizontal[p.right]) << "font " << font << " code " << p.code << " right";
        }
    }
}

TEST_F(Fonts, FontTables) {
    struct Metric { int32_t font, width, height; };
    for (Metric m : {Metric{8, 8, 8}, Metric{9, 16, 8}, Metric{14, 8, 14}, Metric{15, 16, 14},
                     Metric{16, 8, 16}, Metric{17, 16, 16}}) {
        EXPECT_EQ(font_width[m.font], m.width);
        EXPECT_EQ(font_height[m.font], m.height);
        EXPECT_EQ(font_flags[m.font], FONT_MONOSPACE);
        EXPECT_TRUE(font_is_valid(m.font));
    }
    EXPECT_EQ(highest_font, 48);
    for (int32_t font : {0, 7, 10, 31, 32, 48, 49, -1}) EXPECT_FALSE(font_is_valid(font)) << font;
}

TEST_F(Fonts, TextCellAttributeCarriesBlinkAndBackground) {
    set_colour(20, 3, 0, 3);
    draw_glyph(65);
    EXPECT_EQ(write_image->pixels[0], 65);
    EXPECT_EQ(attribute_at(write_image, 1, 1), 0xB4);
}

TEST_F(Fonts, PrintModesOnAGraphicsPage) {
    fresh_screen(12);
    set_colour(7, 1, 0, 3);
    draw_glyph(0);  // blank glyph, fill background
    EXPECT_EQ(write_image->pixels[0], 1);
    fresh_screen(12);
    set_colour(7, 1, 0, 3);
    set_print_mode(2, 0, 0);  // keep background
    EXPECT_EQ(write_image->print_mode, 1);
    draw_glyph(219);
    EXPECT_EQ(write_image->pixels[0], 7);
    write_image->cursor_column = 2;
    draw_glyph(32);
    EXPECT_EQ(write_image->pixels[8], 0);
    set_print_mode(3, 0, 0);  // only background
    write_image->cursor_column = 3;
    draw_glyph(219);
    draw_glyph(32);
    EXPECT_EQ(write_image->pixels[16], 1);
}

TEST_F(Fonts, GlyphBlockOnScreen12) {
    fresh_screen(12);
    set_colour(7, 0, 0, 3);
    write_image->cursor_row = 2;
    write_image->cursor_column = 3;
    draw_glyph('A');
    const uint8_t* g = glyph_of(16, 'A');
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(write_image->pixels[(16 + y) * 640 + 16 + x], g[y * 8 + x] ? 7 : 0);
}

TEST_F(Fonts, DoubleWidthFontDoublesEveryPixel) {
    fresh_screen(12);
    set_font(17, 0, 0);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(write_image->font, 17);
    write_image->cursor_column = 2;
    draw_glyph('A');
    const uint8_t* g = glyph_of(16, 'A');
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(write_image->pixels[y * 640 + 16 + x], g[y * 8 + x / 2] ? 15 : 0);
}

TEST_F(Fonts, FontOperationsRefuseBadFonts) {
    fresh_screen(12);
    EXPECT_EQ(font_height_of(9, 1), 0);
    EXPECT_EQ(error(), 258);
    pending_error = 0;
    EXPECT_EQ(font_height_of(14, 1), 14);
    EXPECT_EQ(font_width_of(0, 0), 8);
    set_font(9, 0, 0);
    EXPECT_EQ(error(), 0);
    set_font(12, 0, 0);
    EXPECT_EQ(error(), 258);
    EXPECT_EQ(write_image->font, 9);
}

TEST_F(Fonts, FontOfTheTextScreenGoesToEveryPage) {
    write_image->cursor_row = 5;
    set_font(8, 0, 0);
    for (int32_t p = 0; p < 8; ++p) EXPECT_EQ(image_at(page_image_index(p))->font, 8);
    EXPECT_EQ(write_image->cursor_row, 5);
    set_font(16, 0, 0);
}

TEST_F(Fonts, PrintModeOnTheTextScreen) {
    set_print_mode(2, 0, 0);
    EXPECT_EQ(error(), 5);
    pending_error = 0;
    set_print_mode(1, 0, 0);
    EXPECT_EQ(error(), 0);
}

TEST_F(Fonts, TextPixelWidth) {
    BasicString s{};
    s.length = 5;
    EXPECT_EQ(text_pixel_width(&s, 0, 0), 0);
    EXPECT_EQ(error(), 5);
    pending_error = 0;
    fresh_screen(12);
    set_font(17, 0, 0);
    EXPECT_EQ(text_pixel_width(&s, 0, 0), 40);
}

TEST_F(Fonts, CodePageTable) {
    EXPECT_EQ(char_of_unicode(0x263A), 1);
    EXPECT_EQ(char_of_unicode(0x00A0), 0);
    EXPECT_EQ(char_of_unicode(0x0020), 0);
    EXPECT_EQ(char_of_unicode(0x2302), 127);
    EXPECT_EQ(char_of_unicode(0x00E9), 130);
    EXPECT_EQ(char_of_unicode(0x25A0), 254);
    EXPECT_EQ(unicode_of_char(255), 0x20);
    EXPECT_EQ(unicode_of_char(176), 0x2591);
    unicode_of_char(256);
    EXPECT_EQ(error(), 5);
    pending_error = 0;
    set_unicode_of_char(0x10000, 3);
    EXPECT_EQ(error(), 5);
    pending_error = 0;
    set_unicode_of_char(0x00A0, 255);
    EXPECT_EQ(char_of_unicode(0x00A0), 255);
    set_unicode_of_char(0x0020, 255);
}

}  // namespace

namespace {

// A printed run must match the glyphs one by one, in every built-in font.
TEST(GlyphRuns, PrintedTextMatchesEachGlyph) {
    for (int32_t mode : {9, 12, 13, 1}) {
        fresh_screen(mode);
        write_image->foreground = 3;
        const std::string text = "Ab\xdc\xdb";
        print(text, 0);
        const ImageRecord* w = write_image;
        int32_t fh = font_height[w->font];
        for (size_t k = 0; k < text.size(); ++k) {
            const uint8_t* g = glyph_of(w->font, uint8_t(text[k]));
            for (int32_t y = 0; y < fh; ++y)
                for (int32_t x = 0; x < 8; ++x)
                    ASSERT_EQ(w->pixels[y * w->width + k * 8 + x], g[y * 8 + x] ? 3 : 0)
                        << "mode " << mode << " char " << k << " at " << x << "," << y;
        }
    }
}

}  // namespace
