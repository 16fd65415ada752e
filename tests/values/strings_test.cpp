// Descriptors, pools, temporaries, assignment and concatenation.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fixture.h"

using Strings = Store;

// Assigning a temporary takes its bytes over without copying. v points at the old chars, the
// temporary's slot becomes a hole and the top falls back to mark. The freed descriptor is the next
// one string_new returns, again in slot mark.
TEST_F(Strings, TakeOverMovesNoBytesAndRecyclesTheTemporary) {
    BasicString* v = variable("");
    BasicString* t = temporary("HELLO");
    uint8_t* bytes = t->chars;
    int32_t slot = t->temporary_slot;
    string_assign(v, t);
    EXPECT_EQ(v->chars, bytes);
    EXPECT_EQ(text_of(v), "HELLO");
    EXPECT_EQ(string_temporary_list[slot], STRING_HOLE);
    EXPECT_EQ(string_temporary_top, mark);
    EXPECT_EQ(main_string_pool.list[v->pool_slot], v);
    // The recycled descriptor comes back zero-filled.
    BasicString* next = string_new(3, 1);
    EXPECT_EQ(next, t);
    EXPECT_EQ(next->temporary_slot, mark);
}

// A literal's chars are static text outside the pool, so assignment copies them into the pool
// rather than taking the pointer.
TEST_F(Strings, LiteralIsCopiedNotTakenOver) {
    static const char text[] = "NORTH";
    BasicString* v = string_new(0, 0);
    string_assign(v, string_literal(text, 5));
    EXPECT_NE(v->chars, reinterpret_cast<const uint8_t*>(text));
    EXPECT_EQ(text_of(v), "NORTH");
    EXPECT_EQ(string_temporary_top, mark);
}

// With length 4, "ABCDEFGH" keeps only ABCD, and "AB" gets two trailing spaces. Length and chars
// never change, so the caller's storage stays the string.
TEST_F(Strings, FixedLengthTruncatesAndPads) {
    char storage[4];
    BasicString* f = string_new_fixed(storage, 4, 0);
    string_assign(f, literal("ABCDEFGH"));
    EXPECT_EQ(std::string(storage, 4), "ABCD");
    string_assign(f, literal("AB"));
    EXPECT_EQ(std::string(storage, 4), "AB  ");
    EXPECT_EQ(f->length, 4);
    EXPECT_EQ(f->chars, reinterpret_cast<uint8_t*>(storage));
}

// The last string in the list grows in place: used becomes its offset plus exactly 10, with no
// STRING_SLACK added after it.
TEST_F(Strings, LastStringGrowsInPlaceWithoutSlack) {
    BasicString* v = variable("AB");
    uint8_t* start = v->chars;
    ASSERT_EQ(main_string_pool.list[main_string_pool.list_count - 1], v);
    string_assign(v, literal("ABCDEFGHIJ"));
    EXPECT_EQ(v->chars, start);
    EXPECT_EQ(main_string_pool.used, static_cast<size_t>(start - main_string_pool.data) + 10);
}

// An empty operand makes concat return the other operand's own descriptor; only two non-empty
// operands build a new temporary.
TEST_F(Strings, ConcatWithEmptyReturnsTheOtherOperand) {
    BasicString* v = variable("X");
    EXPECT_EQ(string_concat(literal(""), v), v);
    EXPECT_EQ(string_concat(v, empty_string), v);
    BasicString* r = string_concat(v, literal("YZ"));
    EXPECT_EQ(text_of(r), "XYZ");
    EXPECT_TRUE(r->is_temporary);
}

// Releasing the five temporaries from the top gives their space back, leaving used just past KEEP
// plus STRING_SLACK. Freeing v and the start-up command_line_string then takes used to 0.
TEST_F(Strings, FreeingTemporariesInReverseGivesSpaceBack) {
    BasicString* v = variable("KEEP");
    for (int i = 0; i < 5; ++i) temporary(std::string(10 + i, 'x'));
    string_cleanup(mark, 0);
    EXPECT_EQ(main_string_pool.used,
              static_cast<size_t>(v->chars - main_string_pool.data) + 4 + STRING_SLACK);
    string_free(v);
    string_free(command_line_string);
    EXPECT_EQ(main_string_pool.used, 0u);
}

