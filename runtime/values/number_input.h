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

// The scan of one number in progress: the decimal states, and whether a
// digit or exponent digit was one too many (overflow once it ends).
struct NumberScan {
    enum { START, INTEGER, FRACTION, LETTER, EXPONENT } state = START;
    bool point = false, letter = false, exponent_negative = false;
    bool too_long = false;
    int64_t exponent = 0;
    int exponent_digits = 0;
};

// Clears the number before a scan.
void scanned_clear(ScannedNumber& n);
// Takes byte b into a decimal number; false when b does not fit the syntax
// where it stands (INPUT # ends the number there, READ calls it an error).
// Inline, as INPUT # runs it for every byte of a number.
inline bool scan_decimal_byte(NumberScan& scan, ScannedNumber& n, int32_t b) {
    if (b == '-' || b == '+') {
        if (scan.state == NumberScan::START) {
            n.negative = b == '-';
            scan.state = NumberScan::INTEGER;
        } else if (scan.state == NumberScan::LETTER) {
            scan.exponent_negative = b == '-';
            scan.state = NumberScan::EXPONENT;
        } else {
            return false;
        }
    } else if (b >= '0' && b <= '9') {
        if (scan.state == NumberScan::START || scan.state == NumberScan::INTEGER) {
            scan.state = NumberScan::INTEGER;
            if (n.count || b != '0') {
                if (!scanned_add_digit(n, char(b))) scan.too_long = true;
                else if (n.count > 1) ++n.exponent;
            }
        } else if (scan.state == NumberScan::FRACTION) {
            if (!n.count && b == '0') --n.exponent;
            else if (!scanned_add_digit(n, char(b))) scan.too_long = true;
        } else {
            scan.state = NumberScan::EXPONENT;
            if (scan.exponent_digits || b != '0') {
                if (scan.exponent_digits == 18) scan.too_long = true;
                else scan.exponent = scan.exponent * 10 + (b - '0'), ++scan.exponent_digits;
            }
        }
    } else if (b == '.') {
        if (scan.point || scan.letter) return false;
        scan.point = true;
        if (!n.count) n.exponent = -1;
        scan.state = NumberScan::FRACTION;
    } else if (b == 'D' || b == 'E' || b == 'd' || b == 'e') {
        if (scan.letter) return false;
        scan.letter = true;
        scan.state = NumberScan::LETTER;
    } else {
        return false;
    }
    return true;
}

// Ends a scan: the exponent is added, and a number without digits is 0.
void scan_finish(const NumberScan& scan, ScannedNumber& n);

// Each false when the number does not fit the type.
bool number_to_floating(const ScannedNumber& n, long double* value);
bool number_to_integer64(const ScannedNumber& n, int64_t* value);
bool number_to_unsigned64(const ScannedNumber& n, uint64_t* value);
// The value for a variable of the type word; false (and 0) when it does
// not fit (error 6 for the caller).
bool number_for_type(const ScannedNumber& n, uint32_t type_word, long double* value);
