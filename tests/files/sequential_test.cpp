// PRINT #, INPUT #, LINE INPUT #, EOF, LOF, LOC and SEEK.
#include <random>
#include <vector>

#include "files_fixture.h"
#include "runtime/values/number_input.h"

namespace {

using Sequential = FilesTest;

// Each type code puts the bit width in the low bits, ORed with the floating or unsigned flag.
// input_number takes its range and rounding from this code.
constexpr uint32_t INTEGER = 16, LONG = 32, SINGLE = 32 | TYPE_FLOATING, DOUBLE = 64 | TYPE_FLOATING,
                   BYTE_U = 8 | TYPE_UNSIGNED;

BasicString* variable() { return string_new(0, 0); }

// Closes #1 first, so every test can call this repeatedly and always reads "in" through number 1.
void input_from(const std::string& bytes) {
    close_file(1, 1);
    spit("in", bytes);
    open_as("in", INPUT, 1);
}

TEST_F(Sequential, PrintZonesAndColumns) {
    open_as("o", OUTPUT, 1);
    print_to_file(1, text("AB"), 0, 1, 0);
    print_to_file(1, text("C"), 0, 0, 1);
    // The second argument adds the blank after a number, so " 5" comes out as " 5 ".
    print_to_file(1, text(" 5"), 1, 0, 0);
    // The third argument asks for the next zone and the fourth ends the line. After " 5 x" the CR
    // sets the column back to 0, so "y" is at column 1 and the zone pad adds 13 blanks to reach
    // 14.
    print_to_file(1, text("x\ry"), 0, 1, 1);  // the CR restarts the column
    // A 14-byte item fills its zone exactly, so the comma pads a whole further zone of 14 blanks.
    print_to_file(1, text("12345678901234"), 0, 1, 1);
    close_file(1, 1);
    EXPECT_EQ(slurp("o"), "AB" + std::string(12, ' ') + "C\r\n" + " 5 x\ry" + std::string(13, ' ') + "\r\n" +
                              "12345678901234" + std::string(14, ' ') + "\r\n");
}

TEST_F(Sequential, PrintErrors) {
    open_as("i", OUTPUT, 2);
    close_file(2, 1);
    open_as("i", INPUT, 2);
    open_as("b", BINARY, 3);
    struct Case {
        int32_t n, error;
    } cases[] = {{1, 52}, {2, 54}, {3, 54}, {-1, 0}};
    for (const Case& c : cases) {
        print_to_file(c.n, text("x"), 0, 0, 1);
        EXPECT_EQ(error(), c.error) << c.n;
    }
    BasicString* v = variable();
    input_string(3, v);
    EXPECT_EQ(error(), 54);
    line_input(-2, v);
    EXPECT_EQ(error(), 52);
    input_number(-2, INTEGER);
    EXPECT_EQ(error(), 258);
}

TEST_F(Sequential, LineInputAndTheFourLineEnds) {
    // The lines end, in order, with CR LF, LF CR, a lone CR and a lone LF; the last line has no
    // end at all. LINE INPUT keeps the commas and quotes.
    input_from("abc\r\nd,\"e\" f\n\rlone cr\rlone lf\nlast");
    BasicString* v = variable();
    const char* lines[] = {"abc", "d,\"e\" f", "lone cr", "lone lf", "last"};
    for (const char* line : lines) {
        EXPECT_EQ(end_of_file(1), 0);
        line_input(1, v);
        EXPECT_EQ(error(), 0);
        EXPECT_EQ(value_of(v), line);
    }
    EXPECT_EQ(end_of_file(1), -1);
    line_input(1, v);
    EXPECT_EQ(error(), 62);
    EXPECT_EQ(value_of(v), "");
}

TEST_F(Sequential, OneLineThenEndOfFile) {
    input_from("abc\r\n");
    BasicString* v = variable();
    line_input(1, v);
    EXPECT_EQ(value_of(v), "abc");
    // No empty line follows a final CR LF: EOF is -1 straight after the only line.
    EXPECT_EQ(end_of_file(1), -1);
    input_string(1, v);
    EXPECT_EQ(error(), 62);
}

TEST_F(Sequential, CtrlZEndsTheData) {
    // Byte 26 ends the data, and bytes after it are never read. A file ending "x" then 26 gives
    // "x" and then EOF.
    input_from("one\r\ntwo\r\n\x1a" "hidden\r\n");
    BasicString* v = variable();
    line_input(1, v);
    line_input(1, v);
    EXPECT_EQ(value_of(v), "two");
    EXPECT_EQ(end_of_file(1), -1);
    line_input(1, v);
    EXPECT_EQ(error(), 62);
    input_from("x\x1a");
    line_input(1, v);
    EXPECT_EQ(value_of(v), "x");
    EXPECT_EQ(end_of_file(1), -1);
}

TEST_F(Sequential, InputStringFields) {
    // The fields are as follows. A quoted field keeps its comma, and the "junk" after its closing
    // quote up to the comma is dropped. Blanks and tabs are trimmed. A quoted field may hold CR
    // LF. The line ", " gives two empty fields, and "" gives one more.
    input_from("  \"a, b\" junk, plain text  ,\t tabbed\t\r\n\"open\r\nquote\"\r\n, \r\n\"\"");
    BasicString* v = variable();
    const char* fields[] = {"a, b", "plain text", "tabbed", "open\r\nquote", "", "", ""};
    for (const char* field : fields) {
        input_string(1, v);
        EXPECT_EQ(error(), 0) << field;
        EXPECT_EQ(value_of(v), field);
    }
    input_string(1, v);
    EXPECT_EQ(error(), 62);
}

// The fields INPUT # finds in a text, from the rules alone: a line ends
// at CR LF, LF CR, a lone CR or a lone LF (a pair when there is one);
// a line's fields are split at commas and lose their blanks and tabs at
// both ends; the text after the last line end is a line when not empty,
// but its last field only when it holds more than blanks: INPUT # skips
// blanks first, and meets the end of the file.
std::vector<std::string> model_fields(const std::string& t) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
        // A CR followed by LF, or an LF followed by CR, is one line end. CR CR is two, so "a\r\r"
        // gives the lines "a" and "".
        if (i + 1 < t.size() && (t[i + 1] == '\r' || t[i + 1] == '\n') && t[i + 1] != c) ++i;
    }
    bool unended = !line.empty();
    if (unended) lines.push_back(line);
    std::vector<std::string> fields;
    for (const std::string& l : lines) {
        size_t start = 0;
        for (;;) {
            size_t comma = l.find(',', start);
            // Each comma adds a field, so "a,,b" gives "a", "" and "b", and an empty line gives
            // one empty field.
            std::string f = l.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            size_t first = f.find_first_not_of(" \t"), last = f.find_last_not_of(" \t");
            fields.push_back(first == std::string::npos ? "" : f.substr(first, last - first + 1));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    // Only the unended tail drops an empty last field: "x, " with no line end gives just "x". The
    // tail is non-empty, so fields is never empty here.
    if (unended && fields.back().empty()) fields.pop_back();
    return fields;
}

TEST_F(Sequential, InputFieldsAcrossTheFourLineEnds) {
    const char* ends[] = {"\r\n", "\n\r", "\r", "\n"};
    std::mt19937_64 random(17);
    for (int round = 0; round < 300; ++round) {
        // Strings of letters, blanks and tabs, or numbers behind blanks.
        bool numbers = round % 2;
        std::string t;
        int lines = 1 + int(random() % 6);
        for (int l = 0; l < lines; ++l) {
            int fields = int(random() % 4);
            for (int f = 0; f < fields; ++f) {
                if (f) t += ',';
                if (numbers) {
                    t += std::string(random() % 3, ' ');
                    if (random() % 5) t += std::to_string(random() % 1000);
                } else {
                    for (int n = int(random() % 6); n > 0; --n) t += "ab \t"[random() % 4];
                }
            }
            // The last line sometimes has no end, which tests the unended case of the model.
            if (l + 1 < lines || random() % 2) t += ends[random() % 4];
        }
        std::vector<std::string> expected = model_fields(t);
        input_from(t);
        BasicString* v = variable();
        std::vector<std::string> got;
        // Reading up to two fields beyond the expected count catches extra fields; the first error
        // stops it.
        for (size_t i = 0; i <= expected.size() + 2; ++i) {
            if (numbers) {
                long double x = input_number(1, DOUBLE);
                if (error()) break;
                char digits[32];
                // The numbers are whole and under 1000, so printing with no decimals gives the
                // digits back.
                std::snprintf(digits, sizeof digits, "%.0Lf", x);
                got.push_back(digits);
            } else {
                input_string(1, v);
                if (error()) break;
                got.push_back(value_of(v));
            }
        }
        // An empty field reads as 0 through INPUT # of a number.
        if (numbers)
            for (std::string& f : expected)
                if (f.empty()) f = "0";
        EXPECT_EQ(got, expected) << "fields of " << testing::PrintToString(t);
        EXPECT_EQ(end_of_file(1), -1) << testing::PrintToString(t);
    }
}

TEST_F(Sequential, InputNumbersAndSeparators) {
    // A blank ends a number, so "1 2" gives two. "12abc" gives 12, skipping the rest up to the
    // comma. "&HFF" is hex 255 and "&o17" is octal 15.
    input_from("1 2\r\n12abc,5\r\n\r\n-3.5e1,&HFF,&o17, &x9\r\n\t7\r\n");
    long double expected[] = {1, 2, 12, 5, 0, -35, 255, 15, 0, 0};
    for (long double e : expected) {
        EXPECT_EQ(input_number(1, DOUBLE), e);
        EXPECT_EQ(error(), 0);
    }
    EXPECT_EQ(end_of_file(1), -1);
    input_number(1, DOUBLE);
    EXPECT_EQ(error(), 62);
}

TEST_F(Sequential, NumberTable) {
    struct Case {
        const char* field;
        uint32_t type;
        long double value;
        int32_t error;
    } cases[] = {
        {"&HFF", LONG, 255, 0},
        {"&HFFFF", INTEGER, -1, 0},
        {"&H10000", INTEGER, 0, 6},
        {"&H8000", INTEGER, -32768, 0},
        {"&HFF", BYTE_U, 255, 0},
        {"32767", INTEGER, 32767, 0},
        {"32768", INTEGER, 0, 6},
        {"-32768", INTEGER, -32768, 0},
        {"2.5", INTEGER, 2, 0},
        {"3.5", INTEGER, 4, 0},
        {"-0.4", BYTE_U, 0, 0},
        {"1E39", SINGLE, 0, 6},
        {"-1E39", SINGLE, 0, 6},
        {"3.4E38", SINGLE, 3.4E38L, 0},
        // The SINGLE limit itself is in range; the next digit up is not.
        {"3.402823466E+38", SINGLE, 3.402823466E+38, 0},
        {"-3.402823466E+38", SINGLE, -3.402823466E+38, 0},
        {"3.402823467E+38", SINGLE, 0, 6},
        {"1E308", DOUBLE, 1E308L, 0},
        {"1.7976931348623157E308", DOUBLE, 1.7976931348623157E308L, 0},
        {"1.7976931348623158E308", DOUBLE, 0, 6},
        {"1E309", DOUBLE, 0, 6},
        {"1E-400", DOUBLE, 0, 0},
        {"1E999999999999999999", DOUBLE, 0, 6},
        {"0.000125", DOUBLE, 0.000125L, 0},
        {"12345678901234567890123", DOUBLE, 1.2345678901234567E22L, 0},
        {"&H1234567890ABCDEF0", DOUBLE, 0, 6},
    };
    for (const Case& c : cases) {
        input_from(c.field);
        long double v = input_number(1, c.type);
        EXPECT_EQ(error(), c.error) << c.field;
        // Floating results are compared as doubles, so only a double's precision has to match.
        if (c.type & TYPE_FLOATING) EXPECT_EQ(double(v), double(c.value)) << c.field;
        else EXPECT_EQ(v, c.value) << c.field;
        close_file(1, 1);
    }
    // An overflowing field gives error 6 but is still consumed, so the next INPUT # gets 4.
    input_from(std::string(300, '7') + ",4");
    input_number(1, DOUBLE);
    EXPECT_EQ(error(), 6) << "300 digits";
    EXPECT_EQ(input_number(1, DOUBLE), 4) << "the failed field is skipped";
}

TEST_F(Sequential, SixtyFourBitInputs) {
    struct Case {
        const char* field;
        int64_t value;
        int32_t error;
    } cases[] = {
        {"9223372036854775807", INT64_MAX, 0},
        {"9223372036854775808", 0, 6},
        {"-9223372036854775808", INT64_MIN, 0},
        {"2.5", 3, 0},
        {"-2.5", -3, 0},
        {"0.5", 1, 0},
        {"0.05", 0, 0},
        {"9223372036854775807.5", 0, 6},
        {"&HFFFFFFFFFFFFFFFF", -1, 0},
        {"1E18", 1000000000000000000, 0},
        {"1E19", 0, 6},
    };
    for (const Case& c : cases) {
        input_from(c.field);
        EXPECT_EQ(input_integer64(1), c.value) << c.field;
        EXPECT_EQ(error(), c.error) << c.field;
        close_file(1, 1);
    }
    struct UCase {
        const char* field;
        uint64_t value;
        int32_t error;
    } ucases[] = {
        {"18446744073709551615", UINT64_MAX, 0},
        {"18446744073709551616", 0, 6},
        {"18446744073709551615.5", 0, 6},
        {"-0.4", 0, 0},
        {"-0.5", 0, 6},
        {"-1", 0, 6},
    };
    for (const UCase& c : ucases) {
        input_from(c.field);
        EXPECT_EQ(input_unsigned64(1), c.value) << c.field;
        EXPECT_EQ(error(), c.error) << c.field;
        close_file(1, 1);
    }
}

TEST_F(Sequential, LocSeekAndLof) {
    open_as("o", OUTPUT, 1);
    EXPECT_EQ(file_location(1), 1);
    print_to_file(1, text(std::string(300, 'x')), 0, 0, 0);
    EXPECT_EQ(file_location(1), 3);
    EXPECT_EQ(length_of_file(1), 300) << "LOF counts gathered output";
    // After 300 bytes the next position is 301. SEEK 0 is error 63.
    EXPECT_EQ(seek_position(1), 301);
    seek_to(1, 0);
    EXPECT_EQ(error(), 63);
    seek_to(1, 11);
    // Writing "!" at position 11 replaces byte 10 in place and leaves the file at 300 bytes.
    print_to_file(1, text("!"), 0, 0, 0);
    close_file(1, 1);
    std::string bytes = slurp("o");
    EXPECT_EQ(bytes.size(), 300u);
    EXPECT_EQ(bytes[10], '!');

    open_as("r", RANDOM, 2, 16);
    // In a RANDOM file SEEK and LOC count records. A PUT with no record number writes record 3, so
    // LOF is 3 * 16 = 48.
    seek_to(2, 3);
    EXPECT_EQ(seek_position(2), 3);
    EXPECT_EQ(file_location(2), 3);
    put_record(2, 0, 0);
    EXPECT_EQ(length_of_file(2), 48);
    for (auto f : {file_location, seek_position, length_of_file}) {
        // Each query on the unopened #9 sets error 52.
        f(9);
        EXPECT_EQ(error(), 52);
    }
    end_of_file(9);
    EXPECT_EQ(error(), 52);
    seek_to(-1, 1);
    EXPECT_EQ(error(), 52);
}

TEST_F(Sequential, FileChangedByAnotherProgramWhileOpen) {
    spit("c", "first\r\nsecond\r\n");
    open_as("c", INPUT, 1);
    BasicString* v = variable();
    line_input(1, v);
    // The truncate shows at once through the open #1: LOF is 0 and EOF is -1.
    ASSERT_EQ(truncate("c", 0), 0);
    EXPECT_EQ(length_of_file(1), 0);
    EXPECT_EQ(end_of_file(1), -1);
    unlink("c");
    open_as("d", BINARY, 2);
    put_string(2, 1, 1, text("abc"));
    // The file is deleted while #2 still has it open; GET must still return the bytes written
    // before.
    unlink("d");
    BasicString* s = variable();
    string_assign(s, text("..."));
    get_string(2, 1, 1, s);
    EXPECT_EQ(error(), 0) << "a deleted file stays readable while open";
    EXPECT_EQ(value_of(s), "abc");
}

}  // namespace
