// Graphics GET and PUT: a rectangle of pixels to and from a numeric array
// in the packed layout of the image's colour depth.
#pragma once
#include <cstdint>

// GET. flags: bit 0 STEP on the first corner, bit 1 on the second, bit 2
// off-image colour given. The region is the first array element used and
// the bytes from there to the array's end.
void get_image_block(float x1, float y1, float x2, float y2, void* region, int64_t region_bytes,
                     uint32_t off_image_colour, uint32_t flags);
// PUT. action 0 XOR, 1 PSET, 2 PRESET, 3 AND, 4 OR, 5 (none written) XOR.
// flags: bit 0 STEP, bit 1 clip at the image's edges, bit 2 transparent given.
void put_image_block(float x, float y, const void* region, int64_t region_bytes, int32_t action,
                     uint32_t transparent, uint32_t flags);

// Bytes a w x h block takes at a colour depth, header included.
int64_t image_block_bytes(int32_t bits_per_pixel, int64_t w, int64_t h);
