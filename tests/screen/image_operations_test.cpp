/*
 * Checks WIDTH-style resizing of text and graphics screens, the creation, copying and freeing of
 * user images, and per-image palette, blending and clear-colour settings. Every call reports
 * failure through the shared pending_error, which the fixture's error() reads and resets, so each
 * check sees only the errors since the last read. TearDown clears that error and calls
 * free_user_images, so images made by one test do not carry into the next. The codes seen are 5
 * for a bad argument, 7 for what cannot be allocated and 258 for a handle naming no image.
 */
#include "runtime/screen/image_operations.h"

#include <utility>
#include <vector>

#include "tests/screen/fixture.h"

namespace {

class ImageOperations : public ::testing::Test {
protected:
    void TearDown() override {
        pending_error = 0;
        free_user_images();
    }
    // exchange returns the code and leaves 0 in one atomic step.
    static int32_t error() { return pending_error.exchange(0); }
};

TEST_F(ImageOperations, WidthInTextMode) {
    struct Case {
        int32_t columns, rows;
        uint32_t flags;
        int32_t width, height, font;
    };
    // Flags 1 and 2 say whether columns and rows were given: {40, 0, 1} keeps the default 25 rows
    // and {0, 30, 2} keeps 80 columns. The font follows the rows: 43 rows give 14, 50 and 60 give
    // 8, 30 give 16, and the 40-column screen gets 17.
    const Case cases[] = {
        {80, 43, 3, 80, 43, 14}, {40, 0, 1, 40, 25, 17}, {80, 50, 3, 80, 50, 8},
        {132, 60, 3, 132, 60, 8}, {0, 30, 2, 80, 30, 16},
    };
    for (const Case& c : cases) {
        fresh_screen(0);
        set_text_size(0, c.columns, c.rows, c.flags);
        ASSERT_EQ(error(), 0);
        EXPECT_EQ((std::vector<int32_t>{write_image->width, write_image->height, write_image->font}),
                  (std::vector<int32_t>{c.width, c.height, c.font}))
            << c.columns << "x" << c.rows;
    }
    // Asking again for the same size changes nothing.
    ImageRecord* before = write_image;
    set_text_size(0, 132, 60, 3);
    EXPECT_EQ(write_image, before);
}

TEST_F(ImageOperations, WidthInGraphicsModes) {
    fresh_screen(12);
    set_text_size(0, 80, 60, 3);  // 480 = 60 × 8
    EXPECT_EQ(write_image->font, 8);
    EXPECT_EQ(write_image->mode, 12);
    set_text_size(0, 80, 30, 3);  // back to font 16
    EXPECT_EQ(write_image->font, 16);
    // 100 columns of 8-pixel cells would need 800 pixels on a 640-wide page, so this is error 5.
    set_text_size(0, 100, 0, 1);
    EXPECT_EQ(error(), 5);
    set_text_size(0, 80, 43, 3);  // nothing fits: an 80 × 43 text screen
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(write_image->mode, 0);
    EXPECT_EQ((std::pair<int, int>{write_image->height, write_image->font}), (std::pair<int, int>{43, 14}));

    fresh_screen(9);
    // SCREEN 9 is 350 pixels tall, so 43 rows of the 8-pixel font (344 pixels) fit and the mode
    // stays 9.
    set_text_size(0, 80, 43, 3);
    EXPECT_EQ(write_image->mode, 9);
    EXPECT_EQ(write_image->font, 8);
    EXPECT_EQ(write_image->height, 350);
}

TEST_F(ImageOperations, WidthErrors) {
    fresh_screen(0);
    // Device 0 needs a flag and counts in range; device 1 is always rejected; device 2 takes a
    // column count only, rejecting 0, 256, a row count or flag 2 alone.
    const struct {
        int32_t device, columns, rows;
        uint32_t flags;
    } cases[] = {{0, 0, 0, 0}, {0, 0, 25, 1}, {0, 80, -1, 3}, {1, 80, 0, 1},
                 {2, 0, 0, 1}, {2, 256, 0, 1}, {2, 80, 5, 3}, {2, 80, 0, 2}};
    for (const auto& c : cases) {
        set_text_size(c.device, c.columns, c.rows, c.flags);
        EXPECT_EQ(error(), 5) << c.device << " " << c.columns << " " << c.rows;
    }
    set_text_size(2, 132, 0, 1);
    EXPECT_EQ(error(), 0);
    // A good device-2 call stores its column count in printer_width.
    EXPECT_EQ(printer_width, 132);
}

TEST_F(ImageOperations, WidthResizesAThirtyTwoBitImage) {
    fresh_screen(12);
    int32_t handle = create_image(640, 480, 32, 1);
    // Handles of created images are below -1; the test relies on that before using the handle.
    ASSERT_LT(handle, -1);
    set_write_image(handle);
    write_image->foreground = 0xFF112233;
    write_image->cursor_row = 5;
    // The 32-bit image is resized to the text grid, 100 x 8 = 800 wide and 40 x 16 = 640 tall,
    // keeping its foreground and moving the cursor to row 1.
    set_text_size(0, 100, 40, 3);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(write_image->width, 800);
    EXPECT_EQ(write_image->height, 640);
    EXPECT_EQ(write_image->foreground, 0xFF112233u);
    EXPECT_EQ(write_image->font, 16);
    EXPECT_EQ(write_image->cursor_row, 1);
    // The last byte of the new 800 x 640 x 4 buffer reads as zero.
    EXPECT_EQ(write_image->pixels[800 * 640 * 4 - 1], 0);
}

// Sizes and page numbers a program may give, up to the largest 32-bit
// values: what cannot be made is an error, and the screen stays as it was.
TEST_F(ImageOperations, SizesPastWhatCanBeMadeAreErrors) {
    constexpr int32_t MAX = 2147483647;
    struct Case {
        int32_t mode, columns, rows, error;
    };
    // Error 7 where a text screen of that size cannot be allocated, error 5 where no graphics font
    // fits; in each case write_image, its size and its font stay the same.
    const Case cases[] = {
        {0, 3000, 3000, 7},     // a picture of 24000 x 24000 pixels
        {0, 65536, 25, 7},      // more columns than a page can have
        {0, 80, 65536, 7},
        {0, MAX, MAX, 7},
        {12, MAX, 30, 5},       // no font fits, and no text screen has that size
        {12, 80, MAX, 5},
        {12, MAX / 8 + 1, MAX, 5},
        {9, MAX, MAX, 5},
    };
    for (const Case& c : cases) {
        fresh_screen(c.mode);
        const ImageRecord* before = write_image;
        const int32_t width = before->width, height = before->height, font = before->font;
        set_text_size(0, c.columns, c.rows, 3);
        EXPECT_EQ(error(), c.error) << "SCREEN " << c.mode << ": WIDTH " << c.columns << ", " << c.rows;
        EXPECT_EQ(write_image, before);
        EXPECT_EQ((std::vector<int32_t>{write_image->width, write_image->height, write_image->font}),
                  (std::vector<int32_t>{width, height, font}));
    }
    // Large but still showable: 1000 x 1000 cells of the 8 x 8 font.
    fresh_screen(0);
    // 1000 x 1000 text cells are allowed, giving a 1000-column, 1000-row screen with the 8-pixel
    // font.
    set_text_size(0, 1000, 1000, 3);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ((std::vector<int32_t>{write_image->width, write_image->height, write_image->font}),
              (std::vector<int32_t>{1000, 1000, 8}));

    fresh_screen(12);
    int32_t handle = create_image(64, 48, 32, 1);
    set_write_image(handle);
    // On a 32-bit image each oversized request is error 5; 65536 / 8 = 8192 columns would make a
    // page 65536 pixels wide, also rejected.
    for (auto [columns, rows] : {std::pair{MAX, MAX}, {MAX, 3}, {8, MAX}, {65536 / 8, 3}}) {
        set_text_size(0, columns, rows, 3);
        EXPECT_EQ(error(), 5) << columns << " x " << rows;
        EXPECT_EQ((std::pair<int, int>{write_image->width, write_image->height}), (std::pair<int, int>{64, 48}));
    }
}

TEST_F(ImageOperations, PageNumbersNoTableCanHoldAreOutOfMemory) {
    constexpr int32_t MAX = 2147483647;
    for (int32_t mode : {0, 12}) {
        fresh_screen(mode);
        const ImageRecord* before = write_image;
        // Page numbers near the 32-bit maximum get error 7 from every call that takes one, and
        // write_image is left as it was.
        set_screen_mode(0, 0, MAX, MAX, 0, 1 | 4 | 8);  // SCREEN , , 2147483647, 2147483647
        EXPECT_EQ(error(), 7) << mode;
        set_screen_mode(mode, 0, MAX - 1, 0, 0, 1 | 4);
        EXPECT_EQ(error(), 7) << mode;
        copy_page(0, MAX);
        EXPECT_EQ(error(), 7) << mode;
        set_write_image(MAX);
        EXPECT_EQ(error(), 7) << mode;
        // image_width returns 0 when it fails.
        EXPECT_EQ(image_width(MAX, 1), 0);
        EXPECT_EQ(error(), 7) << mode;
        EXPECT_EQ(write_image, before);
    }
}

TEST_F(ImageOperations, CreateImage) {
    fresh_screen(12);
    // A zero width and the unsupported depth 5 are both error 5 and return handle 0.
    EXPECT_EQ(create_image(0, 10, 32, 1), 0);
    EXPECT_EQ(error(), 5);
    EXPECT_EQ(create_image(10, 10, 5, 1), 0);
    EXPECT_EQ(error(), 5);
    write_image->foreground = 4;
    write_image->palette[3] = 0xFF010203;
    // Depth 0 with last argument 0 gives one-byte pixels and takes the write image's foreground
    // and palette; its clear colour reads -1.
    int32_t handle = create_image(16, 8, 0, 0);
    ASSERT_LT(handle, -1);
    EXPECT_EQ(image_width(handle, 1), 16);
    EXPECT_EQ(image_pixel_size(handle, 1), 1);
    EXPECT_EQ(image_foreground(handle, 1), 4u);
    EXPECT_EQ(image_palette_entry(3, handle, 1), 0xFF010203u);
    EXPECT_EQ(image_clear_colour(handle, 1), -1);
    // A 32-bit image starts with clear colour 0, four-byte pixels and blending -1.
    int32_t wide = create_image(4, 4, 32, 1);
    EXPECT_EQ(image_clear_colour(wide, 1), 0);
    EXPECT_EQ(image_pixel_size(wide, 1), 4);
    EXPECT_EQ(image_blending(wide, 1), -1);
}

TEST_F(ImageOperations, CopyAndFree) {
    fresh_screen(12);
    write_image->pixels[1234] = 9;
    // The copy gets its own pixel buffer and palette and is not a display page, so freeing it
    // leaves page 0 intact.
    int32_t copy = copy_image(0, 1);
    ASSERT_LT(copy, -1);
    // Created handles are negated record indices, so image_at takes -copy.
    ImageRecord* image = image_at(-copy);
    EXPECT_EQ(image->pixels[1234], 9);
    EXPECT_NE(image->pixels, write_image->pixels);
    EXPECT_NE(image->palette, write_image->palette);
    EXPECT_FALSE(image->image_flags & DISPLAY_PAGE);
    free_image(copy, 1);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(write_image->pixels[1234], 9);  // page 0 untouched
    // Handle 0 with last argument 1 is error 5, while -1 and a handle already freed are 258.
    free_image(0, 1);
    EXPECT_EQ(error(), 5);
    free_image(-1, 1);
    EXPECT_EQ(error(), 258);
    free_image(copy, 1);  // already freed
    EXPECT_EQ(error(), 258);
    free_image(0, 0);  // the write image is a display page
    EXPECT_EQ(error(), 5);
}

TEST_F(ImageOperations, FreeingTheWriteImageFallsBackToTheDisplayImage) {
    fresh_screen(12);
    int32_t handle = create_image(8, 8, 12, 1);
    set_write_image(handle);
    set_read_image(handle);
    EXPECT_EQ(write_image_handle(), handle);
    // Freeing the write image, here a user image also set for reading, points both write and read
    // back at the display image.
    free_image(0, 0);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(write_image_handle(), display_image_handle());
    EXPECT_EQ(read_image_handle(), display_image_handle());
    // A handle naming no image is 258.
    set_write_image(-9999);
    EXPECT_EQ(error(), 258);
}

TEST_F(ImageOperations, PaletteBlendingAndClearColour) {
    fresh_screen(12);
    // Index 256 is past the palette, so error 5 and 0 returned; set_image_palette_entry returns
    // the value stored.
    EXPECT_EQ(image_palette_entry(256, 0, 0), 0u);
    EXPECT_EQ(error(), 5);
    EXPECT_EQ(set_image_palette_entry(2, 0x00ABCDEF, 0, 0), 0x00ABCDEFu);
    EXPECT_EQ(write_image->palette[2], 0x00ABCDEFu);
    // On this 4-bit page blending can only be 0; 1 is error 5.
    set_blending(1, 0, 0);
    EXPECT_EQ(error(), 5);
    set_blending(0, 0, 0);
    EXPECT_EQ(error(), 0);
    // Last argument 2 sets the clear colour and 1 removes it, so it reads -1 again; 300 is out of
    // range and 3, asking both at once, is error 5.
    set_clear_colour(7, 0, 2);
    EXPECT_EQ(image_clear_colour(0, 0), 7);
    set_clear_colour(0, 0, 1);
    EXPECT_EQ(image_clear_colour(0, 0), -1);
    set_clear_colour(300, 0, 2);
    EXPECT_EQ(error(), 5);
    set_clear_colour(1, 0, 3);  // marker and colour together
    EXPECT_EQ(error(), 5);

    int32_t wide = create_image(2, 1, 32, 1);
    uint32_t* p = reinterpret_cast<uint32_t*>(image_at(-wide)->pixels);
    p[0] = 0xFF102030;
    p[1] = 0xFF102031;
    // With flag 4, the pixel matching the clear colour in its low 24 bits takes its alpha of 0;
    // p[1] differs in the low byte and keeps alpha FF.
    set_clear_colour(0x00102030, wide, 2 | 4);
    EXPECT_EQ(p[0], 0x00102030u);
    EXPECT_EQ(p[1], 0xFF102031u);
    // copy_palette between the 32-bit image and page 0 is error 5.
    copy_palette(wide, 0, 3);
    EXPECT_EQ(error(), 5);
}

}  // namespace
