// Comparisons, INSTR, case, substrings, trimming, builders and LSET/RSET.
#include "fixture.h"
#include "runtime/values/string_functions.h"

using StringFunctions = Store;

// Each result is -1 for true and 0 for false.
struct Comparison {
    const char *a, *b;
    int32_t less, greater, less_equal, greater_equal, equal;
};

TEST_F(StringFunctions, ComparisonsFollowByteOrderAndPrefixes) {
    // A shorter string that is a prefix of the other is less. Otherwise the first differing byte
    // decides, so "B" (0x42) sorts before "a" and "b" sorts after "abc".
    const Comparison cases[] = {
        {"ab", "abc", -1, 0, -1, 0, 0},
        {"abc", "ab", 0, -1, 0, -1, 0},
        {"", "a", -1, 0, -1, 0, 0},
        {"", "", 0, 0, -1, -1, -1},
        {"B", "a", -1, 0, -1, 0, 0},
        {"abc", "abd", -1, 0, -1, 0, 0},
        {"abd", "abc", 0, -1, 0, -1, 0},
        {"b", "abc", 0, -1, 0, -1, 0},
        {"\x80", "\x7f", 0, -1, 0, -1, 0},  // bytes compare unsigned
        {"same", "same", 0, 0, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        BasicString *a = literal(c.a), *b = literal(c.b);
        EXPECT_EQ(string_less(a, b), c.less);
        EXPECT_EQ(string_greater(a, b), c.greater);
        EXPECT_EQ(string_less_equal(a, b), c.less_equal);
        EXPECT_EQ(string_greater_equal(a, b), c.greater_equal);
        EXPECT_EQ(string_equal(a, b), c.equal);
        // Not-equal is the bitwise complement of equal, which maps -1 and 0 onto each other.
        EXPECT_EQ(string_not_equal(a, b), ~c.equal);
    }
    // Comparisons leave their temporaries for the cleanup.
    EXPECT_EQ(string_mark(), mark + 20);
}

TEST_F(StringFunctions, Instr) {
    struct Case {
        int32_t start, given;
        const char *haystack, *needle;
        int32_t expected;
    } cases[] = {
        {0, 0, "NORTH", "", 1},
        {0, 0, "", "", 0},
        {4, 1, "NORTH", "", 4},
        {6, 1, "NORTH", "", 0},
        {0, 1, "NORTH", "O", 2},
        {0, 1, "NORTH", "", 0},
        {-5, 1, "NORTH", "H", 5},
        {0, 0, "NORTH OR WEST", "WEST", 10},
        {0, 0, "EAST OR SOUTH", "NORTH", 0},
        {0, 0, "NORTH", "NORTH OR WEST", 0},
        {3, 1, "ABAB", "AB", 3},
        {0, 0, "AAAB", "AAB", 2},
        {0, 0, "ABC", "C", 3},
        {0, 0, "ABCA", "CAB", 0},
        {2147483647, 1, "ABC", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
        EXPECT_EQ(string_instr(c.start, literal(c.haystack), literal(c.needle), c.given), c.expected);
    }
}

TEST_F(StringFunctions, CaseConversionOwnership) {
    BasicString* v = variable("NORTH 1");
    // When no character needs changing, the very same variable comes back.
    EXPECT_EQ(string_ucase(v), v);  // nothing to change: the very variable

    BasicString* t = string_concat(variable("no"), variable("rth"));
    EXPECT_EQ(string_ucase(t), t);  // a temporary converts in place
    EXPECT_EQ(text_of(t), "NORTH");

    static const char n[] = "n";
    BasicString* lit = string_literal(n, 1);
    // A literal's bytes are never written, so the result is a new string and the static array
    // keeps 'n'.
    BasicString* up = string_ucase(lit);
    EXPECT_NE(up, lit);
    EXPECT_EQ(text_of(up), "N");
    EXPECT_EQ(n[0], 'n');

    BasicString* mixed = variable("Ab\x82z");
    // Bytes from 0x80 up are left as they are.
    BasicString* low = string_lcase(mixed);
    EXPECT_EQ(text_of(low), "ab\x82z");
    EXPECT_EQ(text_of(mixed), "Ab\x82z");  // a variable is never changed
}

// One string function under test, fixed to certain arguments.
struct Cut {
    const char* what;
    BasicString* (*op)(BasicString*);
    const char *input, *expected;
};

TEST_F(StringFunctions, SubstringsAndTrims) {
    const Cut cases[] = {
        {"LEFT$(s,-1)", [](BasicString* s) { return string_left(s, -1); }, "ABC", ""},
        {"LEFT$(s,2)", [](BasicString* s) { return string_left(s, 2); }, "ABC", "AB"},
        {"LEFT$(s,9)", [](BasicString* s) { return string_left(s, 9); }, "ABC", "ABC"},
        {"RIGHT$(s,2)", [](BasicString* s) { return string_right(s, 2); }, "ABC", "BC"},
        {"RIGHT$(s,-2)", [](BasicString* s) { return string_right(s, -2); }, "ABC", ""},
        {"MID$(s,5)", [](BasicString* s) { return string_mid(s, 5, 0, 0); }, "ABC", ""},
        {"MID$(s,0,3)", [](BasicString* s) { return string_mid(s, 0, 3, 1); }, "ABCDE", "AB"},
        {"MID$(s,2)", [](BasicString* s) { return string_mid(s, 2, 0, 0); }, "ABCDE", "BCDE"},
        {"MID$(s,2,2)", [](BasicString* s) { return string_mid(s, 2, 2, 1); }, "ABCDE", "BC"},
        {"MID$(s,4,99)", [](BasicString* s) { return string_mid(s, 4, 99, 1); }, "ABCDE", "DE"},
        {"MID$(s,-2147483647,5)", [](BasicString* s) { return string_mid(s, -2147483647, 5, 1); }, "ABCDE", ""},
        {"MID$(s,2,2147483647)", [](BasicString* s) { return string_mid(s, 2, 2147483647, 1); }, "ABCDE", "BCDE"},
        {"LTRIM$", string_ltrim, "   ", ""},
        {"LTRIM$", string_ltrim, "\t A", "\t A"},
        {"LTRIM$", string_ltrim, "  A ", "A "},
        {"RTRIM$", string_rtrim, "A  ", "A"},
        {"RTRIM$", string_rtrim, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BasicString* v = variable(c.input);
        EXPECT_EQ(text_of(c.op(v)), c.expected);           // copy of a variable
        EXPECT_EQ(text_of(v), c.input);                     // ... which stays
        BasicString* t = temporary(c.input);
        BasicString* r = c.op(t);
        EXPECT_EQ(text_of(r), c.expected);                  // a temporary in place
        // An empty result may be a different string, so identity is checked only for non-empty
        // results.
        if (r->length) {
            EXPECT_EQ(r, t);
        }
    }
}

TEST_F(StringFunctions, MidStatement) {
    struct Case {
        int32_t start, n, given;
        const char *source, *expected;
    } cases[] = {
        {0, 3, 1, "EAST", "ASRTH"},
        {2, 0, 0, "XY", "NXYTH"},
        {4, 0, 0, "XYZ", "NORXY"},
        {1, 2, 1, "XYZ", "XYRTH"},
        {6, 0, 0, "XY", "NORTH"},
        {-10, 20, 1, "XY", "NORTH"},
        {2, -1, 1, "XY", "NORTH"},
        {2147483647, 5, 1, "XY", "NORTH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        BasicString* a = variable("NORTH");
        string_mid_assign(a, c.start, c.n, literal(c.source), c.given);
        EXPECT_EQ(text_of(a), c.expected);
    }
    BasicString* same = variable("ABCDE");
    // Copying from itself acts as memmove does: "ABCDE" with "ABCDE" placed from position 2 gives
    // "AABCD", not repeated A's.
    string_mid_assign(same, 2, 0, same, 0);  // overlapping: a safe move
    EXPECT_EQ(text_of(same), "AABCD");
    // The shared empty string stays empty.
    string_mid_assign(empty_string, 1, 1, literal("X"), 1);
    EXPECT_EQ(empty_string->length, 0);
}

TEST_F(StringFunctions, BuildersAndCodes) {
    EXPECT_EQ(text_of(string_space(3)), "   ");
    EXPECT_EQ(text_of(string_space(-3)), "");
    // Only the low byte of the code is used, so 0x141 fills with 0x41, 'A'.
    EXPECT_EQ(text_of(string_fill(2, 0x141)), "AA");
    EXPECT_EQ(text_of(string_chr(65)), "A");
    EXPECT_EQ(pending_error, 0);

    // CHR$ outside 0..255 sets error 5 and returns an empty string.
    BasicString* c = string_chr(256);
    EXPECT_EQ(pending_error, 5);
    EXPECT_EQ(c->length, 0);
    pending_error = 0;
    string_chr(-1);
    EXPECT_EQ(pending_error, 5);
    pending_error = 0;

    EXPECT_EQ(string_asc(literal("\xff")), 255);
    EXPECT_EQ(string_asc_at(literal("ABC"), 3), 67);
    // ASC of an empty string, or at a position outside 1..length, returns 0 with error 5.
    EXPECT_EQ(string_asc(literal("")), 0);
    EXPECT_EQ(pending_error, 5);
    pending_error = 0;
    EXPECT_EQ(string_asc_at(literal("ABC"), 4), 0);
    EXPECT_EQ(pending_error, 5);
    pending_error = 0;
    EXPECT_EQ(string_asc_at(literal("ABC"), 0), 0);
    EXPECT_EQ(pending_error, 5);
    EXPECT_EQ(string_length(literal("ABCD")), 4);
}

TEST_F(StringFunctions, LsetAndRsetKeepTheDestinationLength) {
    char field[5];
    // LSET pads on the right and RSET on the left. A source that is too long keeps its first five
    // bytes, even for RSET.
    BasicString* f = string_new_fixed(field, 5, 0);
    string_lset(f, literal("AB"));
    EXPECT_EQ(std::string(field, 5), "AB   ");
    string_rset(f, literal("AB"));
    EXPECT_EQ(std::string(field, 5), "   AB");
    string_rset(f, literal("ABCDEFG"));
    EXPECT_EQ(std::string(field, 5), "ABCDE");
    BasicString* v = variable("XYZ");
    string_lset(v, literal("Q"));
    EXPECT_EQ(text_of(v), "Q  ");
    // While an error is pending, LSET does nothing.
    pending_error = 6;
    string_lset(v, literal("R"));
    EXPECT_EQ(text_of(v), "Q  ");
}

TEST_F(StringFunctions, ExtremeArgumentsStayInsideTheirStrings) {
    constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
    // Every extreme count and start must leave each result within the 5-character source, or
    // within 4 for MID$ from 2. INSTR must stay non-negative, and MID$ assignment must keep the
    // length at 5. Errors from ASC and CHR$ are cleared, since only staying in bounds is tested.
    for (int32_t n : {lo, lo + 1, -1, 0, 1, 5, 6, hi - 1, hi}) {
        SCOPED_TRACE(n);
        for (bool temp : {false, true}) {
            auto s = [&] { return temp ? temporary("HELLO") : variable("HELLO"); };
            EXPECT_LE(string_left(s(), n)->length, 5);
            EXPECT_LE(string_right(s(), n)->length, 5);
            EXPECT_LE(string_mid(s(), n, n, 1)->length, 5);
            EXPECT_LE(string_mid(s(), n, 0, 0)->length, 5);
            EXPECT_LE(string_mid(s(), 2, n, 1)->length, 4);
            EXPECT_GE(string_instr(n, s(), literal("L"), 1), 0);
            BasicString* d = variable("WORLD");
            string_mid_assign(d, n, n, s(), 1);
            string_mid_assign(d, n, 0, s(), 0);
            string_mid_assign(d, 3, n, s(), 1);
            EXPECT_EQ(d->length, 5);
            pending_error = 0;
            string_asc_at(s(), n);
            string_chr(n);
            pending_error = 0;
        }
        // Each pass frees its temporaries back to the fixture's mark.
        string_cleanup(mark, 0);
    }
    // SPACE$ and STRING$ with a count of INT32_MIN give an empty string.
    EXPECT_EQ(string_space(lo)->length, 0);
    EXPECT_EQ(string_fill(lo, hi)->length, 0);
}
