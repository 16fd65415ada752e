// Memory blocks: constructors, liveness through lock ids, fills, copies
// with their error table, image and variable blocks, and a property test
// of every access against a model of the block's range.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/machine/memory_blocks.h"
#include "runtime/values/arrays.h"
#include "tests/screen/fixture.h"

namespace {

class Blocks : public ::testing::Test {
protected:
    void SetUp() override {
        pending_error = 0;
        check_pending = 0;
    }
    void TearDown() override {
        pending_error = 0;
        check_pending = 0;
    }
    int32_t take_error() { return pending_error.exchange(0); }
};

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
uint8_t* bytes(const MemoryBlock& b) { return reinterpret_cast<uint8_t*>(b.offset); }

TEST_F(Blocks, NewFillFreeAndFreeAgain) {
    MemoryBlock b = block_new(100);
    EXPECT_EQ(b.size, 100u);
    EXPECT_EQ(b.type, PLAIN_MEMORY_TYPE);
    EXPECT_EQ(b.element_size, 1);
    EXPECT_EQ(b.image, -1);
    EXPECT_EQ(block_exists(&b), -1);
    block_fill_byte(&b, b.offset, 100, 7);
    EXPECT_EQ(take_error(), 0);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes(b)[i], 7) << i;
    MemoryBlock copy = b;
    block_free(&b);
    EXPECT_EQ(block_exists(&b), 0);
    EXPECT_EQ(block_exists(&copy), 0) << "copies share the lock";
    block_free(&b);
    EXPECT_EQ(take_error(), 307);
    block_free(&copy);
    EXPECT_EQ(take_error(), 307);
}

TEST_F(Blocks, SizesZeroAndNegative) {
    MemoryBlock zero = block_new(0);
    EXPECT_EQ(zero.offset, 1u);
    EXPECT_EQ(zero.size, 0u);
    EXPECT_EQ(block_exists(&zero), -1);
    EXPECT_EQ(zero.lock->type, LOCK_MEMORY_BLOCK);
    MemoryBlock negative = block_new(-1);
    EXPECT_EQ(take_error(), 5);
    EXPECT_EQ(negative.offset, 0u);
    EXPECT_EQ(negative.size, 0u);
    MemoryBlock at = block_at(addr(ConventionalMemory), -5);
    EXPECT_EQ(take_error(), 301);
    EXPECT_EQ(at.offset, 0u);
    EXPECT_EQ(at.type, 0);
    pending_error = 9;
    MemoryBlock during = block_new(10);
    EXPECT_EQ(during.size, 0u);
    EXPECT_EQ(during.type, 0);
    EXPECT_EQ(take_error(), 9);
}

TEST_F(Blocks, PatternsRepeatFromTheirFirstByte) {
    MemoryBlock b = block_new(64);
    block_fill_int16(&b, b.offset, 5, 0x1234);
    EXPECT_EQ(std::vector<uint8_t>(bytes(b), bytes(b) + 6), (std::vector<uint8_t>{0x34, 0x12, 0x34, 0x12, 0x34, 0}));
    const uint8_t three[] = {1, 2, 3};
    block_fill(&b, b.offset + 1, 10, three, 3);
    EXPECT_EQ(std::vector<uint8_t>(bytes(b), bytes(b) + 12),
              (std::vector<uint8_t>{0x34, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 0}));
    block_fill_int32(&b, b.offset, 8, 0x0A0B0C0D);
    EXPECT_EQ(std::memcmp(bytes(b), "\x0D\x0C\x0B\x0A\x0D\x0C\x0B\x0A", 8), 0);
    block_fill_double(&b, b.offset, 24, 1.5);
    for (int i = 0; i < 3; ++i) {
        double d;
        std::memcpy(&d, bytes(b) + 8 * i, 8);
        EXPECT_EQ(d, 1.5);
    }
    block_fill_single(&b, b.offset, 4, -2.0f);
    float f;
    std::memcpy(&f, bytes(b), 4);
    EXPECT_EQ(f, -2.0f);
    block_fill_int64(&b, b.offset, 16, -2);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes(b)[i], i % 8 ? 0xFF : 0xFE) << i;
    block_fill_extended(&b, b.offset, 64, 3.25L);
    long double e = 0;
    std::memcpy(&e, bytes(b) + 32, 10);
    EXPECT_EQ(e, 3.25L);
    for (int i = 10; i < 32; ++i) EXPECT_EQ(bytes(b)[i], 0) << i;
    EXPECT_EQ(take_error(), 0);
    block_free(&b);
}

