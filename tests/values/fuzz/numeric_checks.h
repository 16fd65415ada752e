// What the READ and INPUT # fuzz targets hold of every run: a failure
// aborts with the target's name, and every number lies within its type.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/values/number_input.h"

[[noreturn]] inline void fuzz_fail(const char* target, const char* what) {
    std::fprintf(stderr, "%s fuzz: %s\n", target, what);
    std::abort();
}

inline void check_type_range(const char* target, long double v, uint32_t type) {
    uint32_t size = type & TYPE_SIZE_MASK;
    if (type & TYPE_FLOATING) {
        if (std::isnan(v)) fuzz_fail(target, "NaN");
        // The limit as a number read from its text: a double.
        if (size < 64 && std::fabs(v) > static_cast<long double>(3.402823466E+38))
            fuzz_fail(target, "beyond SINGLE");
        return;
    }
    if (v != std::nearbyint(v)) fuzz_fail(target, "integer type with a fraction");
    long double low = type & TYPE_UNSIGNED ? 0 : -std::ldexp(1.0L, int(size) - 1);
    long double high = type & TYPE_UNSIGNED ? std::ldexp(1.0L, int(size)) - 1 : std::ldexp(1.0L, int(size) - 1) - 1;
    if (v < low || v > high) fuzz_fail(target, "integer out of range");
}

// The first four bytes of an input: four bits a step choose the operations.
inline uint32_t fuzz_choices(const uint8_t* data) {
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}
