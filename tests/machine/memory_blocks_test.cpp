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

// Leaves conventional memory alone and only clears the error and pending-check state on both sides
// of each test, so a code raised in one test cannot show up in the next.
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
    // exchange reads and clears in one step, so each check sees only the errors raised since the
    // previous take_error.
    int32_t take_error() { return pending_error.exchange(0); }
};

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
// A block's offset is a host address here, so its bytes can be read directly.
uint8_t* bytes(const MemoryBlock& b) { return reinterpret_cast<uint8_t*>(b.offset); }

TEST_F(Blocks, NewFillFreeAndFreeAgain) {
    MemoryBlock b = block_new(100);
    EXPECT_EQ(b.size, 100u);
    EXPECT_EQ(b.type, PLAIN_MEMORY_TYPE);
    EXPECT_EQ(b.element_size, 1);
    EXPECT_EQ(b.image, -1);
    // block_exists answers -1 for a live block and 0 for a dead one.
    EXPECT_EQ(block_exists(&b), -1);
    block_fill_byte(&b, b.offset, 100, 7);
    EXPECT_EQ(take_error(), 0);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes(b)[i], 7) << i;
    MemoryBlock copy = b;
    block_free(&b);
    EXPECT_EQ(block_exists(&b), 0);
    // Freeing through b ends the shared lock, so the untouched copy reports dead too.
    EXPECT_EQ(block_exists(&copy), 0) << "copies share the lock";
    block_free(&b);
    // A second free, through either the original or the copy, raises 307 and nothing more.
    EXPECT_EQ(take_error(), 307);
    block_free(&copy);
    EXPECT_EQ(take_error(), 307);
}

TEST_F(Blocks, SizesZeroAndNegative) {
    MemoryBlock zero = block_new(0);
    // A zero-size block still gets a nonzero offset of 1 and a lock of its own, so it counts as
    // live.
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
    // While an error is pending, block_new hands back an empty block and leaves the pending code
    // as it was.
    pending_error = 9;
    MemoryBlock during = block_new(10);
    EXPECT_EQ(during.size, 0u);
    EXPECT_EQ(during.type, 0);
    EXPECT_EQ(take_error(), 9);
}

TEST_F(Blocks, PatternsRepeatFromTheirFirstByte) {
    MemoryBlock b = block_new(64);
    // Five bytes of a two-byte pattern: 34 12 34 12 and then only the first byte 34 of the third
    // copy; byte 5 keeps its zero.
    block_fill_int16(&b, b.offset, 5, 0x1234);
    EXPECT_EQ(std::vector<uint8_t>(bytes(b), bytes(b) + 6), (std::vector<uint8_t>{0x34, 0x12, 0x34, 0x12, 0x34, 0}));
    const uint8_t three[] = {1, 2, 3};
    // Starting at byte 1, ten bytes of 1,2,3 fill bytes 1 to 10 as 1,2,3,1,2,3,1,2,3,1. Byte 0
    // keeps 0x34 from the last fill and byte 11 stays zero.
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
    // -2 as eight little-endian bytes is FE followed by seven FF, repeated twice over the 16
    // bytes.
    block_fill_int64(&b, b.offset, 16, -2);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes(b)[i], i % 8 ? 0xFF : 0xFE) << i;
    // The extended pattern is 32 bytes: the value's ten bytes and then 22 zeros. So over 64 bytes,
    // bytes 10 to 31 are zero and the value comes again at byte 32.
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
    // The errors are checked in this order: no lock at all (309), then a negative count or an
    // empty pattern (301), then a range outside the block (300).
    block_fill(&never, 0, 1, p, 1);
    EXPECT_EQ(take_error(), 309);
    block_fill(&b, b.offset, -1, p, 1);
    EXPECT_EQ(take_error(), 301);
    block_fill(&b, b.offset, 1, p, 0);
    EXPECT_EQ(take_error(), 301);
    // Byte 1 plus 8 ends one byte past the 8-byte block, and byte -1 starts one byte before it;
    // each raises 300.
    block_fill(&b, b.offset + 1, 8, p, 1);
    EXPECT_EQ(take_error(), 300);
    block_fill(&b, b.offset - 1, 2, p, 1);
    EXPECT_EQ(take_error(), 300);
    // None of the rejected fills wrote a byte.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes(b)[i], 0);
    MemoryBlock stale = b;
    block_free(&b);
    // A freed lock is reported as 308 ahead of the negative count.
    block_fill(&stale, stale.offset, -1, p, 1);
    EXPECT_EQ(take_error(), 308);
}

