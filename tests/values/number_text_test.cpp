// STR$ texts of every numeric type and VAL of texts, on plain buffers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "runtime/values/number_text.h"

namespace {

// Runs a formatter that writes into a buffer of NUMBER_TEXT_MAX bytes and returns how many it
// wrote, and keeps exactly those bytes.
template <typename Value>
std::string text_by(int32_t (*format)(Value, char*), Value v) {
    char out[NUMBER_TEXT_MAX];
    return {out, static_cast<size_t>(format(v, out))};
}
std::string single_str(float v) { return text_by(single_text, v); }
std::string double_str(double v) { return text_by(double_text, v); }
std::string integer_str(int64_t v) { return text_by(integer_text, v); }
std::string unsigned_str(uint64_t v) { return text_by(unsigned_text, v); }
// VAL of a text; the overflow flag is optional and goes to a discarded local when the caller
// passes none.
long double val(std::string_view text, bool* overflow = nullptr) {
    bool ignored;
    return scan_number_text(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                            overflow ? overflow : &ignored);
}

struct SingleCase { float value; const char* text; };
struct DoubleCase { double value; const char* text; };

// Seven significant digits, a leading blank for non-negative values and no zero before the point.
// The plain form holds while the exponent is at most 6 and the last digit sits at 10^-7 or above:
// 9999999 and .0000125 stay plain, while 1E+07 and 1.25E-06 do not.
TEST(SingleText, PlainAndExponentForms) {
    const SingleCase cases[] = {
        {5, " 5"}, {-5, "-5"}, {0, " 0"}, {-0.0f, " 0"},
        {0.1f, " .1"}, {-0.5f, "-.5"}, {100, " 100"}, {0.25f, " .25"},
        {1234567, " 1234567"}, {12345678, " 1.234568E+07"}, {9999999, " 9999999"},
        {1e8f, " 1E+08"}, {1000000, " 1000000"}, {10000000, " 1E+07"},
        {1e-7f, " .0000001"}, {1e-8f, " 1E-08"}, {1.5e-7f, " 1.5E-07"}, {1.25e-5f, " .0000125"}, {1.25e-6f, " 1.25E-06"},
        {1.23456e-2f, " .0123456"}, {1.234567e-2f, " 1.234567E-02"},
        {-3.5e20f, "-3.5E+20"}, {FLT_MAX, " 3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
        {2.5f, " 2.5"}, {-123.456f, "-123.456"},
    };
    for (const auto& c : cases) EXPECT_EQ(single_str(c.value), c.text) << c.value;
}

// Sixteen digits and the letter D. The plain form holds while the exponent is at most 15 and the
// last digit sits at 10^-16 or above, so 1D+16 and 1D-17 switch form; 0.1 + 0.2 prints .3 because
// 16 digits round away its binary error.
TEST(DoubleText, PlainAndExponentForms) {
    const DoubleCase cases[] = {
        {5, " 5"}, {-5, "-5"}, {0, " 0"}, {-0.0, " 0"},
        {1e15, " 1000000000000000"}, {1e16, " 1D+16"}, {-1e16, "-1D+16"},
        {1.0 / 3, " .3333333333333333"}, {0.1 + 0.2, " .3"}, {0.7 + 0.1, " .8"},
        {99.99999999999999, " 100"}, {0.1, " .1"}, {1e-16, " .0000000000000001"}, {1e-17, " 1D-17"},
        {1e-18, " 1D-18"}, {1.5e-17, " 1.5D-17"}, {1e100, " 1D+100"}, {-2.5e-300, "-2.5D-300"},
        {1.7976931348623157e308, " 1.797693134862316D+308"},
        {std::numeric_limits<double>::denorm_min(), " 4.940656458412465D-324"},
        {1234567890123456.0, " 1234567890123456"}, {12345678901234567.0, " 1.234567890123457D+16"},
        {2.0 / 3, " .6666666666666666"}, {123.456, " 123.456"},
    };
    for (const auto& c : cases) EXPECT_EQ(double_str(c.value), c.text) << c.value;
}

// STR$ of a single or double as the rules state them, step by step on the C
// library's texts: "% .6E" / "% .15E", the 16th-digit 9 reformatted with
// "% .14E", and the plain form formatted again in fixed point.
std::string str_model(double x, bool is_double) {
    // Significant digits of each type: 7 for single, 16 for double.
    const int digits = is_double ? 16 : 7;
    char scratch[64];
    std::snprintf(scratch, sizeof scratch, is_double ? "% .15E" : "% .6E", x);
    // "% .15E" puts the sign or blank at index 0, the first digit at 1 and the point at 2, so the
    // last of 16 digits is at 17, and the last of 7 at 8.
    const int last = digits + 1;  // position of the last mantissa digit
    // A 16th digit of 9 is rounded away by formatting with one digit fewer; the inserted 0 puts
    // the exponent back where the digit positions expect it.
    if (is_double && scratch[17] == '9') {
        char again[64];
        std::snprintf(again, sizeof again, "% .14E", x);
        std::string t(again);
        t.insert(t.begin() + 17, '0');
        std::snprintf(scratch, sizeof scratch, "%s", t.c_str());
    }
    std::string text(scratch);
    size_t e_at = text.find('E');
    // Pads a two-digit exponent to three, "E+07" to "E+007", so the exponent can be read at a
    // fixed width below.
    if (text.size() - e_at == 4) text.insert(text.begin() + std::ptrdiff_t(e_at + 2), '0');  // two exponent digits
    // Counts significant digits by dropping trailing zeros from the last mantissa digit back,
    // skipping the point.
    int count = digits;
    for (int i = last; i >= 1; --i) {
        if (text[i] == '.') continue;
        if (text[i] != '0') break;
        --count;
    }
    // All digits zero: both 0 and -0 print as " 0".
    if (count == 0) return " 0";
    int e = std::stoi(text.substr(e_at + 2, 3)) * (text[e_at + 1] == '-' ? -1 : 1);
    // For 6256335091076709, whose 16th digit is 9, count is 15 and e is 15, so d is 0 and the
    // fixed-point text of x itself gives the exact integer.
    if (e <= (is_double ? 15 : 6) && e - count >= (is_double ? -17 : -8)) {
        // Decimals needed past the point: 0.25 as single has e −1 and count 2, so d is 2, "% .2f"
        // gives " 0.25" and the zero is then dropped.
        int d = std::max(0, count - e - 1);
        char fixed[400];
        std::snprintf(fixed, sizeof fixed, "% .*f", d, x);
        std::string r(fixed);
        if (r[1] == '0') r.erase(1, 1);
        return r;
    }
    // Exponent form: sign and first digit, the other count − 1 digits after a point only when
    // there are any, then E or D, the exponent's sign and two digits, or three past 99.
    std::string r = text.substr(0, 2);
    if (count > 1) {
        r += '.';
        r += text.substr(3, static_cast<size_t>(count - 1));
    }
    r += is_double ? 'D' : 'E';
    r += text[e_at + 1];
    r += std::abs(e) > 99 ? text.substr(e_at + 2, 3) : text.substr(e_at + 3, 2);
    return r;
}

// A million values in a plain build; the sanitizers' build, many times
// slower per value, checks a part of the same sequence.
#if defined(__SANITIZE_ADDRESS__)
constexpr int MODEL_VALUES = 150000;
#else
constexpr int MODEL_VALUES = 1000000;
#endif

// A fixed seed makes every run check the same values. Raw bit patterns include NaNs, infinities
// and subnormals; non-finite doubles are skipped, and the single check runs only when the narrowed
// value stays finite.
TEST(FloatText, MatchesTheRulesOverRandomValues) {
    std::mt19937_64 random(20261211);
    std::uniform_int_distribution<int> exponent(-330, 310);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int i = 0; i < MODEL_VALUES; ++i) {
        double x;
        switch (i % 4) {
            case 0: {  // any bit pattern
                uint64_t bits = random();
                std::memcpy(&x, &bits, sizeof x);
                break;
            }
            case 1: x = mantissa(random) * std::pow(10.0, exponent(random)); break;
            // Integers from 10^15 up to below 10^16 reach the 16th-digit-9 path.
            case 2: x = std::floor(mantissa(random) * 1e15); break;  // 16-digit integers
            // exponent % 20 keeps the power between 10^-19 and 10^19, around the switch between
            // the plain and exponent forms.
            default: x = mantissa(random) * std::pow(10.0, exponent(random) % 20); break;
        }
        if (random() & 1) x = -x;
        if (!std::isfinite(x)) continue;
        ASSERT_EQ(double_str(x), str_model(x, true)) << std::hexfloat << x;
        float f = static_cast<float>(x);
        if (std::isfinite(f)) {
            ASSERT_EQ(single_str(f), str_model(f, false)) << std::hexfloat << f;
        }
    }
}

// The 16th digit 9 is rounded away only to choose the form; the plain text comes from the value
// itself, so the integer prints exactly.
TEST(DoubleText, SixteenDigitIntegersEndingInNineStayExact) {
    EXPECT_EQ(double_str(6256335091076709.0), " 6256335091076709");
    EXPECT_EQ(double_str(-1000000000000009.0), "-1000000000000009");
}

TEST(FloatText, InfinityAndNanAreNamed) {
    EXPECT_EQ(double_str(INFINITY), " INF");
    EXPECT_EQ(double_str(-INFINITY), "-INF");
    EXPECT_EQ(single_str(NAN), " NAN");
}

// Non-negative integers, unsigned ones included, get a leading blank; INT64_MIN prints in full.
TEST(IntegerText, SignedTakeABlankUnsignedAlways) {
    EXPECT_EQ(integer_str(5), " 5");
    EXPECT_EQ(integer_str(-5), "-5");
    EXPECT_EQ(integer_str(0), " 0");
    EXPECT_EQ(integer_str(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(integer_str(INT64_MAX), " 9223372036854775807");
    EXPECT_EQ(unsigned_str(0), " 0");
    EXPECT_EQ(unsigned_str(UINT64_MAX), " 18446744073709551615");
}

struct ValCase { const char* text; long double value; };

// Blanks and tabs are skipped inside a decimal number, as in 12 34, - 5 and 1E 2, but a blank
// after &H ends the constant. Reading stops at the first character that cannot continue the
// number: 1-2 gives 1, 1.5.5 gives 1.5, 1E2.5 gives 100. Radix constants wrap to 64 bits, so
// &HFFFFFFFFFFFFFFFF is -1.
TEST(Val, ReadsTheLongestNumberPrefix) {
    const ValCase cases[] = {
        {"  12 34", 1234}, {"1.5E3", 1500}, {"&HFF", 255}, {"&hff", 255}, {"&O17", 15},
        {"1-2", 1}, {"", 0}, {"-.5", -0.5}, {"&H", 0}, {"&", 0}, {"&X12", 0}, {"&H1G", 1},
        {"&H 1", 0}, {"  &H10", 16}, {"12&H5", 12}, {"- 5", -5}, {"+7", 7}, {"1E 2", 100},
        {"1.5.5", 1.5}, {"1E2E3", 100}, {"1E2.5", 100}, {"2D-2", 0.02L}, {"1e+1", 10},
        {"abc", 0}, {"--5", 0}, {".", 0}, {"0.05", 0.05L}, {"\t3\t", 3}, {"000120", 120},
        {"1E", 1}, {"1E-", 1}, {"E5", 0}, {"&HFFFFFFFFFFFFFFFF", -1},
        {"&O1777777777777777777777", -1}, {"&H0000000000000000001", 1},
        {"123456789012345678", 123456789012345678.0L},
        {"1234567890123456789012", 1234567890123456789012.0L},
        {"1E0000000000000000000005", 1e5L}, {"1.", 1}, {"-0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(val(c.text), c.value) << c.text;
}

// Radix constants that need more than 64 bits give 0 and set the flag; &H7FFFFFFFFFFFFFFF, within
// 64 bits, leaves it false even though it starts true.
TEST(Val, LongRadixConstantsOverflow) {
    const char* too_long[] = {"&H10000000000000000", "&O2000000000000000000000",
                              "&O17777777777777777777777"};
    for (const char* text : too_long) {
        bool overflow = false;
        EXPECT_EQ(val(text, &overflow), 0) << text;
        EXPECT_TRUE(overflow) << text;
    }
    bool overflow = true;
    val("&H7FFFFFFFFFFFFFFF", &overflow);
    EXPECT_FALSE(overflow);
}

// 0.1 must be the nearest long double; a 1 two thousand places after the point still rounds to 1;
// exponents far out of range give infinity or 0, and leading zeros in an exponent are ignored.
TEST(Val, GeneralPathRoundsCorrectlyAndSaturates) {
    EXPECT_EQ(val("0.1"), 0.1L);
    EXPECT_EQ(val("-123.456e-2"), -1.23456L);
    // Digits far beyond what a long double holds still round correctly.
    std::string many = "1." + std::string(2000, '0') + "1";
    EXPECT_EQ(val(many), 1.0L);
    EXPECT_TRUE(std::isinf(val("1E999999999999999999")));
    EXPECT_EQ(val("1E-999999999999999999"), 0);
    EXPECT_EQ(val("1E-0000000000000000003"), 1e-3L);
}

}  // namespace
