// PMAP: between the coordinates a program draws in (its WINDOW) and the
// physical pixels of the viewport.
#pragma once
#include <cstdint>

// n 0: world x to pixel column, 1: world y to pixel row (both rounded, ties
// to even, counted from the viewport's origin as VIEW without SCREEN sets
// it); 2: pixel column to world x, 3: pixel row to world y. Error 5 for any
// other n or on a text screen.
float pmap(double value, int32_t n);