TEST_F(Blocks, AccessOnePastTheEndGivesZeros) {
    MemoryBlock b = block_new(16);
    block_fill_byte(&b, b.offset, 16, 0xAA);
    // A range inside the block, up to its last byte or the whole block, comes back as the same
    // address.
    EXPECT_EQ(block_access(&b, b.offset + 15, 1), b.offset + 15);
    EXPECT_EQ(block_access(&b, b.offset, 16), b.offset);
    EXPECT_EQ(take_error(), 0);
    // One byte past the end, the call raises 300 and returns a separate zeroed scratch area
    // instead of the asked address.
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
    // The destination lies 4 bytes above the source and overlaps it. Bytes 4 to 23 must equal the
    // original bytes 0 to 19, which holds only if the overlap is handled as memmove does.
    block_copy(&b, b.offset, 20, &b, b.offset + 4);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(bytes(b)[4 + i], i);
    for (int i = 0; i < 32; ++i) bytes(b)[i] = uint8_t(i);
    // The reverse overlap, destination below source: bytes 0 to 19 become the original 4 to 23.
    block_copy(&b, b.offset + 4, 20, &b, b.offset);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(bytes(b)[i], i + 4);
    EXPECT_EQ(take_error(), 0);
    block_copy(&b, b.offset, -1, &b, b.offset);
    EXPECT_EQ(take_error(), 301);
}

struct CopyCase {
    const char* name;
    // The *_out flags move the address 10 bytes into a 16-byte block. A count of 8 then ends at 18
    // and overruns, while 6 ends exactly at 16 and fits.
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
        // Freeing a copy kills the lock while b keeps its pointer, giving a freed block.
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
        // After a successful copy of 6 bytes from byte 10, only destination bytes 10 to 15 take
        // the source's 0x11. After any error the destination keeps its 0x22 everywhere.
        for (int i = 0; i < 16; ++i) ASSERT_EQ(bytes(d)[i], c.error ? 0x22 : i >= 10 ? 0x11 : 0x22) << i;
    }
}

// The table fixes which error wins. Missing locks come first: 312 for both, 310 for the source
// even when the destination is freed, then 311. Next come freed locks: 313 for both, then 305 or
// 306 even with a negative count. The negative count (301) comes next, and last the ranges: 304,
// 302, 303.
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
    // 640 × 480 = 307200 bytes, one byte per pixel in this mode.
    EXPECT_EQ(page.size, 307200u);
    EXPECT_EQ(page.element_size, 1);
    EXPECT_EQ(page.type, 3201);
    EXPECT_EQ(page.offset, addr(write_image->pixels));
    EXPECT_EQ(page.image, -page_image_index(0));
    EXPECT_EQ(block_exists(&page), -1);
    // Asking for the write image with 0 gives the same lock record and id as page 0.
    MemoryBlock same = block_of_image(0, 0);  // the write image: the same lock
    EXPECT_EQ(same.lock, page.lock);
    EXPECT_EQ(same.lock_id, page.lock_id);
    // Filling from byte 640 sets pixels 640 to 1279 of the write image, the second row at 640
    // bytes a row.
    block_fill_byte(&page, page.offset + 640, 640, 4);
    EXPECT_EQ(write_image->pixels[640 + 639], 4);
    // Freeing an image block raises no error; the page's lock is left alive.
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
    // 80 columns × 25 rows × 2 bytes = 4000 bytes, with an element size of 2.
    EXPECT_EQ(text.size, 80u * 25 * 2);
    EXPECT_EQ(text.type, 3202);
    EXPECT_EQ(text.element_size, 2);
    // A bad handle raises 258. The block it returns has a non-null lock with FREED_BLOCK_ID, so it
    // reads as freed rather than unlocked, and freeing it raises 307.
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
    // The block borrows the owner's lock, so its life is the owner's and not its own.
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
    // After the owner is released, a fill raises 308 and leaves the elements alone.
    block_fill_int32(&v, v.offset, 4, 1);
    EXPECT_EQ(take_error(), 308);
    // The record is reused with a new id: the old block stays dead.
    LockRecord* reused = new_lock_record();
    // block_exists compares the id, not just the record, so the reused record does not bring the
    // old block back.
    EXPECT_EQ(block_exists(&v), 0);
    release_lock_record(reused);
}

