// Static pool, conventional blocks, DEF SEG/PEEK/POKE, GOSUB stack, handle lists.
#include "fixture.h"

using Memory = Store;

// Consecutive requests are packed with no padding, so b follows a by exactly 4 bytes; a request
// that does not fit the rest opens a new block, and pointers into the earlier block stay valid.
TEST_F(Memory, StaticPoolIsExactAndNeverMoves) {
    auto* a = static_cast<uint8_t*>(allocate_static(4));
    auto* b = static_cast<uint8_t*>(allocate_static(4));
    EXPECT_EQ(b, a + 4);
    // A request larger than the rest starts a block of request + 2 x 1 MiB.
    auto* big = static_cast<uint8_t*>(allocate_static(STATIC_POOL_FIRST_BLOCK));
    auto* after = static_cast<uint8_t*>(allocate_static(8));
    EXPECT_EQ(after, big + STATIC_POOL_FIRST_BLOCK);
    big[STATIC_POOL_FIRST_BLOCK - 1 + 2 * STATIC_POOL_FIRST_BLOCK] = 1;  // the block's last byte
    a[0] = 42;
    EXPECT_EQ(a[0], 42);
    // release_static_to rewinds the pool to a pointer inside the current block, so the next
    // request gets that address again.
    release_static_to(after);
    EXPECT_EQ(allocate_static(8), after);
    release_static_to(a);  // outside the current block: back to its start
    EXPECT_EQ(allocate_static(1), big);
}

// 16 bytes plus STATIC_POOL_FIRST_BLOCK − 16 would end exactly at the first block's end, yet the
// second request is not placed right after the first.
TEST_F(Memory, StaticRequestEndingExactlyAtTheEndTakesANewBlock) {
    auto* first = static_cast<uint8_t*>(allocate_static(16));
    auto* next = static_cast<uint8_t*>(allocate_static(STATIC_POOL_FIRST_BLOCK - 16));
    EXPECT_NE(next, first + 16);
}

// Blocks are carved downward from CONVENTIONAL_BLOCKS_TOP in 16-byte steps: 1 byte takes 16, so
// the first two land at top − 16 and top − 32. A zero-byte request returns top itself, and 17
// bytes round to 32 and go below the second block, at top − 64.
TEST_F(Memory, ConventionalBlocksFromTheTop) {
    uint8_t* top = ConventionalMemory + CONVENTIONAL_BLOCKS_TOP;
    uint8_t* first = allocate_conventional_block(1);
    uint8_t* second = allocate_conventional_block(1);
    EXPECT_EQ(first, top - 16);
    EXPECT_EQ(second, top - 32);
    free_conventional_block(first);
    EXPECT_EQ(allocate_conventional_block(16), first);
    EXPECT_EQ(allocate_conventional_block(0), top);
    free_conventional_block(top);        // ignored
    free_conventional_block(nullptr);    // ignored
    free_conventional_block(first + 1);  // starts no block: ignored
    EXPECT_EQ(allocate_conventional_block(17), top - 64);
}

// With a at top − 16, b at top − 80 and a third block below b, freeing b leaves a 64-byte gap; the
// first 32-byte request takes its upper half, b + 32, and the next takes the lower half, b.
TEST_F(Memory, ConventionalGapIsFilledFirstFit) {
    uint8_t* a = allocate_conventional_block(16);
    uint8_t* b = allocate_conventional_block(64);
    allocate_conventional_block(16);
    free_conventional_block(b);
    EXPECT_EQ(allocate_conventional_block(32), b + 32);  // just below a
    EXPECT_EQ(allocate_conventional_block(32), b);
    (void)a;
}

TEST_F(Memory, ConventionalRegionFillsUpWithError506) {
    // 589,568 bytes hold nine blocks of 65,536 less room; the next fails.
    for (int i = 0; i < 8; ++i) ASSERT_NE(allocate_conventional_block(65536), nullptr);
    // After eight full blocks, 65,536 − 8,192 = 57,344 bytes still fit; a further 64 KiB request
    // is Critical Error #6.
    EXPECT_NE(allocate_conventional_block(65536 - 512 * 16), nullptr);
    EXPECT_CRITICAL(allocate_conventional_block(65536), "Critical Error #6");
}

TEST_F(Memory, ConventionalBlockAbove64KIsCritical) {
    EXPECT_CRITICAL(allocate_conventional_block(65537), "Critical Error #5");
}

TEST_F(Memory, DefSegPeekPoke) {
    // A segment's base is 16 times its number: segment 0xB800 starts at 0xB8000 in
    // ConventionalMemory.
    def_seg(0xB800, 1);
    poke(0, 65);
    EXPECT_EQ(ConventionalMemory[0xB8000], 65);
    EXPECT_EQ(peek(0), 65);
    poke(-1, 0x1FF);  // -1 is offset 65,535; only the low byte is stored
    EXPECT_EQ(ConventionalMemory[0xB8000 + 0xFFFF], 0xFF);
    // A second argument of 0 sets the base to the conventional data area, whose offset 0 is
    // ConventionalMemory[0x500] here.
    def_seg(0, 0);
    ConventionalMemory[0x500] = 9;
    EXPECT_EQ(peek(0), 9);
    // 0xFFFF × 16 + 0xFFFF = 0x10FFEF, the highest byte a segment and offset can reach.
    def_seg(-1, 1);  // segment 0xFFFF: the top of the address space
    poke(0xFFFF, 7);
    EXPECT_EQ(ConventionalMemory[0x10FFEF], 7);
    def_seg(-65536, 1);  // the low 16 bits: segment 0
    EXPECT_EQ(segment_base, 0u);
}

