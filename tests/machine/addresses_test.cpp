// VARPTR, VARSEG and SADD: through the segment and offset they give, PEEK
// and POKE read and write the variable itself, for every numeric type,
// strings (their bytes and descriptor), arrays past 64 KB and a
// procedure's own storage; FRE and SETMEM follow what is taken.
#include <cstring>
#include <random>

#include "runtime/machine/addresses.h"
#include "runtime/values/arrays.h"
#include "tests/machine/machine_fixture.h"

namespace {

class Addresses : public Machine {};

// The bytes at VARSEG:VARPTR, read and written through DEF SEG, PEEK and POKE.
std::string peek_bytes(int16_t segment, int16_t offset, size_t count) {
    // def_seg(segment, 1) points the following PEEKs at the variable's segment; the closing
    // def_seg(0, 0) resets that state, so each helper call starts and ends alike and the helpers
    // can be mixed freely.
    def_seg(segment, 1);
    std::string bytes;
    // Bytes are appended in address order, so the result compares directly with the object's
    // in-memory bytes.
    for (size_t k = 0; k < count; ++k) bytes += char(peek(int32_t(offset) + int32_t(k)));
    def_seg(0, 0);
    return bytes;
}

void poke_bytes(int16_t segment, int16_t offset, const void* data, size_t count) {
    def_seg(segment, 1);
    // One POKE per byte from the caller's buffer, in order, so a multi-byte value lands in its
    // native byte order.
    for (size_t k = 0; k < count; ++k) poke(int32_t(offset) + int32_t(k), static_cast<const uint8_t*>(data)[k]);
    def_seg(0, 0);
}

template <class T>
void round_trip(T value, T replacement) {
    // Puts value in a variable taken from conventional memory, checks that PEEK at its segment and
    // offset sees exactly value's bytes, then POKEs replacement's bytes there and checks that the
    // variable now reads replacement.
    T* v = static_cast<T*>(conventional_variable(sizeof(T)));
    *v = value;
    int16_t segment = variable_segment(v), offset = variable_offset(v);
    EXPECT_EQ(uint16_t(segment), 0x50) << "the data area's segment";
    EXPECT_EQ(peek_bytes(segment, offset, sizeof(T)), std::string(reinterpret_cast<const char*>(&value), sizeof(T)));
    poke_bytes(segment, offset, &replacement, sizeof(T));
    EXPECT_EQ(*v, replacement);
}

TEST_F(Addresses, EveryNumericTypeRoundTripsThroughPeekAndPoke) {
    // One value for each numeric width, from 2 bytes up to sizeof(long double); negatives,
    // fractions and large exponents give byte patterns that are not all zero.
    round_trip<int16_t>(-2, 12345);
    round_trip<int32_t>(65536 * 3 + 4, -7);
    round_trip<float>(3.25f, -1e20f);
    round_trip<double>(1.0 / 3, 6.02e23);
    round_trip<long double>(2.5L, -0.125L);
    EXPECT_EQ(take_error(), 0);
}

TEST_F(Addresses, StringBytesAndDescriptorAreTheString) {
    BasicString* s = string_new_conventional(0, 0);
    string_assign(s, text("HELLO"));
    // string_address gives the offset of the characters (SADD); string_descriptor_offset gives the
    // offset of the 4-byte descriptor.
    int16_t bytes = string_address(s), descriptor = string_descriptor_offset(s);
    EXPECT_EQ(peek_bytes(0x50, bytes, 5), "HELLO");
    std::string d = peek_bytes(0x50, descriptor, 4);
    // The descriptor is little-endian: bytes 0–1 hold the length and bytes 2–3 hold the
    // characters' offset, so for "HELLO" it reads 05 00 followed by the low and high bytes of that
    // offset.
    EXPECT_EQ(uint8_t(d[0]) | uint8_t(d[1]) << 8, 5) << "length first";
    EXPECT_EQ(uint16_t(uint8_t(d[2]) | uint8_t(d[3]) << 8), uint16_t(bytes)) << "then the bytes' offset";
    // A POKE at SADD changes what C++ sees in s->chars, so the address is the string's own
    // storage.
    poke_bytes(0x50, bytes, "J", 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s->chars), size_t(s->length)), "JELLO");
    // The string moves as it grows; SADD follows it.
    string_assign(s, string_concat(text("A LONGER TEXT "), text("THAN BEFORE")));
    // 14 + 11 = 25 characters, read at the new SADD after the move.
    EXPECT_EQ(peek_bytes(0x50, string_address(s), 25), "A LONGER TEXT THAN BEFORE");
    string_free(s);
    EXPECT_EQ(take_error(), 0);
}