// Blocks over the elements of real arrays: DIM gives the array its lock,
// and ERASE releases it, so every block over the elements dies with it.
class ArrayBlocks : public Blocks {
protected:
    void SetUp() override {
        Blocks::SetUp();
        memory_startup();
    }
    // Builds a one-dimensional array from lower to upper with 4-byte elements, allocated the given
    // way.
    static ArrayDescriptor* dim(int32_t lower, int32_t upper, ArrayAllocation how) {
        ArrayDescriptor* a = array_descriptor_new(1);
        int32_t bounds[2] = {lower, upper};
        array_allocate(a, bounds, 1, 4, false, how);
        return a;
    }
    static MemoryBlock block_over(const ArrayDescriptor* a) {
        // Covers every element of the array: its size is elements × 4, with type 7, element size 4
        // and the array's own lock.
        return block_of_variable(addr(a->data), int32_t(array_elements(a) * 4), 7, 4, a->lock);
    }
};

TEST_F(ArrayBlocks, ABlockOverADynamicArrayDiesWithErase) {
    ArrayDescriptor* a = dim(1, 10, ARRAY_DIM);
    MemoryBlock v = block_over(a);
    EXPECT_EQ(v.size, 40u);
    EXPECT_EQ(v.type, 7);
    EXPECT_EQ(v.element_size, 4);
    EXPECT_EQ(v.image, -1);
    EXPECT_EQ(block_exists(&v), -1);
    // Eight bytes from byte 4 reach elements 1 and 2 only; element 0 stays zero.
    block_fill_int32(&v, v.offset + 4, 8, -9);
    EXPECT_EQ(static_cast<int32_t*>(a->data)[0], 0);
    EXPECT_EQ(static_cast<int32_t*>(a->data)[1], -9);
    EXPECT_EQ(static_cast<int32_t*>(a->data)[2], -9);
    EXPECT_EQ(take_error(), 0);

    MemoryBlock copy = v;
    block_free(&copy);  // the array's lock stays
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(block_exists(&v), -1);
    EXPECT_EQ(a->lock->id, v.lock_id);

    array_erase(a, false);  // the elements are freed
    EXPECT_EQ(block_exists(&v), 0);
    // Every use fails without touching the freed elements.
    block_fill_int32(&v, v.offset, 40, 1);
    EXPECT_EQ(take_error(), 308);
    // The dead block's access returns zeroed scratch rather than the freed elements.
    const uint8_t* scratch = reinterpret_cast<const uint8_t*>(block_access(&v, v.offset, 4));
    EXPECT_EQ(take_error(), 308);
    EXPECT_EQ(scratch[0] | scratch[1] | scratch[2] | scratch[3], 0);
    MemoryBlock target = block_new(40);
    block_copy(&v, v.offset, 40, &target, target.offset);
    // A dead source makes the copy raise 305.
    EXPECT_EQ(take_error(), 305);
    block_free(&v);
    EXPECT_EQ(take_error(), 307);

    // DIM again: the new elements have a new lock; the old block stays dead.
    int32_t bounds[2] = {1, 10};
    // Reallocating the same descriptor gives it a lock with a new id.
    array_allocate(a, bounds, 1, 4, false, ARRAY_DIM);
    ASSERT_EQ(take_error(), 0);
    EXPECT_EQ(block_exists(&v), 0);
    MemoryBlock fresh = block_over(a);
    EXPECT_EQ(block_exists(&fresh), -1);
    EXPECT_NE(fresh.lock_id, v.lock_id);
    // array_release also ends the lock, so the block over the new elements dies.
    array_release(a, false);
    EXPECT_EQ(block_exists(&fresh), 0);
    block_free(&target);
}

TEST_F(ArrayBlocks, ABlockOverAStaticArrayDiesWithEraseThoughTheElementsStay) {
    ArrayDescriptor* a = dim(0, 3, ARRAY_STATIC);
    void* elements = a->data;
    MemoryBlock v = block_over(a);
    block_fill_byte(&v, v.offset, 16, 0x5A);
    EXPECT_EQ(static_cast<int32_t*>(a->data)[3], 0x5A5A5A5A);
    // For a static array, erase clears the elements in place and gives them a new lock. The
    // pointer is unchanged, but every block taken before the erase is dead.
    array_erase(a, false);  // cleared, and a new lock
    EXPECT_EQ(a->data, elements);
    EXPECT_EQ(static_cast<int32_t*>(a->data)[3], 0);
    EXPECT_EQ(block_exists(&v), 0);
    block_fill_byte(&v, v.offset, 16, 0x11);
    EXPECT_EQ(take_error(), 308);
    EXPECT_EQ(static_cast<int32_t*>(a->data)[3], 0) << "a dead block writes nothing";
    // A block taken after the erase over the same address is live and writes normally.
    MemoryBlock again = block_over(a);
    EXPECT_EQ(again.offset, v.offset);
    EXPECT_EQ(block_exists(&again), -1);
    block_fill_byte(&again, again.offset, 16, 0x22);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(static_cast<int32_t*>(a->data)[0], 0x22222222);
}

