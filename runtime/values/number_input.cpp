// Conversions of scanned numbers, with the digit limits and the rounding
// rules of INPUT # and READ.
#include "runtime/values/number_input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The radix digits as a 64-bit pattern; false when too many.
bool radix_pattern(const ScannedNumber& n, uint64_t* pattern) {
    // Hexadecimal digits take 4 bits each and octal digits 3, so 16 hex digits fill 64 bits; 22
    // octal digits make 66 bits, which fit only when the first digit is 0 or 1.
    int bits = n.radix == 1 ? 4 : 3;
    if (n.radix == 1 && n.count > 16) return false;
    if (n.radix == 2 && (n.count > 22 || (n.count == 22 && n.digits[0] >= '2'))) return false;
    uint64_t value = 0;
    for (int i = 0; i < n.count; ++i) {
        char c = n.digits[i];
        // Letters are folded to lower case by `| 32`, so 'A' and 'a' both give 10.
        int d = c <= '9' ? c - '0' : (c | 32) - 'a' + 10;
        value = value << bits | uint64_t(d);
    }
    *pattern = value;
    return true;
}

// Compares the leading digits with a limit's digits: false when the first
// that differs is greater.
bool within(const ScannedNumber& n, const char* limit) {
    size_t length = std::strlen(limit);
    // Only as many digits as both texts have are compared, and an equal run counts as within: for
    // exponent 308, digits 17976931348623158 fail at the last digit.
    for (size_t i = 0; i < length && i < n.count; ++i) {
        if (n.digits[i] > limit[i]) return false;
        if (n.digits[i] < limit[i]) return true;
    }
    return true;
}

// The magnitude of the integer part, digits exponent+1 of them (missing ones
// 0), and whether rounding half away from zero moves it up.
uint64_t integer_part(const ScannedNumber& n, bool* round_up) {
    uint64_t value = 0;
    // For exponent -1 the loop does not run and the value is 0. For digits 125 with exponent 1,
    // the value is 12 and the next digit '5' rounds up. For 0.05 (exponent -2), next is -1 and
    // nothing rounds.
    for (int64_t i = 0; i <= n.exponent; ++i) value = value * 10 + uint64_t(i < n.count ? n.digits[i] - '0' : 0);
    int64_t next = n.exponent + 1;
    char digit = '0';
    if (n.count > next && next >= 0) digit = n.digits[next];
    *round_up = digit >= '5';
    return value;
}

}  // namespace

void scanned_clear(ScannedNumber& n) {
    n.count = 0;
    n.exponent = 0;
    n.negative = false;
    n.radix = 0;
}

void scan_finish(const NumberScan& scan, ScannedNumber& n) {
    // An exponent written after the letter adds to the one the digit positions gave. With no
    // digits at all, the sign and the exponent are dropped, so "-0E5" is a plain 0.
    n.exponent += scan.exponent_negative ? -scan.exponent : scan.exponent;
    if (!n.count) {
        n.exponent = 0;
        n.negative = false;
    }
}

bool number_to_floating(const ScannedNumber& n, long double* value) {
    *value = 0;
    if (n.count == 0) return true;
    if (n.radix) {
        uint64_t pattern;
        if (!radix_pattern(n, &pattern)) return false;
        *value = static_cast<long double>(static_cast<int64_t>(pattern));
        return true;
    }
    if (n.exponent > 308) return false;
    if (n.exponent == 308 && !within(n, "17976931348623157")) return false;
    // A number below 1E-324 becomes 0 and still counts as fitting.
    if (n.exponent < -324) return true;
    char text[48];
    int length = 0;
    // Builds normalised text such as "-1.25E-2" for digits 125, exponent -2 and a minus sign. At
    // most 17 digits are kept, and a single digit becomes "d.0".
    if (n.negative) text[length++] = '-';
    text[length++] = n.digits[0];
    text[length++] = '.';
    if (n.count == 1) text[length++] = '0';
    for (int i = 1; i < n.count && i < 17; ++i) text[length++] = n.digits[i];
    text[length++] = 'E';
    int64_t e = n.exponent;
    if (e < 0) text[length++] = '-', e = -e;
    char digits[24];
    int count = 0;
    do digits[count++] = char('0' + e % 10), e /= 10;
    while (e);
    while (count) text[length++] = digits[--count];
    text[length] = 0;
    *value = std::strtod(text, nullptr);
    return true;
}

