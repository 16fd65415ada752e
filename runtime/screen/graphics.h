// Graphics coordinates, points and lines: the viewport and WINDOW mapping,
// the graphics cursor, PSET, PRESET, POINT, LINE, VIEW and WINDOW, and the
// clipped pixel primitives that circles, fills and DRAW build on.
#pragma once
#include <cstdint>

struct ImageRecord;

// PSET / PRESET. flags: bit 0 STEP, bit 1 colour given.
void plot_point(float x, float y, uint32_t colour, uint32_t flags);
void unplot_point(float x, float y, uint32_t colour, uint32_t flags);
// POINT (x, y) on the read image: -1 outside its viewport.
int64_t point_colour(float x, float y);
// POINT (n), n 0 to 3, on the write image.
float point_coordinate(double n);
// LINE. kind 0 line, 1 B, 2 BF. flags: bit 0 first point given, bit 1
// second point STEP, bit 2 first point STEP, bit 3 colour, bit 4 style given.
void draw_line(float x1, float y1, float x2, float y2, uint32_t colour, int32_t kind,
               int32_t style, uint32_t flags);
// VIEW. flags: bit 0 rectangle, bit 1 SCREEN, bit 2 fill, bit 3 border given.
void set_graphics_viewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t fill,
                           uint32_t border, uint32_t flags);
// WINDOW. flags: bit 0 rectangle given, bit 1 SCREEN.
void set_window(float x1, float y1, float x2, float y2, uint32_t flags);

// ---- Internal operations.

// Pixel coordinates are kept within +-PIXEL_LIMIT, far outside any image,
// so that huge, infinite and NaN coordinates clip like any other.
constexpr int64_t PIXEL_LIMIT = int64_t(1) << 30;
struct PixelPoint {
    int64_t x, y;
};
// A value rounded to nearest (ties to even) and held within the limit; NaN
// goes to -PIXEL_LIMIT.
int64_t pixel_round(long double value);
PixelPoint map_to_pixel(const ImageRecord* image, float x, float y);
// The drawing rectangle: the viewport, cut to the image for safety.
struct PixelBox {
    int64_t left, top, right, bottom;
};
PixelBox viewport_box(const ImageRecord* image);

void set_pixel_clipped(int64_t px, int64_t py, uint32_t colour);
void fill_box_clipped(float x1, float y1, float x2, float y2, uint32_t colour);
// Cuts (a)-(b) to the rectangle; false when nothing is left. k is the
// number of steps cut off at the start.
bool clip_segment(int64_t& ax, int64_t& ay, int64_t& bx, int64_t& by, const PixelBox& box,
                  int64_t& k);
// A line between two pixels of the write image, clipped to its viewport,
// with a 16-bit style read from its top bit (0xFFFF: every pixel).
// skipped: steps of the line already cut off before a (they turn the style).
void draw_pixel_line(int64_t ax, int64_t ay, int64_t bx, int64_t by, uint32_t colour,
                     uint32_t style, int64_t skipped = 0);
// The same between two mapped points before their rounding: ends beyond
// PIXEL_LIMIT are moved along the line, not clamped on their own.
void draw_unrounded_line(long double ax, long double ay, long double bx, long double by, uint32_t colour,
                         uint32_t style);
