// INPUT # of random numbers against a model worked out on the decimal
// text itself: integer part and first fractional digit by moving the point,
// limits compared as digit strings.
#include <cmath>
#include <random>
#include <vector>

#include "files_fixture.h"
#include "runtime/values/number_input.h"

namespace {

using NumberModel = FilesTest;

// One generated field with what the model needs worked out. For "-012.5E3": digits "0125", point 3
// + 3 = 6, significant 3, and c_text keeps the E.
struct Field {
    std::string text;
    std::string c_text;  // the same with the C library's exponent letter
    bool negative;
    std::string digits;  // integer and fraction digits as written
    int64_t point;       // digits before the point, after the exponent
    int significant;
};

// Draws up to 11 whole digits, each forced to zero one time in four so that leading zeros are
// common, and up to 9 fraction digits. In one draw of three it also picks an exponent in -20..20,
// which can itself be 0.
Field random_field(std::mt19937_64& random) {
    Field f;
    auto pick = [&](int n) { return int(random() % uint64_t(n)); };
    f.negative = pick(2);
    std::string whole, fraction;
    int whole_length = pick(12), fraction_length = pick(10);
    for (int i = 0; i < whole_length; ++i) whole += char('0' + (pick(4) ? pick(10) : 0));
    for (int i = 0; i < fraction_length; ++i) fraction += char('0' + pick(10));
    // Without this a field could be empty or a lone "-"; "-0" can still occur.
    if (whole.empty() && fraction.empty()) whole = "0";
    int exponent = pick(3) ? 0 : pick(41) - 20;
    f.text = std::string(f.negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
    f.c_text = f.text;
    if (exponent) {
        // The field under test uses E or d at random; c_text always uses E so strtod reads the
        // same value.
        f.text += (pick(2) ? "E" : "d") + std::to_string(exponent);
        f.c_text += "E" + std::to_string(exponent);
    }
    f.digits = whole + fraction;
    f.point = int64_t(whole.size()) + exponent;
    size_t first = f.digits.find_first_not_of('0');
    // Counts from the first nonzero digit to the end, trailing zeros included; all zeros give 0.
    f.significant = first == std::string::npos ? 0 : int(f.digits.size() - first);
    return f;
}

// Rounded half away from zero into a signed 64-bit value: false when it
// does not fit.
bool model_integer64(const Field& f, int64_t* value) {
    std::string whole;
    // Moves the point: digits past the written ones read as zeros, so "0125" with point 6 gives
    // "012500". A point at or below 0 gives an empty integer part.
    for (int64_t i = 0; i < f.point; ++i) whole += i < int64_t(f.digits.size()) ? f.digits[size_t(i)] : '0';
    // Only the digit after the point decides rounding, and the sign is applied afterwards, so ties
    // go away from zero.
    char next = f.point >= 0 && f.point < int64_t(f.digits.size()) ? f.digits[size_t(f.point)] : '0';
    // Leading zeros are dropped so that above can compare by length first.
    whole.erase(0, whole.find_first_not_of('0') == std::string::npos ? whole.size() : whole.find_first_not_of('0'));
    // The negative limit is one larger in magnitude than the positive one.
    std::string limit = f.negative ? "9223372036854775808" : "9223372036854775807";
    auto above = [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a > b;
    };
    if (above(whole, limit)) return false;
    // At the limit, any round-up leaves the range.
    if (next >= '5' && whole == limit) return false;
    unsigned __int128 m = 0;
    for (char c : whole) m = m * 10 + unsigned(c - '0');
    // The negation below runs on the unsigned value, so a magnitude of 9223372036854775808 becomes
    // the lowest int64 without signed overflow.
    if (next >= '5') ++m;
    *value = f.negative ? int64_t(0 - uint64_t(m)) : int64_t(uint64_t(m));
    return true;
}

// The same 3000 fields, written as one file, are read three times: as 64-bit integers against the
// model, as doubles against strtod, and as INTEGER against strtod rounded.
TEST_F(NumberModel, RandomDecimalFields) {
    std::mt19937_64 random(20261211);
    std::vector<Field> fields;
    std::string file;
    for (int i = 0; i < 3000; ++i) {
        fields.push_back(random_field(random));
        // Every seventh field ends a CR LF line and the rest end with a comma, so both separators
        // are read.
        file += fields.back().text + (i % 7 == 6 ? "\r\n" : ",");
    }
    constexpr uint32_t INTEGER = 16, DOUBLE = 64 | TYPE_FLOATING;
    for (int pass = 0; pass < 3; ++pass) {
        // The file is rewritten on each pass because pass 1 replaces its text.
        spit("n", file);
        open_as("n", INPUT, 1);
        for (const Field& f : fields) {
            if (pass == 0) {
                int64_t expected = 0;
                bool fits = model_integer64(f, &expected);
                int64_t got = input_integer64(1);
                // A field that does not fit gives error 6 and 0, and reading goes on with the next
                // field.
                EXPECT_EQ(error(), fits ? 0 : 6) << f.text;
                EXPECT_EQ(got, fits ? expected : 0) << f.text;
            } else if (pass == 1) {
                long double got = input_number(1, DOUBLE);
                EXPECT_EQ(error(), 0) << f.text;
                // Longer fields are still read and must not raise an error; only their value goes
                // unchecked.
                if (f.significant <= 17) {
                    EXPECT_EQ(double(got), std::strtod(f.c_text.c_str(), nullptr)) << f.text;
                }
            } else {
                // INTEGER: the nearest, ties to even, within -32768..32767.
                double v = std::strtod(f.c_text.c_str(), nullptr);
                // nearbyint uses the current rounding mode, which by default is to nearest with
                // ties to even: 2.5 gives 2 and -3.5 gives -4.
                double r = std::nearbyint(v);
                bool fits = r >= -32768 && r <= 32767;
                if (f.significant > 17) continue;
                long double got = input_number(1, INTEGER);
                EXPECT_EQ(error(), fits ? 0 : 6) << f.text;
                EXPECT_EQ(double(got), fits ? r : 0) << f.text;
            }
        }
        // Closing here lets the next pass open the rewritten file from its start.
        close_file(1, 1);
        if (pass == 1) {
            // The INTEGER pass reads only the fields it can check.
            std::string kept;
            int i = 0;
            for (const Field& f : fields)
                if (f.significant <= 17) kept += f.text + (++i % 5 == 0 ? "\n" : ",");
            file = kept;
            std::vector<Field> short_fields;
            for (const Field& f : fields)
                if (f.significant <= 17) short_fields.push_back(f);
            fields = short_fields;
        }
    }
}

}  // namespace
