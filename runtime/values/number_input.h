// Numbers read from text by INPUT # and READ: the scanned digits and their
// conversion to each numeric type.
#pragma once
#include <cstdint>

struct ScannedNumber {
    char digits[256];    // significant digits, most significant first
    uint16_t count;      // digits stored
    int64_t exponent;    // value is d1.d2d3... x 10^exponent (decimal)
    bool negative;
    uint8_t radix;       // 0 decimal, 1 hexadecimal, 2 octal
};

// Type word of the generic numeric input: bits 0-8 the size in bits.
constexpr uint32_t TYPE_UNSIGNED = 1u << 28;
constexpr uint32_t TYPE_FLOATING = 1u << 29;
constexpr uint32_t TYPE_SIZE_MASK = 0x1FF;

// Stores one more digit; false when 256 are stored already.
inline bool scanned_add_digit(ScannedNumber& n, char digit) {
    if (n.count >= 256) return false;
    n.digits[n.count++] = digit;
    return true;
}

// Each false when the number does not fit the type.
bool number_to_floating(const ScannedNumber& n, long double* value);
bool number_to_integer64(const ScannedNumber& n, int64_t* value);
bool number_to_unsigned64(const ScannedNumber& n, uint64_t* value);
// The value for a variable of the type word; false (and 0) when it does
// not fit (error 6 for the caller).
bool number_for_type(const ScannedNumber& n, uint32_t type_word, long double* value);