TEST_F(Addresses, FreedStringsGiveTheirDescriptorsBack) {
    // A SUB whose own string VARPTR names takes a descriptor each call:
    // 20,000 calls would use up the data area if none came back.
    const uint32_t top = conventional_descriptor_stack;
    for (int call = 0; call < 20000; ++call) {
        BasicString* own = string_new_conventional(0, 0);
        string_assign(own, text("CALL"));
        // The descriptor's first byte is the low byte of the length, 4 for "CALL".
        ASSERT_EQ(peek_bytes(0x50, string_descriptor_offset(own), 1), "\x04");
        string_free(own);
    }
    // The descriptor stack may end at most 4 bytes, one descriptor, below where it began; any
    // lower would mean frees did not return their descriptors.
    EXPECT_GE(conventional_descriptor_stack + 4, top);
    EXPECT_EQ(take_error(), 0);
}

TEST_F(Addresses, ArrayElementsPastSixtyFourKilobytes) {
    ArrayDescriptor* a = array_descriptor_new(1);
    a->flags = ARRAY_CONVENTIONAL;
    // Bounds -5..39994 give 40,000 elements, and at 4 bytes each that is 160,000 bytes, well past
    // one 64 KB segment.
    const int32_t bounds[] = {-5, 39994};  // 40,000 LONGs: 160,000 bytes
    uint32_t free_before = conventional_free_bytes();
    array_allocate(a, bounds, 1, 4, false, ARRAY_DIM);
    ASSERT_TRUE(a->flags & ARRAY_IN_CONVENTIONAL);
    // Free space must drop by at least the 160,000 bytes; anything taken beyond that is allowed.
    EXPECT_LE(conventional_free_bytes(), free_before - 160000);
    auto* elements = static_cast<int32_t*>(a->data);
    std::mt19937 random(7);
    // A fixed seed fills every element with distinct data, so a wrong address shows up as a byte
    // mismatch.
    for (int k = 0; k < 40000; ++k) elements[k] = int32_t(random());
    // One segment for the first 64 KB: DEF SEG = VARSEG(a(-5)) reaches
    // VARPTR(a(k)) there.
    int16_t first = element_segment(a, &elements[0]);
    // Elements 0 through 16383 cover 16384 × 4 = 65,536 bytes, the first 64 KB, so all of them
    // share the first element's segment.
    for (int k : {0, 1, 100, 16383}) {
        EXPECT_EQ(element_segment(a, &elements[k]), first) << k;
        EXPECT_EQ(peek_bytes(first, element_offset(a, &elements[k]), 4),
                  std::string(reinterpret_cast<char*>(&elements[k]), 4)) << k;
    }
    // From element 16384 on, the byte offset is 65,536 or more, so each element needs its own
    // segment and offset; a POKE of -k through them is then read back.
    for (int k : {16384, 20000, 32767, 39999}) {
        int16_t segment = element_segment(a, &elements[k]), offset = element_offset(a, &elements[k]);
        EXPECT_EQ(peek_bytes(segment, offset, 4), std::string(reinterpret_cast<char*>(&elements[k]), 4)) << k;
        int32_t value = -k;
        poke_bytes(segment, offset, &value, 4);
        EXPECT_EQ(elements[k], -k);
    }
    array_erase(a, false);
    EXPECT_EQ(conventional_free_bytes(), free_before) << "ERASE gives the block back";
    EXPECT_EQ(take_error(), 0);
}

