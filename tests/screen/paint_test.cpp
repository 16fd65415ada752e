// PAINT: filled counts, borders left alone, 4-way leaks, viewports, 32-bit
// images and waves larger than the frontier lists.
#include <random>

#include "drawing.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/paint.h"

namespace {

// Each test here starts from fresh_screen(12). The counts below take its page as 640 by 480
// pixels, all of colour 0 at the start.
class Paint : public Screen {
protected:
    void SetUp() override { fresh_screen(12); }
};

// Counts the pixels equal to colour by reading every pixel through pixel_at, so one call costs one
// read per pixel of the page.
size_t count_of(const ImageRecord* image, uint32_t colour) {
    size_t n = 0;
    for (int32_t y = 0; y < image->height; ++y)
        for (int32_t x = 0; x < image->width; ++x) n += pixel_at(image, x, y) == colour;
    return n;
}

TEST_F(Paint, BlankPageFillsWhole) {
    // Only flag 2 is set, so the border argument 0 is not used. As the comment below shows, the
    // border is then the fill colour, which the blank page lacks, so the fill reaches all 307200
    // pixels.
    paint_area(0, 0, 4, 0, 2);
    EXPECT_EQ(count_of(write_image, 4), 640u * 480u);
    EXPECT_EQ(write_image->draw_colour, 4u);
    paint_area(10, 10, 0x14, 0, 2);  // masked to 4: border 4, nothing to do
    EXPECT_EQ(count_of(write_image, 4), 640u * 480u);
}

TEST_F(Paint, FillsUpToTheOutlineAndNeverChangesIt) {
    draw_line(5, 5, 50, 50, 15, 1, 0, 1 | 8);
    paint_area(10, 10, 2, 15, 2 | 4);
    // The box from 5 to 50 is 46 pixels a side. Its outline holds 4 × 45 = 180 pixels and its
    // inside 44 × 44 = 1936, and all else stays 0.
    EXPECT_EQ(count_of(write_image, 2), 44u * 44u);
    EXPECT_EQ(count_of(write_image, 15), 4u * 45u);
    EXPECT_EQ(count_of(write_image, 0), 640u * 480u - 46u * 46u);
    // On the border itself: nothing.
    paint_area(5, 5, 3, 15, 2 | 4);
    EXPECT_EQ(count_of(write_image, 3), 0u);
}

TEST_F(Paint, OnePixelGapLetsTheFillOut) {
    draw_line(5, 5, 50, 50, 15, 1, 0, 1 | 8);
    unplot_point(50, 20, 0, 2);
    paint_area(10, 10, 2, 15, 2 | 4);
    // Clearing (50, 20) opens the right edge. The fill then takes every pixel except the 179
    // outline pixels left, and it takes the cleared one too.
    EXPECT_EQ(count_of(write_image, 2), 640u * 480u - (4u * 45u - 1));
}

TEST_F(Paint, DiagonalGapHoldsAFourWayFill) {
    // A diamond of diagonal lines: 8-connected, closed for a 4-way fill.
    draw_line(100, 50, 150, 100, 15, 0, 0, 1 | 8);
    draw_line(150, 100, 100, 150, 15, 0, 0, 1 | 8);
    draw_line(100, 150, 50, 100, 15, 0, 0, 1 | 8);
    draw_line(50, 100, 100, 50, 15, 0, 0, 1 | 8);
    // Counted before the fill so that the last check can show no outline pixel was painted over.
    size_t outline = count_of(write_image, 15);
    paint_area(100, 100, 2, 15, 2 | 4);
    size_t inside = count_of(write_image, 2);
    // Corners 50 pixels from the centre enclose about 2 × 50 × 50 = 5000 pixels, and the bounds
    // allow for the outline's own pixels. (0, 0) keeping colour 0 shows nothing leaked through the
    // diagonal steps.
    EXPECT_GT(inside, 4000u);
    EXPECT_LT(inside, 5100u);
    EXPECT_EQ(pixel_at(write_image, 0, 0), 0u);
    EXPECT_EQ(count_of(write_image, 15), outline);
}

TEST_F(Paint, KeepsToTheViewport) {
    set_graphics_viewport(10, 10, 20, 20, 0, 0, 1 | 2);
    paint_area(15, 15, 3, 0, 2);
    // The viewport 10..20 is inclusive on both axes: 11 × 11 = 121 pixels.
    EXPECT_EQ(count_of(write_image, 3), 121u);
    paint_area(0, 0, 5, 0, 2);  // seed outside the viewport
    EXPECT_EQ(count_of(write_image, 5), 0u);
    EXPECT_EQ(write_image->graphics_x, 0);
}

TEST_F(Paint, FillColourAlreadyPresentIsFilledAndSpread) {
    draw_line(0, 0, 639, 0, 2, 0, 0, 1 | 8);  // a row already of the fill colour
    draw_line(0, 2, 639, 2, 15, 0, 0, 1 | 8);
    paint_area(5, 1, 2, 15, 2 | 4);
    // Row 0 already holds colour 2 but is not the border, so the fill passes into it. Rows 0 and 1
    // end as 2 × 640 pixels of colour 2, and the wall on row 2 stops the fill.
    EXPECT_EQ(count_of(write_image, 2), 2u * 640u);
}

TEST_F(Paint, ThirtyTwoBitImageComparesWholeValues) {
    GuardedImage page(64, 48, 32);
    ImageRecord* image = page.image();
    image->blend_disabled = 1;
    draw_line(10, 10, 30, 30, 0xFF00FF00u, 1, 0, 1 | 8);
    // This line differs from the border only in its top byte. 32-bit pixels are compared as whole
    // values, so it is not a wall and gets painted, leaving the 19 × 19 inside of the box all
    // fill.
    draw_line(20, 11, 20, 29, 0xFE00FF00u, 0, 0, 1 | 8);  // not the border: painted over
    paint_area(15, 15, 0xFFFF0000u, 0xFF00FF00u, 2 | 4);
    EXPECT_EQ(count_of(image, 0xFFFF0000u), 19u * 19u);
    image->blend_disabled = 0;
    // With blending on, half-alpha white over black gives 0x7F in each channel. guards_intact then
    // checks that no write fell outside the page.
    paint_area(0, 0, 0x80FFFFFFu, 0xFF00FF00u, 2 | 4);  // blended over black
    EXPECT_EQ(pixel_at(image, 0, 0) & 0xFFFFFF, 0x7F7F7Fu);
    EXPECT_TRUE(page.guards_intact());
}

TEST_F(Paint, WavesLargerThanTheListsGrowThem) {
    // Lists of 16 entries must grow many times for a blank page, whose
    // widest wave holds over a thousand pixels.
    release_paint_scratch();
    // The scratch is released first, so the next paint allocates its lists anew from a start of 16
    // entries. The start and the scratch are put back afterwards, so later paints begin again from
    // 65536.
    paint_frontier_start = 16;
    paint_area(320, 240, 9, 0, 2);
    paint_frontier_start = 65536;
    release_paint_scratch();
    EXPECT_EQ(count_of(write_image, 9), 640u * 480u);
}

TEST_F(Paint, VisitedMapIsClearAfterEachCall) {
    draw_line(0, 100, 639, 100, 15, 0, 0, 1 | 8);
    paint_area(5, 5, 2, 15, 2 | 4);
    // The second call can only reach the same 640 × 100 pixels above the wall if no visited mark
    // was left from the first call.
    paint_area(5, 5, 3, 15, 2 | 4);  // the same area again
    EXPECT_EQ(count_of(write_image, 3), 640u * 100u);
}

TEST_F(Paint, Errors) {
    // Flag 8 alongside 2 and 4 is refused with error 5 before any pixel changes. Mode 0 below is
    // refused the same way.
    paint_area(5, 5, 2, 15, 2 | 4 | 8);
    EXPECT_EQ(error(), 5);
    EXPECT_EQ(count_of(write_image, 2), 0u);
    fresh_screen(0);
    paint_area(1, 1, 2, 2, 6);
    EXPECT_EQ(error(), 5);
}

}  // namespace

