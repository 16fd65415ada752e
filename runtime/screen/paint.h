// PAINT: fills the area around a point up to a border colour.
#pragma once
#include <cstdint>

// flags: bit 0 STEP, bit 1 fill, bit 2 border, bit 3 background given.
void paint_area(float x, float y, uint32_t fill, uint32_t border, uint32_t flags);

// Entries a frontier list starts with; a larger wave grows it.
constexpr uint32_t PAINT_FRONTIER_START = 65536;