// string_cleanup returns its second argument whether or not anything was freed: -1 when already at
// the top, 7 after dropping to mark.
TEST_F(Strings, CleanupAtTheTopIsANoOpAndPassesThrough) {
    temporary("A");
    int32_t top = string_mark();
    EXPECT_EQ(string_cleanup(top, -1), -1);
    EXPECT_EQ(string_mark(), top);
    EXPECT_EQ(string_cleanup(mark, 7), 7);
    EXPECT_EQ(string_mark(), mark);
}

// Freeing a leaves a hole below b, so the top stays at mark + 2. Freeing b lowers the top past the
// hole to mark.
TEST_F(Strings, HoleBelowTheTopIsPassedOnceTheTopFalls) {
    BasicString* a = temporary("A");
    BasicString* b = temporary("B");
    string_free(a);
    EXPECT_EQ(string_mark(), mark + 2);
    string_free(b);
    EXPECT_EQ(string_mark(), mark);
}

// After the 100-byte gap is freed, a request for all the remaining room must compact. Compaction
// keeps the order a < b < big and the text of both strings intact.
TEST_F(Strings, CompactionKeepsOrderAndNearStrings) {
    BasicString* a = variable("AAAA");
    BasicString* gap = variable(std::string(100, 'g'));
    BasicString* b = variable("BBBB");
    uint8_t* a_at = a->chars;
    string_free(gap);
    // Force a compaction by asking for more than is left.
    BasicString* big = string_new(static_cast<int32_t>(main_string_pool.size - main_string_pool.used), 1);
    EXPECT_EQ(a->chars, a_at);  // within 32 bytes of its packed place
    EXPECT_LT(a->chars, b->chars);
    EXPECT_EQ(text_of(a), "AAAA");
    EXPECT_EQ(text_of(b), "BBBB");
    EXPECT_LT(b->chars, big->chars);
}

// The descriptor lives inside conventional memory at conventional_descriptor_offset. After HELLO
// it reads length 5 and the offset of the chars.
TEST_F(Strings, ConventionalStringsKeepTheirDosDescriptors) {
    BasicString* c = string_new_conventional(0, 0);
    uint32_t at = c->conventional_descriptor_offset;
    EXPECT_EQ(c->conventional_descriptor, conventional_data_area() + at);
    string_assign(c, literal("HELLO"));
    const uint8_t* d = c->conventional_descriptor;
    EXPECT_EQ(d[0] | d[1] << 8, 5);
    EXPECT_EQ(conventional_data_area() + (d[2] | d[3] << 8), c->chars);
    EXPECT_EQ(text_of(c), "HELLO");
}

TEST_F(Strings, StartupStringsAndTheReservedTop) {
    EXPECT_EQ(text_of(empty_string), "");
    EXPECT_EQ(text_of(space_string), " ");
    EXPECT_EQ(text_of(opcode_message), "Unknown Opcode (  )");
    EXPECT_TRUE(empty_string->in_conventional);
    // Three 4-byte descriptors below the 8 reserved bytes.
    EXPECT_EQ(conventional_descriptor_stack, 65536u - 8 - 12);
}

// Negative lengths and null text give an empty string rather than an error.
TEST_F(Strings, NegativeLengthsBecomeEmpty) {
    EXPECT_EQ(string_new(-5, 1)->length, 0);
    EXPECT_EQ(string_new_conventional(-1, 1)->length, 0);
    EXPECT_EQ(string_literal(nullptr, 9)->length, 0);
    EXPECT_EQ(string_literal_z(nullptr)->length, 0);
}

// #13 is for a request that cannot fit even after compaction. #14 is for room - 2 bytes of string,
// which leaves 2 bytes, too few for a 4-byte descriptor. #15 is for a fixed-length string placed
// 300 bytes into the conventional data area.
TEST_F(Strings, ConventionalExhaustionIsCritical) {
    // Pool full even after compaction.
    EXPECT_CRITICAL(string_new_conventional(70000, 1), "Critical Error #13");
    // A 4-byte descriptor that would land on string bytes.
    int32_t room = static_cast<int32_t>(conventional_descriptor_stack - conventional_string_pool.used);
    string_new_conventional(room - 2, 1);
    EXPECT_CRITICAL(string_new_conventional(0, 0), "Critical Error #14");
    EXPECT_CRITICAL(string_new_fixed(conventional_data_area() + 300, 1, 0), "Critical Error #15");
}

