// PAINT: fills the area around a point up to a border colour.
#pragma once
#include <cstdint>

struct BasicString;

// flags: bit 0 STEP, bit 1 fill, bit 2 border, bit 3 background given.
void paint_area(float x, float y, uint32_t fill, uint32_t border, uint32_t flags);
// PAINT [STEP] (x, y), tile$ [, border [, background$]]: the area filled
// with the tile's pattern; the border defaults to the foreground colour.
// flags: bit 0 STEP, bit 2 border, bit 3 background given.
void paint_tile(float x, float y, const BasicString* tile, uint32_t border, const BasicString* background,
                uint32_t flags);

// Entries the span stack starts with (65536); it doubles when full.
extern uint32_t paint_frontier_start;
// Frees PAINT's stack and map; the next PAINT makes them again.
void release_paint_scratch();
