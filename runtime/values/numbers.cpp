// STR$, VAL and the PRINT USING wrappers: thin layers that move bytes
// between BasicString and the buffer engines.
#include "runtime/values/numbers.h"

#include <cstring>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/values/basic_string.h"
#include "runtime/values/number_text.h"
#include "runtime/values/using_engine.h"

namespace {

// Each format_using entry point checks this first and returns 0 without touching output, so a
// statement that has already raised an error appends no further text.
bool error_is_pending() { return pending_error.load(std::memory_order_relaxed) != 0; }

template <typename Int>
BasicString* signed_text(Int value) {
    // integer_text fills the buffer and returns the count of bytes used; string_from_bytes copies
    // them into a new temporary string before the buffer goes out of scope.
    char text[NUMBER_TEXT_MAX];
    return string_from_bytes(text, integer_text(value, text));
}

template <typename Int>
BasicString* unsigned_number_text(Int value) {
    char text[NUMBER_TEXT_MAX];
    return string_from_bytes(text, unsigned_text(value, text));
}

}  // namespace

// Each integer width goes to the signed or unsigned formatter by its signedness; the result is a
// temporary string that string_cleanup later releases.
BasicString* number_to_text(int8_t value) { return signed_text(value); }
BasicString* number_to_text(int16_t value) { return signed_text(value); }
BasicString* number_to_text(int32_t value) { return signed_text(value); }
BasicString* number_to_text(int64_t value) { return signed_text(value); }
BasicString* number_to_text(uint8_t value) { return unsigned_number_text(value); }
BasicString* number_to_text(uint16_t value) { return unsigned_number_text(value); }
BasicString* number_to_text(uint32_t value) { return unsigned_number_text(value); }
BasicString* number_to_text(uint64_t value) { return unsigned_number_text(value); }

BasicString* number_to_text(float value) {
    char text[NUMBER_TEXT_MAX];
    // single_text formats at single precision, so STR$ of a float does not show the extra digits a
    // double conversion would.
    return string_from_bytes(text, single_text(value, text));
}

BasicString* number_to_text(double value) {
    char text[NUMBER_TEXT_MAX];
    return string_from_bytes(text, double_text(value, text));
}

// Extended values are narrowed to double first, so their text carries at most double precision.
BasicString* number_to_text(long double value) { return number_to_text(static_cast<double>(value)); }

long double text_to_number(BasicString* text) {
    // A null or empty string gives 0 without calling the scanner.
    if (!text || text->length <= 0) return 0;
    bool overflow = false;
    long double value = scan_number_text(text->chars, static_cast<size_t>(text->length), &overflow);
    // The scanned value is still returned after error 6 is raised, so the caller receives a number
    // either way.
    if (overflow) raise_error(6);
    return value;
}

// ---- PRINT USING ----

namespace {

// Runs the engine and appends what it produced to output.
int32_t place(BasicString* format, int32_t position, BasicString* output, const UsingValue& value) {
    // A missing format or output string raises error 5 and returns position 0, leaving everything
    // unchanged.
    if (!format || !output) {
        raise_error(5);
        return 0;
    }
    // The engine's output is small and short-lived; one buffer per thread
    // keeps repeated statements from allocating.
    thread_local std::string produced;
    // The buffer still holds the previous call's text, so it must be emptied before the engine
    // appends.
    produced.clear();
    int32_t error = 0;
    // The engine's error is held back until its text has been appended, so a field that fails
    // still contributes what it produced.
    int32_t next = place_using(format->chars, format->length, position, value, produced, &error);
    // The sum is taken in 64 bits so it cannot wrap: with output at INT32_MAX - 2 bytes and 5 new
    // bytes, error 14 is set and nothing is appended.
    if (!produced.empty() && int64_t{output->length} + int64_t(produced.size()) > INT32_MAX) {
        // The text would pass the longest string there is.
        error = 14;
    } else if (!produced.empty()) {
        auto added = static_cast<int32_t>(produced.size());
        // joined is made before output's bytes are read, because string_new may compact the pool
        // and move them; as a temporary it is then adopted or copied and freed by string_assign.
        BasicString* joined = string_new(output->length + added, 1);
        if (output->length) std::memcpy(joined->chars, output->chars, static_cast<size_t>(output->length));
        std::memcpy(joined->chars + output->length, produced.data(), produced.size());
        string_assign(output, joined);
    }
    if (error) raise_error(error);
    return next;
}

// value holds a pointer to digits, so digits must outlive the call to place.
int32_t place_number(BasicString* format, int32_t position, BasicString* output, const DigitString& digits,
                     char letter) {
    UsingValue value;
    value.number = &digits;
    value.exponent_letter = letter;
    return place(format, position, output, value);
}

// A value no field can show (infinity, NaN) is error 5.
int32_t place_float(BasicString* format, bool finite, const DigitString& digits, int32_t position,
                    BasicString* output, char letter) {
    if (!finite) {
        raise_error(5);
        return 0;
    }
    return place_number(format, position, output, digits, letter);
}

}  // namespace

int32_t format_using(BasicString* format, int32_t position, BasicString* output, BasicString* value) {
    if (error_is_pending()) return 0;
    // A null value leaves the UsingValue default-constructed instead of pointing it at any bytes.
    UsingValue text;
    if (value) {
        text.text = value->chars;
        text.text_length = value->length;
    }
    return place(format, position, output, text);
}

int32_t format_using_integer(BasicString* format, int64_t value, int32_t position, BasicString* output) {
    if (error_is_pending()) return 0;
    DigitString digits;
    digits_of_integer(value, digits);
    // Integers pass 'E' as the exponent letter, the same as single precision; double passes 'D'
    // and extended 'F'.
    return place_number(format, position, output, digits, 'E');
}

int32_t format_using_unsigned(BasicString* format, uint64_t value, int32_t position, BasicString* output) {
    if (error_is_pending()) return 0;
    DigitString digits;
    digits_of_unsigned(value, digits);
    return place_number(format, position, output, digits, 'E');
}

int32_t format_using_single(BasicString* format, float value, int32_t position, BasicString* output) {
    if (error_is_pending()) return 0;
    DigitString digits;
    // The float is widened to double for digit extraction; a false result marks infinity or NaN,
    // which place_float turns into error 5.
    bool finite = digits_of_double(value, digits);
    return place_float(format, finite, digits, position, output, 'E');
}

int32_t format_using_double(BasicString* format, double value, int32_t position, BasicString* output) {
    if (error_is_pending()) return 0;
    DigitString digits;
    bool finite = digits_of_double(value, digits);
    return place_float(format, finite, digits, position, output, 'D');
}

int32_t format_using_extended(BasicString* format, long double value, int32_t position,
                              BasicString* output) {
    if (error_is_pending()) return 0;
    DigitString digits;
    bool finite = digits_of_extended(value, digits);
    return place_float(format, finite, digits, position, output, 'F');
}