// A procedure activation as a translated SUB has one: a lock record of its
// own taken on entry and released on exit. Each activation makes a block
// over one of its local variables and calls itself; the blocks are
// checked on the way in and out.
struct Activation {
    // What one activation saw of its own block and of its caller's block while it was running.
    MemoryBlock local;
    bool alive_inside, outer_alive_inside;
};

// Each call takes a fresh lock record, so nested calls hold distinct ids; depth 4 gives five
// activations.
void procedure(int depth, std::vector<Activation>& seen) {
    LockRecord* lock = new_lock_record();
    lock->type = LOCK_PROCEDURE;
    int32_t local = 0;
    Activation a{};
    a.local = block_of_variable(addr(&local), 4, 2, 4, lock);
    block_fill_int32(&a.local, a.local.offset, 4, depth + 100);
    a.alive_inside = block_exists(&a.local) == -1 && local == depth + 100;
    // The check runs before this activation is pushed, so seen.back() is the caller's activation;
    // the outermost call has none.
    a.outer_alive_inside = seen.empty() || block_exists(&seen.back().local) == -1;
    const size_t me = seen.size();
    // Only an index is kept, because later push_back calls may move the vector's elements.
    seen.push_back(a);
    if (depth > 0) {
        procedure(depth - 1, seen);
        // The inner activation has returned: its block is dead, this one
        // lives on.
        EXPECT_EQ(block_exists(&seen[me + 1].local), 0) << depth;
        EXPECT_EQ(block_exists(&seen[me].local), -1) << depth;
        EXPECT_EQ(local, depth + 100) << "the inner activation's fill stayed in its own local";
    }
    MemoryBlock copy = a.local;
    // Freeing a copy leaves the procedure's lock live; only release_lock_record ends it.
    block_free(&copy);  // not the block's lock to release
    EXPECT_EQ(block_exists(&a.local), -1);
    release_lock_record(lock);  // the end of the activation
}

TEST_F(Blocks, ABlockOverAProceduresLocalDiesWhenTheProcedureReturns) {
    std::vector<Activation> seen;
    procedure(4, seen);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(take_error(), 0);
    for (const Activation& a : seen) {
        EXPECT_TRUE(a.alive_inside);
        EXPECT_TRUE(a.outer_alive_inside);
        EXPECT_EQ(a.local.lock->type, LOCK_PROCEDURE);
        // Each activation has returned and released its record, so every saved block is dead.
        EXPECT_EQ(block_exists(&a.local), 0) << "outlived its activation";
        // The local is gone: a fill through the block must not reach it.
        block_fill_int32(&a.local, a.local.offset, 4, 1);
        EXPECT_EQ(take_error(), 308);
    }
    // The next call's activation reuses a released record with a new id.
    std::vector<Activation> next;
    // A new activation can reuse a released record, but with a new id, so the old blocks stay
    // dead.
    procedure(0, next);
    for (const Activation& a : seen) EXPECT_EQ(block_exists(&a.local), 0);
}