TEST_F(Addresses, StorageOutsideConventionalMemoryIsError5) {
    int32_t on_the_heap = 1;
    // A local variable lies outside conventional memory, so VARPTR gives 0 and records error 5.
    EXPECT_EQ(variable_offset(&on_the_heap), 0);
    EXPECT_EQ(take_error(), 5);
    ArrayDescriptor* a = array_descriptor_new(1);
    a->flags = ARRAY_CONVENTIONAL;
    // 200,001 LONGs is about 800 KB; the allocation still succeeds elsewhere without an error, but
    // asking for an element's segment afterwards gives error 5.
    const int32_t bounds[] = {0, 200000};  // 800 KB: more than conventional memory holds
    array_allocate(a, bounds, 1, 4, false, ARRAY_DIM);
    EXPECT_EQ(take_error(), 0) << "the array is made elsewhere";
    EXPECT_FALSE(a->flags & ARRAY_IN_CONVENTIONAL);
    element_segment(a, a->data);
    EXPECT_EQ(take_error(), 5);
    array_erase(a, false);
}

TEST_F(Addresses, ProcedureStorageIsConventionalZeroedAndGivenBack) {
    uint32_t free_before = conventional_free_bytes();
    {
        ConventionalStorage one(64), two(10);
        EXPECT_NE(one.get(), two.get());
        for (const ConventionalStorage* s : {&one, &two}) {
            EXPECT_GE(static_cast<uint8_t*>(s->get()), ConventionalMemory);
            EXPECT_LT(static_cast<uint8_t*>(s->get()), ConventionalMemory + CONVENTIONAL_MEMORY_SIZE);
        }
        // The 64-byte block starts out zeroed.
        EXPECT_EQ(std::memcmp(one.get(), std::string(64, '\0').data(), 64), 0);
        std::memcpy(two.get(), "REGS", 4);
        EXPECT_EQ(peek_bytes(variable_segment(two.get()), variable_offset(two.get()), 4), "REGS");
        EXPECT_LT(conventional_free_bytes(), free_before);
    }
    EXPECT_EQ(conventional_free_bytes(), free_before);
    EXPECT_EQ(take_error(), 0);
}

TEST_F(Addresses, FreeAndSetmemFollowConventionalMemory) {
    uint32_t free_now = conventional_free_bytes();
    EXPECT_EQ(free_memory(-1), int32_t(free_now));
    // A 32,000-byte block lowers FRE(-1) by exactly 32,000, so the accounting counts only the
    // bytes requested.
    uint8_t* block = try_allocate_conventional(32000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(free_memory(-1), int32_t(free_now - 32000));
    free_conventional_block(block);
    EXPECT_GT(free_memory(-2), 0);
    EXPECT_EQ(free_memory(0), free_string_space(nullptr)) << "any other number is the string space";
    int32_t strings = free_string_space(nullptr);
    BasicString* s = string_new_conventional(0, 0);
    string_assign(s, text(std::string(1000, 'x')));
    EXPECT_LE(free_string_space(nullptr), strings - 1000);
    string_free(s);
    // SETMEM(0) reports the current size; -5000 shrinks it by 5000, and 100000 grows it but stops
    // at free_now rather than reaching free_now + 95000.
    EXPECT_EQ(set_memory(0), int32_t(free_now));
    EXPECT_EQ(set_memory(-5000), int32_t(free_now - 5000));
    EXPECT_EQ(set_memory(0), int32_t(free_now - 5000));
    EXPECT_EQ(set_memory(100000), int32_t(free_now)) << "never more than there is";
}

}  // namespace
