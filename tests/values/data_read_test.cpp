// READ over DATA texts: strings, numbers, errors and the read position.
#include <cstring>

#include "fixture.h"
#include "runtime/values/data_read.h"

namespace {

using DataRead = Store;

// A DATA text with its read position, which the read_* calls advance through the pointer they are
// given; the position counts bytes from the start of the text and begins at the first item.
struct Data {
    std::string text;
    int32_t position = 0;
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(text.data()); }
    int32_t length() const { return int32_t(text.size()); }
};

// Type words as read_number takes them: the size in bits, with TYPE_FLOATING added for SINGLE and
// DOUBLE.
constexpr uint32_t INTEGER = 16, LONG = 32, DOUBLE = 64 | TYPE_FLOATING, SINGLE = 32 | TYPE_FLOATING;

// Returns the pending error and clears it together with check_pending, so later reads, which do
// nothing while an error is pending, run again.
int32_t take_error() {
    int32_t e = pending_error.load();
    pending_error = 0;
    check_pending = 0;
    return e;
}

// The quoted item keeps its comma; after X the text is used up, so a further read raises error 4
// and gives an empty string or 0.
TEST_F(DataRead, NumberQuotedStringAndPlainString) {
    Data d{"12,\"A,B\",X"};
    BasicString* v = variable("");
    EXPECT_EQ(read_number(d.bytes(), &d.position, d.length(), DOUBLE), 12);
    read_string(d.bytes(), &d.position, d.length(), v);
    EXPECT_EQ(text_of(v), "A,B");
    read_string(d.bytes(), &d.position, d.length(), v);
    EXPECT_EQ(text_of(v), "X");
    EXPECT_EQ(take_error(), 0);
    read_string(d.bytes(), &d.position, d.length(), v);
    EXPECT_EQ(take_error(), 4);
    EXPECT_EQ(text_of(v), "");
    EXPECT_EQ(read_number(d.bytes(), &d.position, d.length(), DOUBLE), 0);
    EXPECT_EQ(take_error(), 4);
}

// The blank inside 1 2 makes the number read fail with error 2 without moving the position, so the
// same item can then be read whole as a string.
TEST_F(DataRead, SyntaxErrorLeavesTheItemForAString) {
    Data d{"1 2,3"};
    EXPECT_EQ(read_number(d.bytes(), &d.position, d.length(), INTEGER), 0);
    EXPECT_EQ(take_error(), 2);
    EXPECT_EQ(d.position, 0);
    BasicString* v = variable("");
    read_string(d.bytes(), &d.position, d.length(), v);
    EXPECT_EQ(text_of(v), "1 2");
    EXPECT_EQ(read_number(d.bytes(), &d.position, d.length(), INTEGER), 3);
}

// Text after a closing quote is error 4 with an empty result; a missing closing quote reads to the
// end without error; a quote after the first byte stays in the text; and a pair of quotes reads as
// an empty string.
TEST_F(DataRead, TextAfterAClosingQuote) {
    Data d{"\"ab\"cd,e"};
    BasicString* v = variable("old");
    read_string(d.bytes(), &d.position, d.length(), v);
    EXPECT_EQ(take_error(), 4);
    EXPECT_EQ(text_of(v), "");
    EXPECT_EQ(d.position, 4) << "at the byte after the closing quote";
    Data open{"\"no close"};
    read_string(open.bytes(), &open.position, open.length(), v);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(text_of(v), "no close");
    Data inner{"a\"b,\"\""};
    read_string(inner.bytes(), &inner.position, inner.length(), v);
    EXPECT_EQ(text_of(v), "a\"b") << "a quote inside belongs to the text";
    read_string(inner.bytes(), &inner.position, inner.length(), v);
    EXPECT_EQ(text_of(v), "");
}

