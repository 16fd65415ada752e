// Random drawing with random, also absurd, coordinates and viewports on
// images between guard bands: nothing is ever written outside the pixels.
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "drawing.h"
#include "runtime/screen/circle.h"
#include "runtime/screen/draw_string.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image_block.h"
#include "runtime/screen/paint.h"

namespace {

// Wraps a seeded 64-bit Mersenne twister, so every run draws the same sequence; each choice in the
// test comes from next(), so the order of calls fixes every case.
class Chaos {
public:
    explicit Chaos(uint32_t seed) : random_(seed) {}
    uint32_t next() { return uint32_t(random_()); }
    // Mostly near the image, sometimes far off, huge, infinite or NaN.
    float coordinate(int32_t size) {
        // Cases 0 to 4 each come up one time in twelve; the default covers the other seven. With
        // size 100, next() % 240 minus 70 gives -70 to 169, plus 0, 0.25, 0.5 or 0.75, so some
        // points fall outside the image.
        switch (next() % 12) {
        case 0: return std::numeric_limits<float>::infinity();
        case 1: return -std::numeric_limits<float>::infinity();
        case 2: return std::nanf("");
        case 3: return float(int32_t(next())) * 1e6f;
        case 4: return float(int32_t(next() % 200000) - 100000);
        default: return float(int32_t(next() % uint32_t(size * 2 + 40)) - size / 2 - 20) + float(next() % 4) / 4;
        }
    }
    double angle() {
        // Hundredths from -7.00 to 6.99; one call in nine gives NaN instead.
        double a = double(next() % 1400) / 100.0 - 7.0;
        return next() % 9 == 0 ? std::nan("") : a;
    }
    std::string draw_commands() {
        static const char alphabet[] = "UDLRFGHEBNMCSATP,+-.=0123456789 ;X";
        std::string s;
        int32_t n = int32_t(next() % 40);
        // One character in ten is an arbitrary byte taken from the low bits of next(); the rest
        // come from the alphabet, where sizeof minus 1 leaves out its terminating null.
        for (int32_t i = 0; i < n; ++i) s += next() % 10 == 0 ? char(next()) : alphabet[next() % (sizeof alphabet - 1)];
        return s;
    }

private:
    std::mt19937_64 random_;
};

void random_view(Chaos& c, const ImageRecord* image) {
    // Cases 2 and 3 leave the viewport as it was, so half the time only the window may change.
    switch (c.next() % 4) {
    case 0: set_graphics_viewport(0, 0, 0, 0, 0, 0, 0); break;
    case 1: {
        // Corners lie inside the image but may come in either order.
        int32_t x1 = int32_t(c.next() % image->width), x2 = int32_t(c.next() % image->width);
        int32_t y1 = int32_t(c.next() % image->height), y2 = int32_t(c.next() % image->height);
        // Bit 1 is always set; bits 2 and the pair 4 and 8 are each set half the time.
        set_graphics_viewport(x1, y1, x2, y2, c.next(), c.next(), 1 | (c.next() % 2 ? 2 : 0) | (c.next() % 2 ? 12 : 0));
        break;
    }
    default: break;
    }
    // A new window one time in three; otherwise a reset two times in nine.
    if (c.next() % 3 == 0)
        set_window(c.coordinate(100), c.coordinate(100), c.coordinate(100), c.coordinate(100), 1 | (c.next() % 2 ? 2 : 0));
    else if (c.next() % 3 == 0)
        set_window(0, 0, 0, 0, 0);
    // Cleared because an error left pending would make every later drawing call do nothing, and
    // the guards would then prove nothing.
    pending_error = 0;
}

void random_statement(Chaos& c, ImageRecord* image, std::vector<uint8_t>& block) {
    int32_t w = image->width, h = image->height;
    uint32_t colour = c.next();
    switch (c.next() % 8) {
    case 0: plot_point(c.coordinate(w), c.coordinate(h), colour, c.next() % 4); break;
    case 1:
    case 2:
        draw_line(c.coordinate(w), c.coordinate(h), c.coordinate(w), c.coordinate(h), colour, int32_t(c.next() % 3),
                  int32_t(c.next()), c.next() % 32);
        break;
    case 3: {
        // One radius in five is a scaled coordinate, so it can be huge, negative, infinite or NaN.
        double radius = c.next() % 5 == 0 ? double(c.coordinate(w)) * 1e3 : double(c.next() % 400);
        draw_circle(c.coordinate(w), c.coordinate(h), radius, c.angle(), c.angle(), c.angle() / 2, colour, c.next() % 32);
        break;
    }
    case 4: paint_area(c.coordinate(w), c.coordinate(h), colour, c.next(), c.next() % 8); break;
    case 5: {
        std::string s = c.draw_commands();
        draw_string(reinterpret_cast<const uint8_t*>(s.data()), int32_t(s.size()));
        break;
    }
    case 6:
        get_image_block(c.coordinate(w), c.coordinate(h), c.coordinate(w), c.coordinate(h), block.data(),
                        int64_t(block.size()), colour, c.next() % 8);
        break;
    case 7:
        // The length passed is any value below the array's size, so many blocks are shorter than
        // their header claims.
        put_image_block(c.coordinate(w), c.coordinate(h), block.data(), int64_t(c.next() % block.size()),
                        int32_t(c.next() % 7), colour, c.next() % 8);
        break;
    }
    pending_error = 0;
}

TEST(GraphicsProperty, RandomDrawingNeverWritesOutsideTheImage) {
    fresh_screen(12);
    // A fixed seed makes a failing round repeat exactly.
    Chaos chaos(20261211);
    const struct {
        int32_t mode, width, height;
    } images[] = {{1, 97, 61}, {2, 130, 40}, {7, 64, 64}, {9, 33, 90}, {10, 50, 50},
                  {12, 128, 96}, {13, 80, 50}, {256, 41, 17}, {32, 70, 45}, {11, 9, 300}};
    for (const auto& spec : images) {
        GuardedImage page(spec.width, spec.height, spec.mode);
        // Arrays big enough for any block on these images, and a small one.
        std::vector<uint8_t> block(size_t(image_block_bytes(32, spec.width + 64, spec.height + 64)));
        for (int round = 0; round < 300; ++round) {
            // The view is redrawn every 25 rounds, 12 times per image.
            if (round % 25 == 0) random_view(chaos, page.image());
            random_statement(chaos, page.image(), block);
            // Checked after each statement, so the failure names the round that wrote outside the
            // pixels.
            ASSERT_TRUE(page.guards_intact()) << "mode " << spec.mode << " round " << round;
        }
    }
}

}  // namespace
