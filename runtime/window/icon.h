// The window's icon.
#pragma once
#include <cstdint>

constexpr int ICON_SIZE = 32;

// The icon's pixels as 0xAARRGGBB, rows from the top.
void icon_pixels(uint32_t out[ICON_SIZE * ICON_SIZE]);