// Each case starts from the data area with no error pending, and must raise error 6 while leaving
// segment_base where it was.
TEST_F(Memory, OutOfRangeOffsetsRaiseOverflow) {
    struct Case {
        const char* what;
        void (*run)();
    } cases[] = {
        {"PEEK(65536)", [] { EXPECT_EQ(peek(65536), 0); }},
        {"PEEK(-65537)", [] { EXPECT_EQ(peek(-65537), 0); }},
        {"POKE 65536", [] { poke(65536, 1); }},
        {"DEF SEG 65536", [] { def_seg(65536, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        def_seg(0, 0);
        pending_error = 0;
        c.run();
        EXPECT_EQ(pending_error, 6);
        EXPECT_EQ(segment_base, CONVENTIONAL_DATA_AREA);
    }
    // While an error is pending, POKE and DEF SEG do nothing.
    poke(0, 99);
    // The last case left error 6 pending, so offset 0 of the data area, ConventionalMemory[0x500],
    // keeps its value.
    EXPECT_NE(ConventionalMemory[0x500], 99);
    def_seg(0xB800, 1);
    EXPECT_EQ(segment_base, CONVENTIONAL_DATA_AREA);
}

// Filling to the starting capacity grows the stack so that one more push still fits; values come
// back last pushed first, and a pop of the empty stack returns -1 with error 3.
TEST_F(Memory, GosubStackAlwaysHasRoomForTheNextPush) {
    int32_t capacity = return_stack_capacity;
    for (int32_t i = 0; i < capacity; ++i) gosub_push(i);
    EXPECT_GT(return_stack_capacity, return_stack_count + 1);
    for (int32_t i = capacity; i-- > 0;) ASSERT_EQ(gosub_pop(), i);
    EXPECT_EQ(pending_error, 0);
    EXPECT_EQ(gosub_pop(), -1);
    EXPECT_EQ(pending_error, 3);
}

// Handles start at 1. release returns -1 when it frees a handle and 0 for one that is free or was
// never handed out; freed handles come back in reverse order of release, at the same address and
// zeroed.
TEST_F(Memory, HandlesAreReusedLastFreedFirst) {
    HandleList* list = handle_list_new(12);
    int32_t one = handle_list_acquire(list);
    int32_t two = handle_list_acquire(list);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(two, 2);
    auto* record = static_cast<uint8_t*>(handle_list_get(list, 1));
    record[0] = 0xAA;
    EXPECT_EQ(handle_list_handle_of(list, record), 1);
    EXPECT_EQ(handle_list_release(list, 1), -1);
    EXPECT_EQ(handle_list_release(list, 1), 0);  // already free
    EXPECT_EQ(handle_list_get(list, 1), nullptr);
    EXPECT_EQ(handle_list_release(list, 2), -1);
    EXPECT_EQ(handle_list_acquire(list), 2);
    EXPECT_EQ(handle_list_acquire(list), 1);
    EXPECT_EQ(handle_list_get(list, 1), record);  // records never move
    EXPECT_EQ(record[0], 0);                       // and come back zeroed
    for (int32_t bad : {0, -1, 3, INT32_MAX}) {
        EXPECT_EQ(handle_list_release(list, bad), 0);
        EXPECT_EQ(handle_list_get(list, bad), nullptr);
    }
}

// 5,000 handles span many blocks; each record keeps its address and its contents while the list
// grows.
TEST_F(Memory, HandleRecordsStayPutAcrossManyBlocks) {
    HandleList* list = handle_list_new(sizeof(SpecialHandle));
    std::vector<void*> records;
    for (int32_t h = 1; h <= 5000; ++h) {
        ASSERT_EQ(handle_list_acquire(list), h);
        records.push_back(handle_list_get(list, h));
        static_cast<SpecialHandle*>(records.back())->kind = h;
    }
    for (int32_t h = 1; h <= 5000; ++h) {
        ASSERT_EQ(handle_list_get(list, h), records[h - 1]);
        ASSERT_EQ(static_cast<SpecialHandle*>(records[h - 1])->kind, h);
    }
}

// The counter is static because the hook is a lambda without captures; it counts 1, since
// releasing the already free handle does not run the hook.
TEST_F(Memory, ReleaseHookFreesWhatARecordOwns) {
    static int released = 0;
    HandleList* list = handle_list_new(8);
    list->on_release = [](void*) { ++released; };
    int32_t h = handle_list_acquire(list);
    handle_list_release(list, h);
    handle_list_release(list, h);
    EXPECT_EQ(released, 1);
}

// Startup creates the special, network block and network connection lists; the first special
// handle handed out is 1.
TEST_F(Memory, StartupListsAndBiosArea) {
    handle_lists_startup();
    ASSERT_NE(special_handles, nullptr);
    EXPECT_EQ(handle_list_acquire(special_handles), 1);
    EXPECT_NE(network_blocks, nullptr);
    EXPECT_NE(network_connections, nullptr);
    // The reserved top of the conventional data area stays zero.
    for (uint32_t i = 65528; i < 65536; ++i) EXPECT_EQ(conventional_data_area()[i], 0);
}
