// Graphics GET and PUT: the packed layout of every depth byte by byte,
// round trips, the five actions, transparency, clipping and errors.
#include <random>
#include <vector>

#include "drawing.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image_block.h"

namespace {

class Block : public Screen {
protected:
    void SetUp() override { fresh_screen(12); }
};

// The layout written from its table: each row a string of bits, pixel 0
// first, padded with zeros to whole bytes (per plane for 4-bit images).
std::vector<uint8_t> model_block(const ImageRecord* image, int32_t x1, int32_t y1, int32_t w, int32_t h) {
    int32_t bits = image->bits_per_pixel;
    // The header's first word is a width field whose unit depends on depth: for w = 10, 2-bit
    // gives 20, 8-bit gives 80, and 1-bit, 4-bit and 32-bit images give 10.
    int32_t field = bits == 2 ? 2 * w : bits == 8 ? 8 * w : w;
    // Both header words go out low byte first and are cut to 16 bits, which is how the tests read
    // them back with array[0] | array[1] << 8.
    std::vector<uint8_t> out = {uint8_t(field), uint8_t(field >> 8), uint8_t(h), uint8_t(h >> 8)};
    // flush pads the row's bits with zeros to a whole byte, packs each group of eight with the
    // first bit in bit 7, and empties the bitstring for the next row or plane.
    auto flush = [&out](std::vector<bool>& bitstring) {
        while (bitstring.size() % 8) bitstring.push_back(false);
        for (size_t i = 0; i < bitstring.size(); i += 8) {
            uint8_t byte = 0;
            for (int b = 0; b < 8; ++b) byte = uint8_t(byte << 1 | bitstring[i + b]);
            out.push_back(byte);
        }
        bitstring.clear();
    };
    for (int32_t y = y1; y < y1 + h; ++y) {
        std::vector<bool> bitstring;
        // Four-bit rows are stored as four plane rows, plane 0 (bit 0 of each pixel) first, each
        // padded on its own; a 10-pixel row takes 4 x 2 = 8 bytes, so a 10 x 10 block is 4 + 80 =
        // 84 bytes.
        if (bits == 4) {
            for (int plane = 0; plane < 4; ++plane) {
                for (int32_t x = x1; x < x1 + w; ++x) bitstring.push_back(pixel_at(image, x, y) >> plane & 1);
                flush(bitstring);
            }
            continue;
        }
        for (int32_t x = x1; x < x1 + w; ++x) {
            uint32_t v = pixel_at(image, x, y);
            // Thirty-two-bit pixels skip the bitstring and go out as four bytes, least significant
            // first.
            if (bits == 32) {
                for (int b = 0; b < 4; ++b) out.push_back(uint8_t(v >> (8 * b)));
                continue;
            }
            // Other depths push each pixel's bits most significant first, so three 2-bit pixels 1,
            // 2, 3 give 01 10 11 and a padding 00, the byte 0x6C.
            for (int b = bits - 1; b >= 0; --b) bitstring.push_back(v >> b & 1);
        }
        // Flushing once per row makes every row start on a byte boundary.
        flush(bitstring);
    }
    return out;
}

// Fills the whole page with random pixels; one-byte pixels are masked with colour_mask so every
// value is a colour the image can hold, while wider pixels take any 32-bit value.
void scribble(ImageRecord* image, std::mt19937& random) {
    size_t count = size_t(image->width) * image->height;
    for (size_t i = 0; i < count; ++i) {
        if (image->bytes_per_pixel == 1)
            image->pixels[i] = uint8_t(random() & image->colour_mask);
        else
            reinterpret_cast<uint32_t*>(image->pixels)[i] = uint32_t(random());
    }
}

// A 0..9 by 0..9 rectangle is ten pixels each way because both corners are inclusive.
TEST_F(Block, SizesOfTheScreen12AndScreen13Blocks) {
    std::vector<uint8_t> array(200, 0xEE);
    get_image_block(0, 0, 9, 9, array.data(), int64_t(array.size()), 0, 0);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(array[0] | array[1] << 8, 10);
    EXPECT_EQ(array[2] | array[3] << 8, 10);
    EXPECT_EQ(array[84], 0xEE);  // 4 + 4 x 10 x 2 bytes written
    EXPECT_EQ(array[83], 0);
    fresh_screen(13);
    std::fill(array.begin(), array.end(), 0xEE);
    get_image_block(0, 0, 9, 9, array.data(), int64_t(array.size()), 0, 0);
    // In SCREEN 13 the width field is 8 x 10 = 80 and the block is 4 + 100 bytes, so byte 104
    // stays untouched.
    EXPECT_EQ(array[0] | array[1] << 8, 80);
    EXPECT_EQ(array[2] | array[3] << 8, 10);
    EXPECT_EQ(array[104], 0xEE);
    // For 32-bit pixels, 3 x 2 pixels take six 4-byte words and the header one more, 28 bytes.
    EXPECT_EQ(image_block_bytes(32, 3, 2), 4 * (3 * 2 + 1));
}

TEST_F(Block, TwoBitPixelsPackFromTheTop) {
    fresh_screen(1);
    // SCREEN 1 has two bits per pixel; pixels 0, 1 and 2 get colours 1, 2 and 3.
    for (int32_t i = 0; i < 3; ++i) plot_point(float(i), 0, uint32_t(i + 1), 2);
    uint8_t array[5] = {};
    get_image_block(0, 0, 2, 0, array, 5, 0, 0);
    // Field 6 is 2 x 3 pixels and height is 1; then the bits 01 10 11 padded with 00 make 0x6C.
    EXPECT_EQ(std::vector<uint8_t>(array, array + 5), (std::vector<uint8_t>{6, 0, 1, 0, 0x6C}));
}

TEST_F(Block, LayoutMatchesTheTableInEveryDepth) {
    std::mt19937 random(77);
    for (int32_t mode : GRAPHICS_MODES) {
        fresh_graphics(mode);
        scribble(write_image, random);
        for (int trial = 0; trial < 20; ++trial) {
            int32_t w = 1 + int32_t(random() % 37), h = 1 + int32_t(random() % 9);
            // Picking x below width - w keeps the whole block on the page, so neither clipping nor
            // the off-image colour comes into play.
            int32_t x = int32_t(random() % (write_image->width - w)), y = int32_t(random() % (write_image->height - h));
            std::vector<uint8_t> expected = model_block(write_image, x, y, w, h);
            // The array has eight spare 0xEE bytes past the length passed in; the check on
            // array[expected.size()] catches any write beyond that length.
            std::vector<uint8_t> array(expected.size() + 8, 0xEE);
            get_image_block(float(x), float(y), float(x + w - 1), float(y + h - 1), array.data(),
                            int64_t(expected.size()), 0, 0);
            ASSERT_EQ(error(), 0) << "mode " << mode << " at " << x << "," << y << " " << w << "x" << h;
            ASSERT_EQ(std::vector<uint8_t>(array.begin(), array.begin() + int64_t(expected.size())), expected)
                << "mode " << mode << " " << w << " x " << h;
            ASSERT_EQ(array[expected.size()], 0xEE);
            // The array must hold every byte: one short is error 5, nothing written.
            std::vector<uint8_t> small(expected.size() - 1, 0xEE);
            get_image_block(float(x), float(y), float(x + w - 1), float(y + h - 1), small.data(),
                            int64_t(small.size()), 0, 0);
            ASSERT_EQ(error(), 5);
            ASSERT_EQ(small, std::vector<uint8_t>(small.size(), 0xEE));
            // Clears the error 5 just raised so the next trial's check for 0 is not tripped by it.
            pending_error = 0;
        }
    }
}

TEST_F(Block, RoundTripsAndXorTwiceInEveryDepth) {
    std::mt19937 random(1212);
    for (int32_t mode : GRAPHICS_MODES) {
        fresh_graphics(mode);
        scribble(write_image, random);
        ImageRecord* image = write_image;
        size_t bytes = size_t(image->width) * image->height * image->bytes_per_pixel;
        for (int trial = 0; trial < 20; ++trial) {
            int32_t x1 = int32_t(random() % image->width), x2 = int32_t(random() % image->width);
            int32_t y1 = int32_t(random() % image->height), y2 = int32_t(random() % image->height);
            int32_t left = std::min(x1, x2), top = std::min(y1, y2);
            // Corners are random and may come in either order; the size uses the absolute spans,
            // both ends inclusive.
            std::vector<uint8_t> array(size_t(image_block_bytes(image->bits_per_pixel, std::abs(x2 - x1) + 1,
                                                               std::abs(y2 - y1) + 1)));
            get_image_block(float(x1), float(y1), float(x2), float(y2), array.data(), int64_t(array.size()), 0, 0);
            std::vector<uint8_t> before(image->pixels, image->pixels + bytes);
            // The block is put at the top-left corner, because GET takes the same rectangle
            // whichever corner is given first.
            put_image_block(float(left), float(top), array.data(), int64_t(array.size()), 0, 0, 0);
            // Actions 0 and 5 both XOR, as ActionsOnOnePixel shows, so the two puts leave the page
            // exactly as before.
            put_image_block(float(left), float(top), array.data(), int64_t(array.size()), 5, 0, 0);
            ASSERT_EQ(std::vector<uint8_t>(image->pixels, image->pixels + bytes), before) << "XOR twice, mode " << mode;
            // PSET over a changed page restores the rectangle exactly.
            for (size_t i = 0; i < bytes; ++i) image->pixels[i] ^= image->bytes_per_pixel == 1 ? image->colour_mask : 0xFF;
            put_image_block(float(left), float(top), array.data(), int64_t(array.size()), 1, 0, 0);
            std::vector<uint8_t> block_again(array.size());
            get_image_block(float(x1), float(y1), float(x2), float(y2), block_again.data(),
                            int64_t(block_again.size()), 0, 0);
            // PSET must restore the rectangle exactly, so a second GET returns the very same
            // bytes.
            ASSERT_EQ(block_again, array) << "PSET, mode " << mode;
            ASSERT_EQ(error(), 0);
        }
    }
}

// Each case puts a 1 x 1 block holding block over a pixel holding there: 0 and 5 XOR, 1 stores the
// block, 2 stores its complement within four colour bits (15 gives 0, 0 gives 15), 3 ANDs and 4
// ORs.
TEST_F(Block, ActionsOnOnePixel) {
    const struct {
        int32_t action;
        uint32_t there, block, expected;
    } cases[] = {
        {0, 0b1100, 0b1010, 0b0110}, {5, 0b1100, 0b1010, 0b0110}, {1, 0b1100, 0b1010, 0b1010},
        {2, 0b1100, 15, 0},          {2, 0b1100, 0, 15},          {3, 0b1100, 0b1010, 0b1000},
        {4, 0b1100, 0b1010, 0b1110},
    };
    for (const auto& c : cases) {
        fresh_screen(12);
        plot_point(0, 0, c.block, 2);
        // A 1 x 1 four-bit block needs 4 header bytes plus one byte per plane, 8 in all.
        uint8_t array[8];
        get_image_block(0, 0, 0, 0, array, 8, 0, 0);
        plot_point(5, 5, c.there, 2);
        put_image_block(5, 5, array, 8, c.action, 0, 0);
        EXPECT_EQ(pixel_at(write_image, 5, 5), c.expected) << "action " << c.action;
    }
}

TEST_F(Block, ThirtyTwoBitPutStoresWithoutBlending) {
    GuardedImage page(16, 16, 32);
    uint32_t block[2] = {1 | 1 << 16, 0x12345678u};  // 1 x 1, one value
    put_image_block(2, 3, block, 8, 1, 0, 0);
    EXPECT_EQ(pixel_at(page.image(), 2, 3), 0x12345678u);
    // Action 2 complements all 32 bits, the top byte included.
    put_image_block(2, 3, block, 8, 2, 0, 0);
    EXPECT_EQ(pixel_at(page.image(), 2, 3), ~0x12345678u);
    EXPECT_TRUE(page.guards_intact());
}

TEST_F(Block, ClippingAtTheImageEdges) {
    // This fills the 10 x 10 square at the origin with colour 7, as the count of 100 lit pixels
    // shows.
    draw_line(0, 0, 9, 9, 7, 2, 0, 1 | 8);
    std::vector<uint8_t> array(84);
    get_image_block(0, 0, 9, 9, array.data(), 84, 0, 0);
    // Without the clip flag, a 10-wide block at x = 635 would run past column 639, so PUT raises
    // error 5 and draws nothing.
    put_image_block(635, 0, array.data(), 84, 1, 0, 0);
    EXPECT_EQ(error(), 5);
    EXPECT_EQ(lit_pixels(write_image).size(), 100u);
    pending_error = 0;
    // With the last argument 2 the block is clipped instead: only columns 635..639 are drawn, 5 x
    // 10 = 50 more pixels.
    put_image_block(635, 0, array.data(), 84, 1, 0, 2);
    EXPECT_EQ(lit_pixels(write_image).size(), 150u);
    put_image_block(-5, -5, array.data(), 84, 0, 0, 2);  // XOR the overlapping 5 x 5 away
    EXPECT_EQ(lit_pixels(write_image).size(), 125u);
    // Coordinates far off the page, or NaN, draw nothing when clipping and raise no error.
    put_image_block(1e30f, -1e30f, array.data(), 84, 1, 0, 2);
    put_image_block(std::nanf(""), 0, array.data(), 84, 1, 0, 2);
    EXPECT_EQ(lit_pixels(write_image).size(), 125u);
    EXPECT_EQ(error(), 0);
}

TEST_F(Block, TransparentColourShowsTheBackground) {
    draw_line(0, 0, 1, 0, 9, 0, 0, 1 | 8);  // block: 9 9 0 0
    uint8_t array[12];
    // The block is 4 pixels wide, 9 9 0 0, taking 4 header bytes plus 4 planes of one byte, 8
    // bytes, which fit in 12.
    get_image_block(0, 0, 3, 0, array, 12, 0, 0);
    draw_line(100, 0, 103, 0, 4, 0, 0, 1 | 8);
    put_image_block(100, 0, array, 12, 1, 0x10, 4);  // 0x10 masks to 0
    EXPECT_EQ(pixel_at(write_image, 100, 0), 9u);
    EXPECT_EQ(pixel_at(write_image, 101, 0), 9u);
    // Pixels equal to the transparent colour 0 are skipped, so 102 and 103 keep colour 4.
    EXPECT_EQ(pixel_at(write_image, 102, 0), 4u);
    EXPECT_EQ(pixel_at(write_image, 103, 0), 4u);
}

TEST_F(Block, OffImageColourFillsTheOutsidePart) {
    fresh_screen(13);
    draw_line(310, 0, 319, 9, 3, 2, 0, 1 | 8);
    std::vector<uint8_t> array(4 + 20 * 10);
    // The rectangle runs ten columns past the 320-wide page; with flag 4 those pixels read as the
    // off-image colour, 5 from 0x105, and the width field is 8 x 20 = 160.
    get_image_block(310, 0, 329, 9, array.data(), int64_t(array.size()), 0x105, 4);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(array[0] | array[1] << 8, 160);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(array[4 + y * 20 + x], x < 10 ? 3 : 5) << x << "," << y;
    // Without the flag, the same out-of-page rectangle is error 5.
    get_image_block(310, 0, 329, 9, array.data(), int64_t(array.size()), 0, 0);
    EXPECT_EQ(error(), 5);
}

// GET's corners: STEP on the first counts from the cursor, which then
// becomes the first corner; STEP on the second counts from the cursor as
// it is by then, the first corner; the cursor ends on the second corner.
// PUT's STEP counts from the cursor and moves it; PUT without STEP leaves
// it alone.
TEST_F(Block, CornersStepAndOrder) {
    // Flags 1 and 2 mark STEP on the first and second corner. With the cursor at 20,20,
    // STEP(5,5)-STEP(-2,-3) puts the first corner at 25,25 and moves the cursor there, takes the
    // second as 23,22, reads 23..25 by 22..25 and leaves the cursor at 23,22.
    const struct {
        const char* form;
        float x1, y1, x2, y2;
        uint32_t flags;
        int32_t left, top, right, bottom;  // the rectangle taken
        float cursor_x, cursor_y;          // the cursor afterwards
    } cases[] = {
        {"(5,6)-(8,10)", 5, 6, 8, 10, 0, 5, 6, 8, 10, 8, 10},
        {"(5,6)-STEP(3,4)", 5, 6, 3, 4, 2, 5, 6, 8, 10, 8, 10},
        {"(5,6)-STEP(-2,-3)", 5, 6, -2, -3, 2, 3, 3, 5, 6, 3, 3},
        {"STEP(1,2)-(30,40)", 1, 2, 30, 40, 1, 21, 22, 30, 40, 30, 40},
        {"STEP(5,5)-STEP(-2,-3)", 5, 5, -2, -3, 1 | 2, 23, 22, 25, 25, 23, 22},
        {"STEP(-3,-4)-STEP(0,0)", -3, -4, 0, 0, 1 | 2, 17, 16, 17, 16, 17, 16},
        {"(30,40)-(1,2)", 30, 40, 1, 2, 0, 1, 2, 30, 40, 1, 2},
    };
    std::mt19937 random(219);
    scribble(write_image, random);
    for (const auto& c : cases) {
        // Every case starts with the cursor at 20,20, which the expected rectangles assume.
        write_image->graphics_x = 20, write_image->graphics_y = 20;
        int32_t w = c.right - c.left + 1, h = c.bottom - c.top + 1;
        std::vector<uint8_t> expected = model_block(write_image, c.left, c.top, w, h);
        std::vector<uint8_t> array(expected.size(), 0xEE);
        get_image_block(c.x1, c.y1, c.x2, c.y2, array.data(), int64_t(array.size()), 0, c.flags);
        ASSERT_EQ(error(), 0) << c.form;
        EXPECT_EQ(array, expected) << c.form;
        EXPECT_EQ(write_image->graphics_x, c.cursor_x) << c.form;
        EXPECT_EQ(write_image->graphics_y, c.cursor_y) << c.form;
    }
    std::vector<uint8_t> array(200);
    write_image->graphics_x = 23, write_image->graphics_y = 22;
    get_image_block(0, 0, 2, 3, array.data(), 200, 0, 0);
    write_image->graphics_x = 23, write_image->graphics_y = 22;
    // PUT's last argument 1 is STEP, so (1,1) lands at 24,23 and the cursor moves there.
    put_image_block(1, 1, array.data(), 200, 1, 0, 1);
    EXPECT_EQ(write_image->graphics_x, 24);
    EXPECT_EQ(write_image->graphics_y, 23);
    put_image_block(100, 100, array.data(), 200, 1, 0, 0);
    EXPECT_EQ(write_image->graphics_x, 24);
    EXPECT_EQ(write_image->graphics_y, 23);
}

TEST_F(Block, Errors) {
    std::vector<uint8_t> array(64, 0);
    // The header describes a block 3 wide and 1 high; each case then changes the low byte of the
    // field, the byte count or the action.
    array[0] = 3, array[2] = 1;
    const struct {
        int32_t mode;
        int64_t bytes;
        int32_t action;
        uint16_t field;
    } cases[] = {
        {12, 3, 1, 3},  // region of 3 bytes
        {1, 64, 1, 3},  // odd width field on a 2-bit image
        {13, 64, 1, 12}, // not a multiple of 8 on an 8-bit image
        {13, 4, 1, 8},  // one pixel owed, none given
        {12, 64, 6, 3}, // no such action
    };
    for (const auto& c : cases) {
        fresh_screen(c.mode);
        array[0] = uint8_t(c.field);
        put_image_block(0, 0, array.data(), c.bytes, c.action, 0, 0);
        EXPECT_EQ(error(), 5) << "mode " << c.mode << " field " << c.field;
        // A rejected PUT draws nothing at all.
        EXPECT_TRUE(lit_pixels(write_image).empty());
    }
    // In SCREEN 0, a text screen, both GET and PUT fail with error 5.
    fresh_screen(0);
    get_image_block(0, 0, 1, 1, array.data(), 64, 0, 0);
    EXPECT_EQ(error(), 5);
    pending_error = 0;
    put_image_block(0, 0, array.data(), 64, 1, 0, 0);
    EXPECT_EQ(error(), 5);
}

}  // namespace
