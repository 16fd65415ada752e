// READ and DATA: strings, quoted or not, and numbers with the syntax of
// INPUT # held to strict item boundaries.
#include "runtime/values/data_read.h"

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/values/basic_string.h"

namespace {

bool pending() { return pending_error.load(std::memory_order_relaxed) != 0; }

enum class Scan { number, syntax, overflow };

bool hex_digit(uint8_t c) { return (c >= '0' && c <= '9') || ((c | 32) >= 'a' && (c | 32) <= 'f'); }

// Scans the item at *at; on a number, *at is past the item and its comma.
Scan scan_item(const uint8_t* text, int32_t* at, int32_t length, ScannedNumber& n) {
    scanned_clear(n);
    NumberScan scan;
    int32_t i = *at;
    auto item_end = [&](int32_t k) { return k >= length || text[k] == ','; };
    if (i < length && text[i] == '&') {
        ++i;
        if (!item_end(i)) {
            uint8_t kind = text[i] | 32;
            if (kind != 'h' && kind != 'o') return Scan::syntax;
            ++i;
            for (; !item_end(i); ++i) {
                uint8_t c = text[i];
                if (kind == 'h' ? !hex_digit(c) : !(c >= '0' && c <= '7')) return Scan::syntax;
                if (!scanned_add_digit(n, char(c))) scan.too_long = true;
                n.radix = kind == 'h' ? 1 : 2;
            }
        }
    } else {
        for (; !item_end(i); ++i)
            if (!scan_decimal_byte(scan, n, text[i])) return Scan::syntax;
    }
    scan_finish(scan, n);
    if (scan.too_long) return Scan::overflow;
    *at = i < length ? i + 1 : i;
    return Scan::number;
}

// The shared steps of the numeric READs: true with a number to convert.
bool read_item(const uint8_t* text, int32_t* position, int32_t length, ScannedNumber& n) {
    if (pending()) return false;
    if (*position < 0 || *position >= length) {
        raise_error(4);
        return false;
    }
    int32_t at = *position;
    switch (scan_item(text, &at, length, n)) {
    case Scan::syntax: raise_error(2); return false;
    case Scan::overflow: raise_error(6); return false;
    case Scan::number: break;
    }
    *position = at;
    return true;
}

// The numeric READs: a number that does not fit the type is an overflow,
// and the position goes back to the item for a READ of it as a string.
template <typename T, typename Convert>
T read_converted(const uint8_t* text, int32_t* position, int32_t length, Convert convert) {
    ScannedNumber n;
    int32_t start = *position;
    if (!read_item(text, position, length, n)) return 0;
    T value;
    if (!convert(n, &value)) {
        *position = start;
        raise_error(6);
        return 0;
    }
    return value;
}

}  // namespace

void read_string(const uint8_t* text, int32_t* position, int32_t length, BasicString* variable) {
    if (pending()) return;
    int32_t i = *position;
    if (i < 0 || i >= length) {
        raise_error(4);
        string_assign(variable, string_new(0, 1));
        return;
    }
    int32_t start = i, stop;
    if (text[i] == '"') {
        start = ++i;
        while (i < length && text[i] != '"') ++i;
        stop = i;
        if (i < length) {
            ++i;  // the closing quote
            if (i < length && text[i] != ',') {
                *position = i;
                raise_error(4);
                string_assign(variable, string_new(0, 1));
                return;
            }
        }
    } else {
        while (i < length && text[i] != ',') ++i;
        stop = i;
    }
    *position = i < length ? i + 1 : i;
    string_assign(variable, string_from_bytes(text + start, stop - start));
}

long double read_number(const uint8_t* text, int32_t* position, int32_t length, uint32_t type_word) {
    return read_converted<long double>(text, position, length,
                                       [type_word](const ScannedNumber& n, long double* value) {
                                           return number_for_type(n, type_word, value);
                                       });
}

int64_t read_integer64(const uint8_t* text, int32_t* position, int32_t length) {
    return read_converted<int64_t>(text, position, length, number_to_integer64);
}

uint64_t read_unsigned64(const uint8_t* text, int32_t* position, int32_t length) {
    return read_converted<uint64_t>(text, position, length, number_to_unsigned64);
}