// The raw fills against the typed block forms and a model of the pattern:
// the value's bytes (extended precision: its ten bytes, then zeros to 32)
// repeated from the first byte, the last copy cut short, nothing outside.
TEST_F(Blocks, RawFillsMatchTheTypedBlockForms) {
    // One fill width, paired as the raw address form and the block form, with the byte pattern
    // both should lay down.
    struct Form {
        const char* name;
        std::vector<uint8_t> pattern;
        void (*raw)(uintptr_t, int64_t, const void*);
        void (*typed)(const MemoryBlock*, uintptr_t, int64_t, const void*);
    };
    const uint8_t byte_value = 0xC3;
    const int16_t i16 = -0x1235;
    const int32_t i32 = 0x7A0B0C0D;
    const float single = -1.25e-3f;
    const int64_t i64 = -0x0102030405060708LL;
    const double dbl = 6.02214076e23;
    const long double ext = -3.14159265358979323846L;
    // Copies the value's n bytes into a zeroed vector of total bytes; extended is ten bytes padded
    // to 32.
    auto bytes_of = [](const void* p, size_t n, size_t total) {
        std::vector<uint8_t> v(total, 0);
        std::memcpy(v.data(), p, n);
        return v;
    };
    const Form forms[] = {
        {"byte", bytes_of(&byte_value, 1, 1),
         [](uintptr_t a, int64_t n, const void* v) { memory_fill_byte(a, n, *static_cast<const uint8_t*>(v)); },
         [](const MemoryBlock* b, uintptr_t a, int64_t n, const void* v) { block_fill_byte(b, a, n, *static_cast<const uint8_t*>(v)); }},
        {"int16", bytes_of(&i16, 2, 2),
         [](uintptr_t a, int64_t n, const void* v) { memory_fill_int16(a, n, *static_cast<const int16_t*>(v)); },
         [](const MemoryBlock* b, uintptr_t a, int64_t n, const void* v) { block_fill_int16(b, a, n, *static_cast<const int16_t*>(v)); }},
        {"int32", bytes_of(&i32, 4, 4),
         [](uintptr_t a, int64_t n, const void* v) { memory_fill_int32(a, n, *static_cast<const int32_t*>(v)); },
         [](const MemoryBlock* b, uintptr_t a, int64_t n, const void* v) { block_fill_int32(b, a, n, *static_cast<const int32_t*>(v)); }},
        {"single", bytes_of(&single, 4, 4),
         [](uintptr_t a, int64_t n, const void* v) { memory_fill_single(a, n, *static_cast<const float*>(v)); },
         [](const MemoryBlock* b, uintptr_t a, int64_t n, const void* v) { block_fill_single(b, a, n, *static_cast<const float*>(v)); }},
        {"int64", bytes_of(&i64, 8, 8),
         [](uintptr_t a, int64_t n, const void* v) { memory_fill_int64(a, n, *static_cast<const int64_t*>(v)); },
         [](const MemoryBlock* b, uintptr_t a, int64_t n, const void* v) { block_fill_int64(b, a, n, *static_cast<const int64_t*>(v)); }},
        {"double", bytes_of(&dbl, 8, 8),
         [](uintptr_t a, int64_t n, const void* v) { memory_fill_double(a, n, *static_cast<const double*>(v)); },
         [](const MemoryBlock* b, uintptr_t a, int64_t n, const void* v) { block_fill_double(b, a, n, *static_cast<const double*>(v)); }},
        {"extended", bytes_of(&ext, 10, 32),
         [](uintptr_t a, int64_t n, const void* v) { memory_fill_extended(a, n, *static_cast<const long double*>(v)); },
         [](const MemoryBlock* b, uintptr_t a, int64_t n, const void* v) { block_fill_extended(b, a, n, *static_cast<const long double*>(v)); }},
    };
    // Kept in the same order as forms, so values[f] belongs to forms[f].
    const void* values[] = {&byte_value, &i16, &i32, &single, &i64, &dbl, &ext};
    // GUARD bytes sit on each side to catch stray writes; ROOM is the largest count tried.
    constexpr size_t GUARD = 40, ROOM = 200;
    std::mt19937 random(1101);
    for (size_t f = 0; f < std::size(forms); ++f) {
        const Form& form = forms[f];
        const size_t k = form.pattern.size();
        // Counts around the pattern size k test an empty fill, a single byte, one short of a copy,
        // one copy, one past, and several copies with a cut tail.
        std::vector<int64_t> counts = {0, 1, int64_t(k) - 1, int64_t(k), int64_t(k) + 1, 2 * int64_t(k) + 3, 97, int64_t(ROOM)};
        for (int i = 0; i < 10; ++i) counts.push_back(int64_t(random() % (ROOM + 1)));
        for (int64_t n : counts) {
            if (n < 0) continue;
            const size_t start = random() % 8;  // any alignment
            // All three buffers start as 0xEE. The model holds the pattern, repeated from its
            // first byte, exactly at the n bytes from start.
            std::vector<uint8_t> raw(GUARD + ROOM + 8 + GUARD, 0xEE), typed = raw, model = raw;
            for (int64_t i = 0; i < n; ++i) model[GUARD + start + size_t(i)] = form.pattern[size_t(i) % k];
            form.raw(addr(raw.data() + GUARD + start), n, values[f]);
            // The block spans ROOM + 8 bytes, so any start up to 7 with any count up to ROOM fits
            // and no typed fill should raise.
            MemoryBlock b = block_at(addr(typed.data() + GUARD), int32_t(ROOM + 8));
            form.typed(&b, b.offset + start, n, values[f]);
            EXPECT_EQ(take_error(), 0) << form.name << " " << n;
            EXPECT_EQ(raw, model) << form.name << " raw, " << n << " bytes at +" << start;
            EXPECT_EQ(typed, model) << form.name << " typed, " << n << " bytes at +" << start;
            block_free(&b);
        }
    }
    // Only the block forms check: past the end, the typed form raises 300
    // and writes nothing, where the raw form writes the bytes as asked.
    std::vector<uint8_t> area(16, 0);
    MemoryBlock eight = block_at(addr(area.data()), 8);
    // Ten bytes into an 8-byte block overrun by 2, so the typed form rejects the whole fill.
    block_fill_int16(&eight, eight.offset, 10, 0x0101);
    EXPECT_EQ(take_error(), 300);
    EXPECT_EQ(area, std::vector<uint8_t>(16, 0));
    // The raw form has no block to check and writes all ten bytes, cutting nothing.
    memory_fill_int16(addr(area.data()), 10, 0x0101);
    EXPECT_EQ(take_error(), 0);
    EXPECT_EQ(area, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    block_free(&eight);
}

TEST_F(Blocks, BiosBytesGoThroughTheSharedAccessors) {
    // A block over conventional memory from 0x400 covers the BIOS bytes 0x400 to 0x4FF.
    MemoryBlock bios = block_at(addr(ConventionalMemory + 0x400), 0x100);
    // Four bytes of 0x0102 at 0x46C are 02 01 02 01, so the read at 0x46C gives 02 and the read at
    // 0x46F gives 01.
    block_fill_int16(&bios, bios.offset + 0x6C, 4, 0x0102);
    EXPECT_EQ(bios_byte(0x46C).load(), 0x02);
    EXPECT_EQ(bios_byte(0x46F).load(), 0x01);
    MemoryBlock target = block_new(4);
    // Copying out of the block reads the same bytes that bios_byte sees.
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
    // The counts include the block's exact size and one past it, as well as negatives and extremes
    // whose sums with an address can overflow.
    const int64_t counts[] = {0, 1, 2, 255, 256, 257, -1, INT32_MIN, INT32_MAX, INT64_MAX, INT64_MIN};
    // Addresses are inside the block up to one past its end, just below it, next to UINTPTR_MAX so
    // address plus count wraps, anywhere at random, or near the end.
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
    // __int128 keeps address plus count from wrapping: UINTPTR_MAX - 3 plus 8 stays above hi
    // instead of wrapping to 4.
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
            // An out-of-range access returns scratch of n bytes, and the memset below would fill
            // all of it.
            if (!ok && n > 4096) continue;  // a huge scratch area is not the point
            uintptr_t got = block_access(&b, a, n);
            EXPECT_EQ(got == a, ok);
            EXPECT_EQ(take_error(), ok ? 0 : 300);
            // The memset writes either the block's own bytes or the scratch area; the guard check
            // shows the scratch lies outside the arena.
            if (n > 0) std::memset(reinterpret_cast<void*>(got), value, size_t(n));
        } else if (op == 1) {
            bool ok = in_block(a, n);
            block_fill_byte(&b, a, n, value);
            // A negative count is reported as 301 before any range test; any other out-of-range
            // fill raises 300.
            EXPECT_EQ(take_error(), ok ? 0 : n < 0 ? 301 : 300);
            if (ok && n) {
                EXPECT_EQ(reinterpret_cast<uint8_t*>(a)[n - 1], value);
            }
        } else {
            bool s_ok = in_block(a, n), d_ok = in_block(a2, n);
            block_copy(&b, a, n, &b, a2);
            // The expected code follows the table's order: negative count, then both ranges out,
            // then the source, then the destination.
            int32_t expected = n < 0 ? 301 : !s_ok && !d_ok ? 304 : !s_ok ? 302 : !d_ok ? 303 : 0;
            EXPECT_EQ(take_error(), expected);
        }
        // After every round, the guard bytes on both sides of the block must still be 0xEE.
        for (size_t i = 0; i < GUARD; ++i) {
            ASSERT_EQ(arena[i], 0xEE) << "round " << round;
            ASSERT_EQ(arena[GUARD + SIZE + i], 0xEE) << "round " << round;
        }
    }
}

}  // namespace
