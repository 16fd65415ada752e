// The window's icon: a small picture made for this project, drawn here as
// a map of characters, one per pixel.
#include "runtime/window/icon.h"

namespace {

// One string per icon row, top row first; each character is a key looked up in ICON_COLOURS. Every
// string must hold exactly ICON_SIZE characters, because icon_pixels reads columns 0 to 31 of each
// row.
constexpr const char* ICON_MAP[ICON_SIZE] = {
    "................................",
    "................................",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "..kggggggggggggggggggggggggggk..",
    "..kgddddddddddddddddddddddddgk..",
    "..kgdbbbbbbbbbbbbbbbbbbbbbbdgk..",
    "..kgdbbbbbbbbbbbbbbbbbbbbbbdgk..",
    "..kgdbbwwwwwbwbbbbbbbbbbbbbdgk..",
    "..kgdbbwbbbbbbwbbbbbbbbbbbbdgk..",
    "..kgdbbwbbbbbbbwbbbbbbbbbbbdgk..",
    "..kgdbbwwwwbbbbbwbbbbbbbbbbdgk..",
    "..kgdbbwbbbbbbbwbbbbbbbbbbbdgk..",
    "..kgdbbwbbbbbbwbbbbbbbbbbbbdgk..",
    "..kgdbbwbbbbbwbbbbbyyyybbbbdgk..",
    "..kgdbbbbbbbbbbbbbbbbbbbbbbdgk..",
    "..kgdbbbbbbbbbbbbbbbbbbbbbbdgk..",
    "..kgdbbcbcbcbcbcbcbcbcbcbbbdgk..",
    "..kgdbbbbbbbbbbbbbbbbbbbbbbdgk..",
    "..kgdbbcbcbcbcbcbcbbbbbbbbbdgk..",
    "..kgdbbbbbbbbbbbbbbbbbbbbbbdgk..",
    "..kgddddddddddddddddddddddddgk..",
    "..kggddddddgggggggggggggccgggk..",
    "..kgggggggggggggggggggggccgggk..",
    "..kggggggggggggggggggggggggggk..",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "............kddddddk............",
    "............kkkkkkkk............",
    "........kggggggggggggggk........",
    "........kggggggggggggggk........",
    "........kkkkkkkkkkkkkkkk........",
    "................................",
    "................................",
};

// Pairs one map character with the 0xAARRGGBB colour it stands for.
struct IconColour {
    char key;
    uint32_t argb;
};

// '.' has alpha 0, so those pixels are fully transparent; every other key is opaque.
constexpr IconColour ICON_COLOURS[] = {
    {'.', 0x00000000}, {'k', 0xFF181818}, {'g', 0xFFB0B0B0}, {'d', 0xFF686868},
    {'b', 0xFF0000AA}, {'w', 0xFFFFFFFF}, {'y', 0xFFFFFF55}, {'c', 0xFF55FFFF},
};

// Linear search over the eight entries. A key missing from the table yields 0, the same
// transparent value as '.'.
uint32_t colour_of(char key) {
    for (const IconColour& c : ICON_COLOURS)
        if (c.key == key) return c.argb;
    return 0;
}

}  // namespace

// Fills ICON_SIZE × ICON_SIZE = 1024 values row by row: pixel (x, y) lands at y * 32 + x, so row
// 2, column 3 goes to index 67.
void icon_pixels(uint32_t out[ICON_SIZE * ICON_SIZE]) {
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x) out[y * ICON_SIZE + x] = colour_of(ICON_MAP[y][x]);
}