bool number_to_integer64(const ScannedNumber& n, int64_t* value) {
    *value = 0;
    if (n.count == 0) return true;
    if (n.radix) {
        uint64_t pattern;
        if (!radix_pattern(n, &pattern)) return false;
        *value = static_cast<int64_t>(pattern);
        return true;
    }
    // An exponent of 18 means 19 integer digits; these are compared with 2^63 for a negative
    // number, or with 2^63-1 otherwise.
    if (n.exponent > 18) return false;
    if (n.exponent == 18 && !within(n, n.negative ? "9223372036854775808" : "9223372036854775807")) return false;
    bool up = false;
    uint64_t magnitude = integer_part(n, &up);
    uint64_t limit = n.negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    if (up) {
        // Rounding up at the limit would leave the range: 9223372036854775807.5 fails here.
        if (magnitude >= limit) return false;
        ++magnitude;
    }
    *value = n.negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool number_to_unsigned64(const ScannedNumber& n, uint64_t* value) {
    *value = 0;
    if (n.count == 0) return true;
    if (n.radix) return radix_pattern(n, value);
    // A negative magnitude of 1 or more cannot fit. -0.4 goes on and gives 0, while -0.5 rounds up
    // and fails below.
    if (n.negative && n.exponent >= 0) return false;
    if (n.exponent > 19) return false;
    if (n.exponent == 19 && !within(n, "18446744073709551615")) return false;
    bool up = false;
    uint64_t magnitude = integer_part(n, &up);
    if (up) {
        if (n.negative || magnitude == UINT64_MAX) return false;
        ++magnitude;
    }
    *value = magnitude;
    return true;
}

bool number_for_type(const ScannedNumber& n, uint32_t type_word, long double* value) {
    *value = 0;
    uint32_t size = type_word & TYPE_SIZE_MASK;
    bool is_unsigned = type_word & TYPE_UNSIGNED;
    // For an integer type, a radix constant must fit the size in bits, and a signed type takes the
    // top bit as the sign. With size 16, &HFFFF gives 65535 - 65536 = -1, and &H10000 fails.
    if (!(type_word & TYPE_FLOATING) && n.radix && size >= 1 && size <= 64) {
        uint64_t pattern;
        if (n.count && !radix_pattern(n, &pattern)) return false;
        if (!n.count) pattern = 0;
        if (size < 64 && pattern >> size) return false;
        if (is_unsigned) {
            *value = static_cast<long double>(pattern);
        } else if (size < 64) {
            bool top = (pattern >> (size - 1)) & 1;
            *value = static_cast<long double>(top ? int64_t(pattern - (uint64_t(1) << size)) : int64_t(pattern));
        } else {
            *value = static_cast<long double>(static_cast<int64_t>(pattern));
        }
        return true;
    }
    long double v;
    if (!number_to_floating(n, &v)) return false;
    if (type_word & TYPE_FLOATING) {
        // Out of SINGLE's range on either side. The limit goes through the
        // same conversion as the number read, so that the limit itself,
        // written out, is in range.
        const long double single_limit = 3.402823466E+38;
        // Sizes below 64 get SINGLE's range; 64 or more keep the double as it is.
        if (size < 64 && (v > single_limit || v < -single_limit)) return false;
        *value = v;
        return true;
    }
    const long double two63 = 9223372036854775808.0L;
    if (v < -two63 || v > two63) return false;
    // nearbyint rounds in the current rounding mode, which by default sends a half to the even
    // neighbour: 2.5 gives 2.
    long double r = std::nearbyint(v);
    long double low, high;
    if (size == 0 || size > 64) return false;
    if (is_unsigned) {
        low = 0;
        high = std::ldexp(1.0L, int(size)) - 1;
    } else {
        low = -std::ldexp(1.0L, int(size) - 1);
        high = std::ldexp(1.0L, int(size) - 1) - 1;
    }
    // Signed 8 bits allows -128 to 127, so 128.4 rounds to 128 and fails.
    if (r < low || r > high) return false;
    *value = r;
    return true;
}