namespace {

// The wave-by-wave walk as the rules give it, over a copy of the pixels:
// frontier entries with direction masks, a visited map, neighbours inside
// the viewport; the blend of set_pixel for 32-bit pixels.
void model_paint(const ImageRecord* image, std::vector<uint32_t>& pixels, int32_t sx, int32_t sy,
                 uint32_t fill, uint32_t border, int32_t l, int32_t t, int32_t r, int32_t b) {
    int32_t w = image->width;
    // 32-bit pages with blending on take blend_pixel of the old pixel and the fill; any other page
    // takes the fill as it is.
    auto store = [&](uint32_t& p) {
        p = image->bits_per_pixel != 32 || image->blend_disabled ? fill : blend_pixel(p, fill);
    };
    // A seed on the border paints nothing, not even the seed.
    if (pixels[size_t(sy) * w + sx] == border) return;
    std::vector<uint8_t> visited(pixels.size());
    struct Entry {
        int32_t x, y, mask;
    };
    // The seed's mask of 15 allows all four directions. Later entries carry the onward mask of the
    // step that reached them.
    std::vector<Entry> current{{sx, sy, 15}}, next;
    store(pixels[size_t(sy) * w + sx]);
    visited[size_t(sy) * w + sx] = 1;
    // Directions are left, right, up and down as bits 0 to 3, and onward drops the bit that leads
    // back. For example, a step left (d 0) gives 13 = 1101, without bit 1 (right), and a step up
    // gives 7, without bit 3 (down).
    const int32_t dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1}, onward[4] = {13, 14, 7, 11};
    while (!current.empty()) {
        for (const Entry& e : current)
            for (int d = 0; d < 4; ++d) {
                if (!(e.mask >> d & 1)) continue;
                int32_t nx = e.x + dx[d], ny = e.y + dy[d];
                if (nx < l || nx > r || ny < t || ny > b) continue;
                size_t at = size_t(ny) * w + nx;
                if (visited[at]) continue;
                // The pixel is marked before the border test, so a border pixel is examined once
                // per call however many neighbours reach it.
                visited[at] = 1;
                if (pixels[at] == border) continue;
                store(pixels[at]);
                next.push_back({nx, ny, onward[d]});
            }
        // Each wave holds the pixels first reached from the wave before it, and the walk ends when
        // a wave comes out empty.
        current.swap(next);
        next.clear();
    }
}