TEST_F(Blocks, FillErrorsInTheirOrder) {
    MemoryBlock b = block_new(8);
    MemoryBlock never{};
    const uint8_t p[] = {9};
    block_fill(&never, 0, 1, p, 1);
    EXPECT_EQ(take_error(), 309);
    block_fill(&b, b.offset, -1, p, 1);
    EXPECT_EQ(take_error(), 301);
    block_fill(&b, b.offset, 1, p, 0);
    EXPECT_EQ(take_error(), 301);
    block_fill(&b, b.offset + 1, 8, p, 1);
    EXPECT_EQ(take_error(), 300);
    block_fill(&b, b.offset - 1, 2, p, 1);
    EXPECT_EQ(take_error(), 300);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes(b)[i], 0);
    MemoryBlock stale = b;
    block_free(&b);
    block_fill(&stale, stale.offset, -1, p, 1);
    EXPECT_EQ(take_error(), 308);
}

TEST_F(Blocks, AccessOnePastTheEndGivesZeros) {
    MemoryBlock b = block_new(16);
    block_fill_byte(&b, b.offset, 16, 0xAA);
    EXPECT_EQ(block_access(&b, b.offset + 15, 1), b.offset + 15);
    EXPECT_EQ(block_access(&b, b.offset, 16), b.offset);
    EXPECT_EQ(take_error(), 0);
    uintptr_t scratch = block_access(&b, b.offset + 16, 1);
    EXPECT_EQ(take_error(), 300);
    EXPECT_NE(scratch, b.offset + 16);
    EXPECT_EQ(*reinterpret_cast<uint8_t*>(scratch), 0);
    // A write to the scratch area does not show in the next one.
    std::memset(reinterpret_cast<void*>(block_access(&b, b.offset + 8, 40)), 0x55, 40);
    EXPECT_EQ(take_error(), 300);
    uint8_t* again = reinterpret_cast<uint8_t*>(block_access(&b, b.offset + 8, 40));
    for (int i = 0; i < 40; ++i) ASSERT_EQ(again[i], 0);
    EXPECT_EQ(take_error(), 300);
    MemoryBlock never{};
    block_access(&never, 0, 4);
    EXPECT_EQ(take_error(), 309);
    MemoryBlock stale = b;
    block_free(&b);
    block_access(&stale, stale.offset, 1);
    EXPECT_EQ(take_error(), 308);
}

TEST_F(Blocks, OverlappingCopiesBothWays) {
    MemoryBlock b = block_new(32);
    for (int i = 0; i < 32; ++i) bytes(b)[i] = uint8_t(i);
    block_copy(&b, b.offset, 20, &b, b.offset + 4);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(bytes(b)[4 + i], i);
    for (int i = 0; i < 32; ++i) bytes(b)[i] = uint8_t(i);
    block_copy(&b, b.offset + 4, 20, &b, b.offset);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(bytes(b)[i], i + 4);
    EXPECT_EQ(take_error(), 0);
    block_copy(&b, b.offset, -1, &b, b.offset);
    EXPECT_EQ(take_error(), 301);
}

struct CopyCase {
    const char* name;
    int source, destination;  // 0 no lock, 1 freed, 2 live
    int64_t n;
    bool source_out, destination_out;
    int32_t error;
};

