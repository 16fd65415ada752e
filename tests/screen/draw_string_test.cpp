// DRAW: every command's pixels and end cursor, numbers and variable
// references, substrings, and the cursor after errors.
#include <cmath>
#include <cstring>
#include <string>

#include "drawing.h"
#include "runtime/screen/draw_string.h"
#include "runtime/screen/graphics.h"
#include "runtime/values/basic_string.h"

namespace {

void draw(const std::string& commands) {
    // The length is passed, so the string needs no terminator.
    draw_string(reinterpret_cast<const uint8_t*>(commands.data()), int32_t(commands.size()));
}

// A variable of the conventional data area and its reference text.
template <typename T>
std::string variable(uint16_t offset, uint8_t code, T value) {
    // The value is written to the data area first; reference_text then gives the bytes that name
    // it, which are copied out before the string is freed.
    std::memcpy(conventional_data_area() + offset, &value, sizeof value);
    BasicString* s = reference_text(code, offset);
    std::string text(reinterpret_cast<char*>(s->chars), size_t(s->length));
    string_free(s);
    return text;
}

// A string variable: its descriptor at offset, its text at text_offset.
std::string string_variable(uint16_t offset, uint16_t text_offset, const std::string& text) {
    uint8_t* area = conventional_data_area();
    std::memcpy(area + text_offset, text.data(), text.size());
    // The descriptor holds the 16-bit length, then the 16-bit text offset, both low byte first.
    uint8_t descriptor[4] = {uint8_t(text.size()), uint8_t(text.size() >> 8), uint8_t(text_offset),
                             uint8_t(text_offset >> 8)};
    std::memcpy(area + offset, descriptor, 4);
    // Byte 3 followed by the descriptor's offset, low byte first, is the reference that follows X.
    return std::string{char(3), char(offset & 255), char(offset >> 8)};
}

class Draw : public Screen {
protected:
    void SetUp() override { fresh_screen(12); }
    void expect_cursor(float x, float y) {
        EXPECT_FLOAT_EQ(write_image->graphics_x, x);
        EXPECT_FLOAT_EQ(write_image->graphics_y, y);
    }
};

PixelSet column_pixels(int32_t x, int32_t from, int32_t to) {
    PixelSet set;
    // Inclusive whichever end is given first.
    for (int32_t y = std::min(from, to); y <= std::max(from, to); ++y) set.insert({x, y});
    return set;
}

// The pen starts at (320, 240). In the scaled cases, S2R8 draws 8 x 2 / 4 = 4 pixels and S8R5
// draws 5 x 8 / 4 = 10. A1 turns U to the left, and A2 turns R to point left.
TEST_F(Draw, MovesTable) {
    const struct {
        const char* commands;
        PixelSet pixels;
        float x, y;
    } cases[] = {
        {"R10", row_pixels(240, {{320, 330}}), 330, 240},
        {"l5", row_pixels(240, {{315, 320}}), 315, 240},
        {"U", column_pixels(320, 239, 240), 320, 239},
        {"U.", column_pixels(320, 239, 240), 320, 239},
        {"U-5", column_pixels(320, 240, 245), 320, 245},
        {"D 1 2", column_pixels(320, 240, 252), 320, 252},
        {"E2", {{320, 240}, {321, 239}, {322, 238}}, 322, 238},
        {"F2", {{320, 240}, {321, 241}, {322, 242}}, 322, 242},
        {"G1", {{320, 240}, {319, 241}}, 319, 241},
        {"H1", {{320, 240}, {319, 239}}, 319, 239},
        {"BU10", {}, 320, 230},
        {"NR10", row_pixels(240, {{320, 330}}), 320, 240},
        {"BNR10", {}, 320, 240},
        {"NU2R2", {{320, 238}, {320, 239}, {320, 240}, {321, 240}, {322, 240}}, 322, 240},
        {"S8R5", row_pixels(240, {{320, 330}}), 330, 240},
        {"S2R8", row_pixels(240, {{320, 324}}), 324, 240},
        {"A1U10", row_pixels(240, {{310, 320}}), 310, 240},
        {"A2R3", row_pixels(240, {{317, 320}}), 317, 240},
        {"M100,100", {}, 100, 100},
        {"M+10,-5", {}, 330, 235},
        {"M -3 , 4", {}, 317, 244},
        {"BM10,10R2", row_pixels(10, {{10, 12}}), 12, 10},
        {"r3;  r2", row_pixels(240, {{320, 325}}), 325, 240},
    };
    for (const auto& c : cases) {
        fresh_screen(12);
        draw(c.commands);
        EXPECT_EQ(error(), 0) << c.commands;
        PixelSet lit = lit_pixels(write_image);
        bool moves_to = std::string(c.commands).find('M') != std::string::npos;
        // A drawn M lists no pixels, so its line is checked by size and ends: M100,100 lights
        // max(220, 140) + 1 = 221 pixels.
        if (!c.pixels.empty() || !moves_to) {
            EXPECT_EQ(lit, c.pixels) << c.commands;
        } else {
            // A drawn move: one pixel per step from the pen to the target.
            int32_t tx = int32_t(c.x), ty = int32_t(c.y);
            EXPECT_EQ(lit.size(), size_t(std::max(std::abs(tx - 320), std::abs(ty - 240)) + 1)) << c.commands;
            EXPECT_TRUE(lit.count({320, 240}) && lit.count({tx, ty})) << c.commands;
        }
        EXPECT_FLOAT_EQ(write_image->graphics_x, c.x) << c.commands;
        EXPECT_FLOAT_EQ(write_image->graphics_y, c.y) << c.commands;
    }
}

TEST_F(Draw, MoveToIsAbsoluteWhateverTheViewport) {
    set_graphics_viewport(50, 50, 300, 300, 0, 0, 1);
    draw("M100,100");
    PixelSet lit = lit_pixels(write_image);
    EXPECT_TRUE(lit.count({100, 100}));
    EXPECT_TRUE(lit.count({50 + 320, 50 + 240}) == 0);  // clipped start, outside the viewport
    expect_cursor(50, 50);  // pixel (100, 100) in viewport coordinates
}

TEST_F(Draw, TurnAngleRotatesEveryVector) {
    // TA45 turns U 45° to the left: 10 √0.5 = 7.07, so the line ends at pixel (313, 233).
    draw("TA45U10");
    PixelSet lit = lit_pixels(write_image);
    EXPECT_TRUE(lit.count({313, 233}));  // up and to the left
    expect_cursor(320 - 10 * std::sqrt(0.5f), 240 - 10 * std::sqrt(0.5f));
    EXPECT_EQ(write_image->draw_angle, 45);
    fresh_screen(12);
    // Spaces between T and A, and before the number, are skipped.
    draw("T A90 U10");
    expect_cursor(310, 240);
}

TEST_F(Draw, AspectStretchesRotatedMovesOnSixtyByFiftyScreens) {
    fresh_screen(13);  // aspect 5 / 6; cursor at (160, 100)
    draw("A1U12");      // x = -12 x 6 / 5
    EXPECT_NEAR(write_image->graphics_x, 160 - 14.4, 1e-4);
    EXPECT_NEAR(write_image->graphics_y, 100, 1e-4);
}

TEST_F(Draw, ColourScaleAngleCarryOver) {
    draw("C20R1");
    // The full C value is kept in draw_colour, while the pixel gets it masked.
    EXPECT_EQ(write_image->draw_colour, 20u);
    EXPECT_EQ(pixel_at(write_image, 321, 240), 4u);  // 20 AND 15
    // Scale and angle set by one call carry into the next.
    draw("S8A3");
    draw("U1");  // A3: U points right, S8 doubles it
    // S8 is stored as 8 / 4.
    EXPECT_EQ(write_image->draw_scale, 2.0);
    EXPECT_EQ(write_image->draw_angle, 270.0);
    expect_cursor(323, 240);
}

TEST_F(Draw, PaintFillsAtThePen) {
    // This draws a square from 10 to 30, moves inside it without drawing, and paints colour 2 up
    // to the border colour 15.
    draw("BM10,10R20D20L20U20BM15,15P2,15");
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(pixel_at(write_image, 15, 15), 2u);
    EXPECT_EQ(pixel_at(write_image, 29, 29), 2u);
    EXPECT_EQ(pixel_at(write_image, 31, 31), 0u);
    EXPECT_EQ(pixel_at(write_image, 10, 10), 15u);
    draw("R1");  // the colour is now the fill
    EXPECT_EQ(pixel_at(write_image, 16, 15), 2u);
}

TEST_F(Draw, VariableReferences) {
    // Type code 20 names an int32 holding 25, so R=… moves right 25, to x = 345.
    draw("R=" + variable<int32_t>(0xF000, 20, 25));
    expect_cursor(345, 240);
    const struct {
        uint8_t code;
        std::string bytes;
        double expected;
    } cases[] = {
        {1, std::string(1, char(-3)), -3},
        {129, std::string(1, char(253)), 253},
        {2, std::string("\xfe\xff", 2), -2},
        {130, std::string("\xfe\xff", 2), 65534},
        {148, std::string("\x07\0\0\0", 4), 7},
        {5, std::string("\xf9\xff\xff\xff\xff\xff\xff\xff", 8), -7},
        {133, std::string("\x09\0\0\0\0\0\0\0", 8), 9},
    };
    for (const auto& c : cases) {
        fresh_screen(12);
        std::memcpy(conventional_data_area() + 0xF100, c.bytes.data(), c.bytes.size());
        // BD= moves down by the value without drawing, so y becomes 240 plus the value.
        draw("BD=" + std::string{char(c.code), char(0x00), char(0xF1)});
        EXPECT_EQ(error(), 0) << int(c.code);
        EXPECT_FLOAT_EQ(write_image->graphics_y, float(240 + c.expected)) << int(c.code);
    }
    fresh_screen(12);
    draw("BD=" + variable<float>(0xF200, 4, 2.5f));
    expect_cursor(320, 242.5f);
    draw("BR=" + variable<double>(0xF200, 8, 4.0));
    expect_cursor(324, 242.5f);
    long double ten = 10;
    std::memcpy(conventional_data_area() + 0xF300, &ten, 10);
    draw("BU=" + std::string{char(6), char(0x00), char(0xF3)});
    expect_cursor(324, 232.5f);
    EXPECT_EQ(error(), 0);
}

TEST_F(Draw, SubstringsContinueTheOuterString) {
    std::string inner = string_variable(0xE000, 0xE010, "R5");
    // Each X runs R5, then the outer string resumes: R5, D5, R5 ends at (330, 245).
    draw("X" + inner + "D5X" + inner);
    EXPECT_EQ(error(), 0);
    expect_cursor(330, 245);
}

TEST_F(Draw, SelfReferenceOverflowsAt8192Levels) {
    std::string self = string_variable(0xE100, 0xE110, "");
    std::string text = "R1X" + self;
    // The descriptor is rewritten to point at text that contains its own reference, so each X
    // re-enters the same string.
    string_variable(0xE100, 0xE110, text);  // the string is "R1X" and a reference to itself
    draw("X" + self);
    EXPECT_EQ(error(), 6);
    expect_cursor(320, 240);  // the cursor is left as it was
    // The pixel 8192 steps right of the pen must stay dark.
    EXPECT_TRUE(lit_pixels(write_image).count({320 + 8192, 240}) == 0);
    EXPECT_EQ(pixel_at(write_image, 639, 240), 15u);  // lines drawn before the error stay
}

// The depth exactly: on a page wide enough for every level, each entry of
// the self-referencing string draws one pixel further right. The outer X
// and 8191 more fit the stack, so the string runs 8192 times and the
// 8193rd X overflows: pixels 0 to 8192 are lit, 8193 is not.
TEST_F(Draw, SelfReferenceRunsExactly8192Times) {
    // 8200 columns leave room for all 8193 pixels, and the guard bands catch any write past the
    // page.
    GuardedImage page(8200, 2, 12);
    std::string self = string_variable(0xE100, 0xE110, "");
    string_variable(0xE100, 0xE110, "R1X" + self);
    page.image()->graphics_x = 0, page.image()->graphics_y = 0;
    page.image()->draw_colour = 15;
    draw("X" + self);
    EXPECT_EQ(error(), 6);
    EXPECT_EQ(page.image()->graphics_x, 0);
    EXPECT_EQ(lit_pixels(page.image()), row_pixels(0, {{0, 8192}}));
    EXPECT_TRUE(page.guards_intact());
}

TEST_F(Draw, ErrorsLeaveTheCursorAndKeepTheLines) {
    using namespace std::string_literals;
    // Each bad command follows R2. The R2 line must stay, the cursor must return to (320, 240),
    // and error 5 must be raised.
    const std::string cases[] = {"C3.5", "C", "S-1", "S", "A4", "A", "TB", "T", "M10", "M10,", "M",
                                 "M,5", "P1", "P1,", "P1.5,2", "Z", "U5.", "U-", "X\x04\x00\x00"s, "X\x03",
                                 "R=\x03\x00\x00"s, "R=\x07\x00\x00"s, "R=\x14\x00"s, "R-=\x14\x00\x00"s};
    for (const std::string& c : cases) {
        fresh_screen(12);
        std::string text = "R2" + c;
        draw(text);
        EXPECT_EQ(error(), 5) << c;
        expect_cursor(320, 240);
        EXPECT_EQ(lit_pixels(write_image), row_pixels(240, {{320, 322}})) << c;
    }
    fresh_screen(0);
    // On a mode-0 page, DRAW fails with error 5.
    draw("R1");
    EXPECT_EQ(error(), 5);
}

TEST_F(Draw, WindowCoordinatesConvertBack) {
    set_window(0, 0, 63.9f, 47.9f, 1 | 2);  // 10 pixels a unit
    plot_point(10, 10, 15, 2);  // also the colour DRAW starts with
    draw("R10");
    EXPECT_EQ(pixel_at(write_image, 110, 100), 15u);
    // The cursor is stored in window units: pixel 110 at 10 pixels a unit is 11.
    EXPECT_NEAR(write_image->graphics_x, 11, 1e-4);
    EXPECT_NEAR(write_image->graphics_y, 10, 1e-4);
}

}  // namespace