// Reads the page row by row through pixel_at into whole 32-bit values, so 8-bit and 32-bit pages
// compare alike.
std::vector<uint32_t> pixels_of(const ImageRecord* image) {
    std::vector<uint32_t> v(size_t(image->width) * image->height);
    for (size_t i = 0; i < v.size(); ++i) v[i] = pixel_at(image, int32_t(i % image->width), int32_t(i / image->width));
    return v;
}

TEST(PaintModel, MatchesTheWaveWalkOverRandomPages) {
    std::mt19937 random(4242);
    for (int32_t trial = 0; trial < 120; ++trial) {
        // The modes repeat every 10 trials, so each of the first 10 entries of GRAPHICS_MODES is
        // used 12 times.
        int32_t mode = GRAPHICS_MODES[trial % 10];
        fresh_graphics(mode);
        ImageRecord* image = write_image;
        image->blend_disabled = uint8_t(random() % 2);
        // At most four colours are used: indices 0..3, or on 32-bit pages the opaque greys that
        // value gives. For example, 3 becomes 0xFF000000 | 3 × 0x404040 = 0xFFC0C0C0.
        uint32_t mask = image->bits_per_pixel == 32 ? 3u : std::min<uint32_t>(image->colour_mask, 3u);
        auto value = [&](uint32_t v) {
            return image->bits_per_pixel == 32 ? 0xFF000000u | v * 0x404040u : v;
        };
        // Few colours, so that runs, walls and pixels of the fill colour are common.
        int32_t density = int32_t(random() % 60);
        // density, from 0 to 59, is the percent of pixels overwritten with a random colour; the
        // rest keep the fresh page's colour.
        for (int32_t y = 0; y < image->height; ++y)
            for (int32_t x = 0; x < image->width; ++x)
                if (int32_t(random() % 100) < density) {
                    uint32_t v = value(random() % (mask + 1));
                    size_t at = size_t(y) * image->width + size_t(x);
                    if (image->bytes_per_pixel == 1) image->pixels[at] = uint8_t(v);
                    else std::memcpy(image->pixels + 4 * at, &v, 4);
                }
        int32_t l = int32_t(random() % image->width), r = int32_t(random() % image->width);
        int32_t t = int32_t(random() % image->height), b = int32_t(random() % image->height);
        // Two trials in three set a random viewport, and the model's bounds follow it; the others
        // keep the whole page. The corners are ordered only after the call, so
        // set_graphics_viewport receives them as drawn.
        if (random() % 3) set_graphics_viewport(l, t, r, b, 0, 0, 1 | 2);
        else l = 0, t = 0, r = image->width - 1, b = image->height - 1;
        if (l > r) std::swap(l, r);
        if (t > b) std::swap(t, b);
        int32_t sx = l + int32_t(random() % uint32_t(r - l + 1)), sy = t + int32_t(random() % uint32_t(b - t + 1));
        // 32-bit fills are either opaque or half-alpha, so blending is exercised whenever
        // blend_disabled is 0.
        uint32_t fill = image->bits_per_pixel == 32 ? (random() % 2 ? 0xFFAA3300u : 0x80FFFFFFu) : value(random() % (mask + 1));
        uint32_t border = value(random() % (mask + 1));
        std::vector<uint32_t> expected = pixels_of(image);
        model_paint(image, expected, sx, sy, fill, border, l, t, r, b);
        // Flags 2 | 4 pass both the fill and the border, as the model takes them.
        paint_area(float(sx), float(sy), fill, border, 2 | 4);
        ASSERT_EQ(pixels_of(image), expected) << "trial " << trial << " mode " << mode;
    }
}

}  // namespace
