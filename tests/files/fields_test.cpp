// FIELD, LSET/RSET on bound strings, GET and PUT of records, variables,
// strings and bytes.
#include <cstring>

#include "files_fixture.h"
#include "runtime/values/string_functions.h"

namespace {

using Fields = FilesTest;

BasicString* variable() { return string_new(0, 0); }

TEST_F(Fields, BoundStringsFollowTheBuffer) {
    open_as("f", RANDOM, 1, 10);
    BasicString* a = variable();
    BasicString* b = variable();
    // FIELD #1 reports the record length, 10, and each field_item returns the bytes bound so far:
    // 4, then 4 + 6 = 10, so a$ covers bytes 1 to 4 and b$ bytes 5 to 10.
    EXPECT_EQ(field_start(1), 10);
    EXPECT_EQ(field_item(a, 4), 4);
    EXPECT_EQ(field_item(b, 6), 10);
    // Bound strings show the buffer itself, which starts as zero bytes.
    EXPECT_EQ(value_of(a), std::string(4, '\0'));
    EXPECT_EQ(value_of(b), std::string(6, '\0'));
    // LSET pads on the right and RSET on the left, so "AB" becomes "AB  " and "xyz" becomes "
    // xyz".
    string_lset(a, text("AB"));
    string_rset(b, text("xyz"));
    EXPECT_EQ(value_of(a), "AB  ");
    put_record(1, 1, 1);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(seek_position(1), 2);
    close_file(1, 1);
    // Record 1 is the two fields side by side: "AB" and 2 blanks, then 3 blanks and "xyz".
    EXPECT_EQ(slurp("f"), "AB     xyz");

    // GET fills the strings; a record past the end reads as zero bytes.
    open_as("f", RANDOM, 1, 10);
    field_start(1);
    field_item(a, 4);
    field_item(b, 6);
    spit("g", "");
    get_record(1, 1, 1);
    EXPECT_EQ(value_of(a), "AB  ");
    EXPECT_EQ(value_of(b), "   xyz");
    // The file holds only 10 bytes, so record 3 lies past its end. It reads as zeros with no
    // error.
    get_record(1, 3, 1);
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(value_of(a), std::string(4, '\0'));
    // Record number 0 is refused with 63.
    get_record(1, 0, 1);
    EXPECT_EQ(error(), 63);
}

// 6 + 6 = 12 bytes overflow the 10-byte record, so the second item fails with 50. Only a$, bound
// before the failure, stays bound.
TEST_F(Fields, OverflowKeepsEarlierBindings) {
    open_as("f", RANDOM, 1, 10);
    BasicString* a = variable();
    BasicString* b = variable();
    BasicString* c = variable();
    field_start(1);
    field_item(a, 6);
    field_item(b, 6);
    EXPECT_EQ(error(), 50);
    field_item(c, 1);  // the rest of the failed statement does nothing
    EXPECT_EQ(c->field_binding, nullptr);
    string_lset(a, text("kept"));
    // The new file is empty, so GET of record 1 fills a$ with zeros over "kept". That shows the
    // binding is still live.
    get_record(1, 1, 1);
    EXPECT_EQ(value_of(a), std::string(6, '\0')) << "a$ is still bound";
    EXPECT_EQ(b->field_binding, nullptr);
}

TEST_F(Fields, StatementErrors) {
    open_as("s", OUTPUT, 2);
    BasicString* a = variable();
    struct Case {
        const char* what;
        int32_t n;
        int64_t width;
        int32_t error;
    } cases[] = {
        {"not open", 1, 1, 52}, {"negative", -1, 1, 54}, {"not RANDOM", 2, 1, 54},
    };
    // Each case fails at field_start itself: 52 when nothing is open, and 54 for a negative number
    // or a file that is not RANDOM.
    for (const Case& c : cases) {
        field_start(c.n);
        EXPECT_EQ(error(), c.error) << c.what;
    }
    open_as("r", RANDOM, 1, 8);
    field_start(1);
    // A negative field width gives 5. GET on #2 (OUTPUT) and on #-4 gives 54, and PUT on unopened
    // #9 gives 52.
    field_item(a, -1);
    EXPECT_EQ(error(), 5);
    get_record(2, 1, 1);
    EXPECT_EQ(error(), 54);
    get_record(-4, 1, 1);
    EXPECT_EQ(error(), 54);
    put_record(9, 1, 1);
    EXPECT_EQ(error(), 52);
}

TEST_F(Fields, ReopenInvalidatesOldBindings) {
    open_as("f", RANDOM, 1, 4);
    BasicString* a = variable();
    field_start(1);
    field_item(a, 4);
    close_file(1, 1);
    open_as("f", RANDOM, 1, 4);
    // After CLOSE and OPEN the old buffer is gone. LSET then writes only to a$'s own text, and the
    // new record stays zero.
    string_lset(a, text("WXYZ"));
    EXPECT_EQ(a->field_binding, nullptr) << "the old binding is dropped";
    put_record(1, 1, 1);
    close_file(1, 1);
    EXPECT_EQ(slurp("f"), std::string(4, '\0')) << "the new buffer is untouched";
}

TEST_F(Fields, FreedStringLeavesTheList) {
    open_as("f", RANDOM, 1, 6);
    BasicString* a = variable();
    BasicString* b = variable();
    field_start(1);
    field_item(a, 3);
    field_item(b, 3);
    // Freeing a$ must take it off the file's field list. GET then refills only b$, turning "ok"
    // into 3 zero bytes.
    string_free(a);
    string_lset(b, text("ok"));
    get_record(1, 1, 1);  // refreshing must not touch the freed string
    EXPECT_EQ(error(), 0);
    EXPECT_EQ(value_of(b), std::string(3, '\0'));
}

TEST_F(Fields, VariablesInRandomFiles) {
    open_as("v", RANDOM, 1, 8);
    // 0x0201 is stored low byte first, so the record's first two bytes are 01 02.
    int16_t i = 0x0201;
    put_variable(1, 1, 1, &i, 2);
    EXPECT_EQ(seek_position(1), 2) << "the position moves to the next record";
    // Without a position, the write goes to the current record, 2 (bytes 8 to 9, as checked
    // below).
    put_variable(1, -1, 0, &i, 2);
    EXPECT_EQ(file_location(1), 3);
    char big[9] = {};
    // 9 bytes cannot fit an 8-byte record, so 59.
    put_variable(1, 1, 1, big, 9);
    EXPECT_EQ(error(), 59);
    // A string takes a 2-byte length prefix: "abc" fills bytes 16 to 20 of record 3, which makes
    // the file 21 bytes long. "1234567" needs 2 + 7 = 9 bytes, so it fails with 59 and writes
    // nothing.
    put_string(1, 3, 1, text("abc"));
    put_string(1, 4, 1, text("1234567"));
    EXPECT_EQ(error(), 59);
    close_file(1, 1);
    std::string bytes = slurp("v");
    ASSERT_EQ(bytes.size(), 21u);
    EXPECT_EQ(bytes.substr(0, 2), "\x01\x02");
    EXPECT_EQ(bytes.substr(8, 2), "\x01\x02");
    EXPECT_EQ(bytes.substr(16, 5), std::string("\x03\x00" "abc", 5));

    open_as("v", RANDOM, 1, 8);
    BasicString* s = variable();
    get_string(1, 3, 1, s);
    EXPECT_EQ(value_of(s), "abc");
    get_string(1, 9, 1, s);
    EXPECT_EQ(value_of(s), "") << "past the end";
    int16_t back = 0;
    get_variable(1, 2, 1, &back, 2);
    EXPECT_EQ(back, 0x0201);
    get_variable(1, 0, 1, &back, 2);
    EXPECT_EQ(error(), 63);
}

TEST_F(Fields, StringPrefixes) {
    // Prefix that claims more than the record holds.
    spit("p", std::string("\x09\x00" "abcdef", 8));
    // The prefix claims 9 bytes, but the 8-byte record holds only 6 after it. The GET fails with
    // 59 and leaves the position at record 1.
    open_as("p", RANDOM, 1, 8);
    BasicString* s = variable();
    get_string(1, 1, 1, s);
    EXPECT_EQ(error(), 59);
    EXPECT_EQ(seek_position(1), 1) << "back at the record's start";
    close_file(1, 1);

    // A long string takes the 8-byte prefix.
    std::string longer(40000, 'q');
    longer[39999] = 'z';
    open_as("l", RANDOM, 1, 40008);
    put_string(1, 1, 1, text(longer));
    EXPECT_EQ(error(), 0);
    close_file(1, 1);
    std::string bytes = slurp("l");
    // 40000 exceeds 0x7FFF, so the prefix keeps its low 15 bits with the top bit set (0x1C40 |
    // 0x8000 = 0x9C40). The next byte holds 40000 >> 15 = 1. The record length 40008 leaves 8
    // bytes for the prefix.
    uint16_t first = uint16_t(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8);
    EXPECT_EQ(first, (40000 & 0x7FFF) | 0x8000);
    EXPECT_EQ(uint8_t(bytes[2]), 40000 >> 15);
    open_as("l", RANDOM, 1, 40008);
    get_string(1, 1, 1, s);
    EXPECT_EQ(value_of(s), longer);

    // A 1-byte record cannot hold even the 2-byte prefix.
    open_as("one", RANDOM, 2, 1);
    get_string(2, 1, 1, s);
    EXPECT_EQ(error(), 59);
}

TEST_F(Fields, BinaryTransfersAndModes) {
    open_as("b", BINARY, 1);
    EXPECT_EQ(seek_position(1), 1) << "a new BINARY file";
    // In BINARY the number is a byte position: "xyz" fills bytes 3 to 5, and bytes 1 and 2 read
    // back as zeros.
    put_string(1, 3, 1, text("xyz"));
    EXPECT_EQ(file_location(1), 5);
    BasicString* s = variable();
    string_assign(s, text("....."));
    // GET reads as many bytes as s already holds, here 5.
    get_string(1, 1, 1, s);
    EXPECT_EQ(value_of(s), std::string("\0\0xyz", 5));
    get_string(1, 4, 1, s);
    // Reading from byte 4 yields "yz"; the 3 bytes past the end come back as zeros.
    EXPECT_EQ(value_of(s), std::string("yz\0\0\0", 5)) << "short read: zero bytes";
    open_as("t", OUTPUT, 2);
    int32_t v = 0;
    // On an OUTPUT file, GET of a variable gives 54 and get_bytes gives 75, yet put_bytes with no
    // position writes "raw".
    get_variable(2, 1, 1, &v, 4);
    EXPECT_EQ(error(), 54);
    get_bytes(2, 0, &v, 4);
    EXPECT_EQ(error(), 75);
    put_bytes(2, -1, "raw", 3);
    get_bytes(7, 0, &v, 4);
    EXPECT_EQ(error(), 52);
    // Closing with 0 closes #2 too, so its bytes reach the file before the check.
    close_file(0, 0);
    EXPECT_EQ(slurp("t"), "raw");
}

}  // namespace
