// CIRCLE: circles, ellipses and arcs with optional radius lines.
#pragma once
#include <cstdint>

// flags: bit 0 STEP, bit 1 colour, bit 2 start, bit 3 end, bit 4 aspect given.
void draw_circle(double x, double y, double radius, double start, double end, double aspect,
                 uint32_t colour, uint32_t flags);
// The default aspect of a screen mode (5/6, 5/12, 35/48 or 1).
double default_aspect(int32_t mode);
// Up to this many steps a quarter turn walks every step by the rotation
// recurrence; a larger one walks only the steps that can land on the
// image, each from its own angle.
constexpr int64_t CIRCLE_MAX_STEPS = int64_t(1) << 22;