class CopyErrors : public Blocks, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyErrors, FirstThatApplies) {
    const CopyCase& c = GetParam();
    auto make = [](int state) {
        if (state == 0) return MemoryBlock{};
        MemoryBlock b = block_new(16);
        MemoryBlock copy = b;
        if (state == 1) block_free(&copy);
        return b;
    };
    MemoryBlock s = make(c.source), d = make(c.destination);
    if (c.source == 2) std::memset(bytes(s), 0x11, 16);
    if (c.destination == 2) std::memset(bytes(d), 0x22, 16);
    uintptr_t sa = s.offset + (c.source_out ? 10 : 0), da = d.offset + (c.destination_out ? 10 : 0);
    block_copy(&s, sa, c.n, &d, da);
    EXPECT_EQ(take_error(), c.error);
    if (c.destination == 2) {
        for (int i = 0; i < 16; ++i) ASSERT_EQ(bytes(d)[i], c.error ? 0x22 : i >= 10 ? 0x11 : 0x22) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopyErrors,
    ::testing::Values(CopyCase{"neither_locked", 0, 0, 8, false, false, 312},
                      CopyCase{"source_not_locked", 0, 2, 8, false, false, 310},
                      CopyCase{"source_not_locked_dest_freed", 0, 1, 8, false, false, 310},
                      CopyCase{"destination_not_locked", 2, 0, 8, false, false, 311},
                      CopyCase{"both_freed", 1, 1, 8, false, false, 313},
                      CopyCase{"source_freed", 1, 2, -1, true, true, 305},
                      CopyCase{"destination_freed", 2, 1, -1, true, true, 306},
                      CopyCase{"negative_count", 2, 2, -1, true, true, 301},
                      CopyCase{"both_out", 2, 2, 8, true, true, 304},
                      CopyCase{"source_out", 2, 2, 8, true, false, 302},
                      CopyCase{"destination_out", 2, 2, 8, false, true, 303},
                      CopyCase{"fits", 2, 2, 6, true, true, 0}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(Blocks, ScreenTwelvePageBlockOutlivesAndDoesNotFreeThePage) {
    fresh_screen(12);
    MemoryBlock page = block_of_image(0, 1);
    EXPECT_EQ(page.size, 307200u);
    EXPECT_EQ(page.element_size, 1);
    EXPECT_EQ(page.type, 3201);
    EXPECT_EQ(page.offset, addr(write_image->pixels));
    EXPECT_EQ(page.image, -page_image_index(0));
    EXPECT_EQ(block_exists(&page), -1);
    MemoryBlock same = block_of_image(0, 0);  // the write image: the same lock
    EXPECT_EQ(same.lock, page.lock);
    EXPECT_EQ(same.lock_id, page.lock_id);
    block_fill_byte(&page, page.offset + 640, 640, 4);
    EXPECT_EQ(write_image->pixels[640 + 639], 4);
    block_free(&same);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(block_exists(&page), -1) << "freeing an image block leaves the image";
    EXPECT_TRUE(write_image->valid);
    // A new screen mode frees the page: its blocks die with it.
    fresh_screen(13);
    EXPECT_EQ(block_exists(&page), 0);
    block_fill_byte(&page, page.offset, 1, 1);
    EXPECT_EQ(take_error(), 308);
}

TEST_F(Blocks, TextPageInVideoMemoryAndBadHandles) {
    fresh_screen(0);
    MemoryBlock text = block_of_image(0, 1);
    EXPECT_EQ(text.offset, addr(ConventionalMemory + TEXT_VIDEO_MEMORY));
    EXPECT_EQ(text.size, 80u * 25 * 2);
    EXPECT_EQ(text.type, 3202);
    EXPECT_EQ(text.element_size, 2);
    MemoryBlock bad = block_of_image(-4000, 1);
    EXPECT_EQ(take_error(), 258);
    EXPECT_EQ(bad.lock_id, FREED_BLOCK_ID);
    EXPECT_NE(bad.lock, nullptr);
    EXPECT_EQ(bad.type, 0);
    EXPECT_EQ(block_exists(&bad), 0);
    block_free(&bad);
    EXPECT_EQ(take_error(), 307);
}

TEST_F(Blocks, VariableBlocksLiveWithTheirArray) {
    LockRecord* owner = new_lock_record();
    owner->type = LOCK_ARRAY;
    int32_t elements[10] = {};
    MemoryBlock v = block_of_variable(addr(elements), sizeof elements, 7, 4, owner);
    EXPECT_EQ(block_exists(&v), -1);
    block_fill_int32(&v, v.offset, 40, 12345);
    EXPECT_EQ(elements[9], 12345);
    MemoryBlock copy = v;
    block_free(&copy);  // an array's lock is not the block's to release
    EXPECT_EQ(owner->id, v.lock_id);
    EXPECT_EQ(block_exists(&v), -1);
    release_lock_record(owner);  // ERASE
    EXPECT_EQ(block_exists(&v), 0);
    block_fill_int32(&v, v.offset, 4, 1);
    EXPECT_EQ(take_error(), 308);
    // The record is reused with a new id: the old block stays dead.
    LockRecord* reused = new_lock_record();
    EXPECT_EQ(block_exists(&v), 0);
    release_lock_record(reused);
}

TEST_F(Blocks, BiosBytesGoThroughTheSharedAccessors) {
    MemoryBlock bios = block_at(addr(ConventionalMemory + 0x400), 0x100);
    block_fill_int16(&bios, bios.offset + 0x6C, 4, 0x0102);
    EXPECT_EQ(bios_byte(0x46C).load(), 0x02);
    EXPECT_EQ(bios_byte(0x46F).load(), 0x01);
    MemoryBlock target = block_new(4);
    block_copy(&bios, bios.offset + 0x6C, 4, &target, target.offset);
    EXPECT_EQ(std::memcmp(bytes(target), "\x02\x01\x02\x01", 4), 0);
    EXPECT_EQ(take_error(), 0);
}

// Every access, fill and copy with random addresses and counts, overflowing
// sums included, against the rule: it happens exactly when the whole range
// lies in a live block, and otherwise nothing outside changes.
TEST_F(Blocks, RandomRangesNeverEscapeTheirBlock) {
    constexpr size_t GUARD = 64, SIZE = 256;
    std::vector<uint8_t> arena(GUARD + SIZE + GUARD, 0xEE);
    uint8_t* base = arena.data() + GUARD;
    MemoryBlock b = block_at(addr(base), SIZE);
    std::mt19937_64 random(11);
    const int64_t counts[] = {0, 1, 2, 255, 256, 257, -1, INT32_MIN, INT32_MAX, INT64_MAX, INT64_MIN};
    auto pick_address = [&]() -> uintptr_t {
        switch (random() % 5) {
        case 0: return addr(base) + random() % (SIZE + 1);
        case 1: return addr(base) - 1 - random() % 8;
        case 2: return UINTPTR_MAX - random() % 16;
        case 3: return random();
        default: return addr(base) + SIZE - random() % 4;
        }
    };
    auto pick_count = [&]() -> int64_t { return random() % 2 ? counts[random() % std::size(counts)] : int64_t(random() % 300); };
    auto in_block = [&](uintptr_t a, int64_t n) {
        // Written from the rule with wide arithmetic.
        __int128 start = __int128(a), end = start + n, lo = __int128(addr(base)), hi = lo + SIZE;
        return n >= 0 && start >= lo && end <= hi;
    };
    for (int round = 0; round < 4000; ++round) {
        uintptr_t a = pick_address(), a2 = pick_address();
        int64_t n = pick_count();
        uint8_t value = uint8_t(round);
        int op = int(random() % 3);
        if (op == 0) {
            bool ok = in_block(a, n);
            if (!ok && n > 4096) continue;  // a huge scratch area is not the point
            uintptr_t got = block_access(&b, a, n);
            EXPECT_EQ(got == a, ok);
            EXPECT_EQ(take_error(), ok ? 0 : 300);
            if (n > 0) std::memset(reinterpret_cast<void*>(got), value, size_t(n));
        } else if (op == 1) {
            bool ok = in_block(a, n);
            block_fill_byte(&b, a, n, value);
            EXPECT_EQ(take_error(), ok ? 0 : n < 0 ? 301 : 300);
            if (ok && n) {
                EXPECT_EQ(reinterpret_cast<uint8_t*>(a)[n - 1], value);
            }
        } else {
            bool s_ok = in_block(a, n), d_ok = in_block(a2, n);
            block_copy(&b, a, n, &b, a2);
            int32_t expected = n < 0 ? 301 : !s_ok && !d_ok ? 304 : !s_ok ? 302 : !d_ok ? 303 : 0;
            EXPECT_EQ(take_error(), expected);
        }
        for (size_t i = 0; i < GUARD; ++i) {
            ASSERT_EQ(arena[i], 0xEE) << "round " << round;
            ASSERT_EQ(arena[GUARD + SIZE + i], 0xEE) << "round " << round;
        }
    }
}

}  // namespace