// Two of the longest strings there are need more than a pool's 32-bit
// size: out of memory, with the first string still whole.
TEST_F(Strings, TwoLongestStringsRunOutOfMemory) {
    // fill writes every byte so the whole allocation is really used. If the first string is not
    // intact, std::abort ends the child without the expected message and the death test fails.
    constexpr int32_t LONGEST = 2147483647;
    auto fill = [](int32_t length, uint8_t byte) {
        BasicString* s = string_new(length, 1);
        std::memset(s->chars, byte, size_t(s->length));
        return s;
    };
    EXPECT_CRITICAL(([&] {
                        BasicString* a = string_assign(string_new(0, 0), fill(LONGEST, 'a'));
                        if (a->length != LONGEST || a->chars[0] != 'a' || a->chars[LONGEST - 1] != 'a') std::abort();
                        BasicString* b = string_assign(string_new(0, 0), fill(LONGEST, 'b'));
                        (void)b;
                    }()),
                    "Critical Error #12");
}

// A temporary fills the rest of the room and cleanup frees it. The 8-byte request then compacts,
// moving KEEP down over the freed GONE bytes and rewriting its descriptor.
TEST_F(Strings, ConventionalCompactionMovesTextAndDescriptors) {
    BasicString* keep = string_new_conventional(0, 0);
    BasicString* gone = string_new_conventional(0, 0);
    string_assign(gone, literal("GONE GONE GONE"));
    string_assign(keep, literal("KEEP"));
    string_free(gone);
    // Fill the rest; the next request compacts and packs "KEEP" lower.
    uint8_t* before = keep->chars;
    int32_t room = static_cast<int32_t>(conventional_descriptor_stack - conventional_string_pool.used);
    string_new_conventional(room, 1);
    string_cleanup(mark, 0);
    string_new_conventional(8, 1);
    EXPECT_LT(keep->chars, before);
    EXPECT_EQ(text_of(keep), "KEEP");
    const uint8_t* d = keep->conventional_descriptor;
    EXPECT_EQ(conventional_data_area() + (d[2] | d[3] << 8), keep->chars);
}

// A full list is squeezed; it grows only when the live strings fill at least
// half of its last index (7 here, so half is 3.5).
TEST_F(Strings, FullListGrowsOnlyWhenAtLeastHalfLive) {
    // With last index 7, three live strings are below half, so the list is only squeezed and last
    // stays 7. Four live strings reach half, and last doubles to 14.
    struct Case { int32_t live, last_after; };
    for (Case c : {Case{3, 7}, Case{4, 14}}) {
        string_store_reset(4096, 7);
        strings_startup();
        std::vector<BasicString*> mine;
        while (main_string_pool.list_count <= main_string_pool.list_last) mine.push_back(string_new(0, 0));
        auto live = [] {
            int32_t n = 0;
            for (int32_t i = 0; i < main_string_pool.list_count; ++i) n += main_string_pool.list[i] != STRING_HOLE;
            return n;
        };
        // This makes sure there are enough of the test's own strings to free down to c.live.
        ASSERT_GE(static_cast<int32_t>(mine.size()), 8 - c.live);
        // Freeing turns slots into holes without lowering list_count, so the list still reads as
        // full.
        for (size_t k = 0; live() > c.live; ++k) string_free(mine[k]);  // holes, the list stays full
        ASSERT_EQ(main_string_pool.list_count, main_string_pool.list_last + 1);
        string_new(0, 0);  // finds the list full
        EXPECT_EQ(main_string_pool.list_last, c.last_after) << c.live << " live";
        // After squeezing, the live strings are packed first and the new one follows, so count is
        // live + 1.
        EXPECT_EQ(main_string_pool.list_count, c.live + 1);
    }
    // This restores the default store for the tests that run afterwards.
    string_store_reset();
    strings_startup();
}