TEST_F(DataRead, NumberItems) {
    struct Case {
        const char* item;
        uint32_t type;
        long double value;
        int32_t error;
    } cases[] = {
        {"&HFFFF", INTEGER, -1, 0},  {"&HFFFF", LONG, 65535, 0},   {"", DOUBLE, 0, 0},
        {"&", DOUBLE, 0, 0},         {"&h1f", LONG, 31, 0},        {"&o17", LONG, 15, 0},
        {"&O8", LONG, 0, 2},         {"&HG", LONG, 0, 2},          {"&X1", LONG, 0, 2},
        {"-1.5E+2", DOUBLE, -150, 0}, {"1.5D-1", DOUBLE, 0.15L, 0}, {"+.5", DOUBLE, 0.5L, 0},
        {"1.2.3", DOUBLE, 0, 2},     {"1E2E3", DOUBLE, 0, 2},      {"1-2", DOUBLE, 0, 2},
        {" 1", DOUBLE, 0, 2},        {"1x", DOUBLE, 0, 2},         {"32768", INTEGER, 0, 6},
        {"2.5", INTEGER, 2, 0},      {"1E39", SINGLE, 0, 6},       {"1E19999999999999999999", DOUBLE, 0, 6},
    };
    for (const Case& c : cases) {
        // The appended ",7" makes a successful read stop at the comma and step past it, so the
        // position ends at the item's length plus one, 7 for &HFFFF; a failed read leaves it at 0.
        Data d{std::string(c.item) + ",7"};
        long double v = read_number(d.bytes(), &d.position, d.length(), c.type);
        EXPECT_EQ(take_error(), c.error) << c.item;
        // Floating results are compared after rounding both sides to double, so 0.15L and 0.5L
        // need only match to double precision.
        if (c.type & TYPE_FLOATING) {
            EXPECT_EQ(double(v), double(c.value)) << c.item;
        } else {
            EXPECT_EQ(v, c.value) << c.item;
        }
        EXPECT_EQ(d.position, c.error ? 0 : int32_t(std::strlen(c.item)) + 1) << c.item;
    }
    // Three hundred digits raise error 6 even for DOUBLE and leave the position at the item.
    Data many{std::string(300, '1')};
    read_number(many.bytes(), &many.position, many.length(), DOUBLE);
    EXPECT_EQ(take_error(), 6);
    EXPECT_EQ(many.position, 0);
}

TEST_F(DataRead, SixtyFourBitItems) {
    Data d{"9223372036854775807,9223372036854775808,-2.5,18446744073709551615,-1,&HFFFFFFFFFFFFFFFF"};
    EXPECT_EQ(read_integer64(d.bytes(), &d.position, d.length()), INT64_MAX);
    // INT64_MAX + 1 overflows with error 6 and leaves the position at the item, so the test steps
    // over its 19 digits and the comma; -2.5 then reads as -3.
    EXPECT_EQ(read_integer64(d.bytes(), &d.position, d.length()), 0);
    EXPECT_EQ(take_error(), 6);
    d.position += 20;  // past the item that did not fit
    EXPECT_EQ(read_integer64(d.bytes(), &d.position, d.length()), -3);
    EXPECT_EQ(read_unsigned64(d.bytes(), &d.position, d.length()), UINT64_MAX);
    // -1 does not fit an unsigned item: error 6, skipped by hand with its comma;
    // &HFFFFFFFFFFFFFFFF then reads as UINT64_MAX.
    EXPECT_EQ(read_unsigned64(d.bytes(), &d.position, d.length()), 0u);
    EXPECT_EQ(take_error(), 6);
    d.position += 3;
    EXPECT_EQ(read_unsigned64(d.bytes(), &d.position, d.length()), UINT64_MAX);
    EXPECT_EQ(take_error(), 0);
}

// With error 9 pending, a read returns 0, keeps the position and leaves error 9 in place.
TEST_F(DataRead, NothingWhileAnErrorIsPending) {
    Data d{"5"};
    pending_error = 9;
    EXPECT_EQ(read_number(d.bytes(), &d.position, d.length(), DOUBLE), 0);
    EXPECT_EQ(d.position, 0);
    EXPECT_EQ(take_error(), 9);
}

}  // namespace
