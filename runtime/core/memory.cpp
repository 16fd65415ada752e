// Variable storage: the static pool, conventional memory and its blocks,
// DEF SEG / PEEK / POKE, the GOSUB stack and the handle lists.
#include "runtime/core/memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "runtime/core/errors.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"

// The emulated real-mode memory, where offset n is linear address n. Every conventional block
// starts at a multiple of 16 below 0xA0000, so alignas(16) makes each block's host address 16-byte
// aligned too.
alignas(16) uint8_t ConventionalMemory[CONVENTIONAL_MEMORY_SIZE];

// ---------------------------------------------------------------- static pool

namespace {

// A bump allocator over the newest malloc block: base, position and end delimit that block, and
// position moves forward by each request.
struct StaticPool {
    uint8_t* base = nullptr;
    uint8_t* position = nullptr;
    uint8_t* end = nullptr;
    // The size of the current block, which sets the size of the next one.
    size_t block_size = 0;
    // Every block stays allocated; the list itself is never destroyed, so
    // the blocks stay reachable to the very end of the process.
    std::vector<uint8_t*>& blocks = *new std::vector<uint8_t*>;
};
StaticPool static_pool;

// Allocates at least one byte, so a zero size still gets a distinct pointer. The new block becomes
// current, and older blocks are kept in blocks, so pointers into them stay valid.
bool static_pool_new_block(size_t size) {
    auto* block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!block) return false;
    static_pool.blocks.push_back(block);
    static_pool.base = static_pool.position = block;
    static_pool.end = block + size;
    static_pool.block_size = size;
    return true;
}

}  // namespace

// The request must fit strictly inside the room left. Otherwise a new block of size plus twice the
// current block size is made. For example, a 100-byte request against a full 1 MiB block gets a
// block of 100 bytes plus 2 MiB.
void* allocate_static(size_t size) {
    uint8_t* start = static_pool.position;
    if (start && size < static_cast<size_t>(static_pool.end - start)) {
        static_pool.position = start + size;
        return start;
    }
    // Also when the request would end exactly at the end of the block.
    size_t grown = size + 2 * static_pool.block_size;
    // grown < size catches wrap-around of the addition. Error 504 is raised for that and for a
    // failed malloc.
    if (grown < size || !static_pool_new_block(grown)) {
        raise_error(504);
        return nullptr;
    }
    // The new block's first size bytes are the result, so position starts past them.
    static_pool.position += size;
    return static_pool.base;
}

// Only the current block is rewound. A mark outside it, such as one taken in an earlier block,
// resets position to the current block's base.
void release_static_to(void* mark) {
    auto* p = static_cast<uint8_t*>(mark);
    if (p >= static_pool.base && p <= static_pool.end)
        static_pool.position = p;
    else
        static_pool.position = static_pool.base;
}

// --------------------------------------------------------- conventional blocks

namespace {

// One conventional block: start and end are offsets into ConventionalMemory with end = start +
// size. index is the node's slot in block_nodes, so freeing can recycle it. next leads to lower
// addresses.
struct BlockNode {
    uint32_t start;
    uint32_t end;
    uint32_t size;
    uint32_t index;
    BlockNode* next;
};

BlockNode* block_nodes = nullptr;   // the fixed node table
uint32_t block_nodes_used = 0;      // never-used indices start here
std::vector<uint32_t>& freed_nodes = *new std::vector<uint32_t>;  // reused first
BlockNode* block_list = nullptr;    // descending addresses

// The node table is allocated once and kept. A reset forgets every block by emptying the list and
// counters without touching the memory.
void conventional_blocks_reset() {
    if (!block_nodes) block_nodes = new BlockNode[CONVENTIONAL_BLOCK_NODES];
    block_nodes_used = 0;
    freed_nodes.clear();
    block_list = nullptr;
}

}  // namespace

namespace {

// First fit from the top. A failure raises its critical error when
// critical is set, else it only gives null.
uint8_t* place_conventional_block(uint32_t size, bool critical) {
    // Covers a call made before memory_startup.
    if (!block_nodes) conventional_blocks_reset();
    // Rounds up to a multiple of 16, for example 20 to 32. Since the top is 0xA0000, every start
    // stays 16-aligned.
    size = (size + 15) & ~15u;

    uint32_t top = CONVENTIONAL_BLOCKS_TOP;
    BlockNode** link = &block_list;
    // top is the lower edge of the gap above b. With blocks at [0x9FF00,0xA0000) and
    // [0x9F000,0x9F800), a 0x400 request finds no gap above the first, then 0x700 above the
    // second. It becomes [0x9FB00,0x9FF00).
    for (BlockNode* b = block_list; b; b = b->next) {
        if (size <= top - b->end) break;
        top = b->start;
        link = &b->next;
    }
    // Only when the walk ran off the list is fit still unknown: the last gap reaches down to the
    // region's bottom.
    if (!*link && top - CONVENTIONAL_BLOCKS_BOTTOM < size) {
        if (critical) raise_error(506);
        return nullptr;
    }
    // Recycled node slots come first, then unused ones. When the table is full, error 507 is
    // raised only if critical.
    uint32_t index;
    if (!freed_nodes.empty()) {
        index = freed_nodes.back();
        freed_nodes.pop_back();
    } else if (block_nodes_used < CONVENTIONAL_BLOCK_NODES) {
        index = block_nodes_used++;
    } else {
        if (critical) raise_error(507);
        return nullptr;
    }
    // Linking at *link keeps the list in descending address order.
    BlockNode* node = &block_nodes[index];
    *node = BlockNode{top - size, top, size, index, *link};
    *link = node;
    return ConventionalMemory + node->start;
}

}  // namespace

// Sizes above 64 KiB raise error 505. A zero size gets the region's top address, which owns no
// node and which free_conventional_block ignores.
uint8_t* allocate_conventional_block(uint32_t size) {
    if (size > 65536) {
        raise_error(505);
        return nullptr;
    }
    if (size == 0) return ConventionalMemory + CONVENTIONAL_BLOCKS_TOP;
    return place_conventional_block(size, true);
}

uint8_t* try_allocate_conventional(uint64_t size) {
    // Zero, or more than the whole region, gives null without an error. The bound makes the 32-bit
    // cast exact.
    if (size == 0 || size > CONVENTIONAL_BLOCKS_TOP - CONVENTIONAL_BLOCKS_BOTTOM) return nullptr;
    return place_conventional_block(uint32_t(size), false);
}

// Subtracts the rounded sizes of all blocks from the region's size. The result counts scattered
// gaps too, so one allocation of this many bytes may still fail.
uint32_t conventional_free_bytes() {
    uint32_t used = 0;
    for (BlockNode* b = block_list; b; b = b->next) used += b->size;
    return CONVENTIONAL_BLOCKS_TOP - CONVENTIONAL_BLOCKS_BOTTOM - used;
}

// Searches the list for a block starting at pointer. A pointer that starts no listed block,
// including one already freed, is ignored. The bytes are left as they are.
void free_conventional_block(void* pointer) {
    auto* p = static_cast<uint8_t*>(pointer);
    if (!p || p == ConventionalMemory + CONVENTIONAL_BLOCKS_TOP || !block_list) return;
    for (BlockNode** link = &block_list; *link; link = &(*link)->next) {
        BlockNode* b = *link;
        if (ConventionalMemory + b->start == p) {
            *link = b->next;
            freed_nodes.push_back(b->index);
            return;
        }
    }
}

// ------------------------------------------------------- DEF SEG, PEEK, POKE

uint32_t segment_base = CONVENTIONAL_DATA_AREA;

// Accepts both signed and unsigned 16-bit values; callers keep only the low 16 bits, so -1 becomes
// 0xFFFF.
static bool in_word_range(int32_t v) { return v >= -65536 && v <= 65535; }

// present == 0 means DEF SEG without a value, which restores the default data area. Otherwise the
// base is segment × 16, for example &HB800 gives 0xB8000.
void def_seg(int32_t segment, int32_t present) {
    if (pending_error.load(std::memory_order_relaxed)) return;
    if (!present) {
        segment_base = CONVENTIONAL_DATA_AREA;
        return;
    }
    if (!in_word_range(segment)) {
        raise_error(6);
        return;
    }
    segment_base = (static_cast<uint32_t>(segment) & 0xFFFF) * 16;
}

// The highest address, 0xFFFF0 + 0xFFFF = 0x10FFEF, lies inside the array. A bad offset raises
// error 6 and reads as 0.
int32_t peek(int32_t offset) {
    if (!in_word_range(offset)) {
        raise_error(6);
        return 0;
    }
    uint32_t address = segment_base + (static_cast<uint32_t>(offset) & 0xFFFF);
    return in_bios_area(address) ? bios_load_byte(address) : ConventionalMemory[address];
}

// Only the low byte of value is stored, so 300 stores 44.
void poke(int32_t offset, int32_t value) {
    if (pending_error.load(std::memory_order_relaxed)) return;
    if (!in_word_range(offset)) {
        raise_error(6);
        return;
    }
    uint32_t address = segment_base + (static_cast<uint32_t>(offset) & 0xFFFF);
    if (in_bios_area(address))
        bios_store_byte(address, static_cast<uint8_t>(value));
    else
        ConventionalMemory[address] = static_cast<uint8_t>(value);
}

// ------------------------------------------------------------ shared copies

uint8_t bios_load_byte(uint32_t offset) {
    // Bytes outside the head and tail words are single atomic bytes. Inside them the whole word is
    // loaded and shifted: offset 0x41B takes the high byte of the word at 0x41A.
    if (offset < BIOS_WORDS_START || offset >= BIOS_WORDS_END) return bios_byte(offset).load();
    uint32_t word = offset & ~1u;
    return static_cast<uint8_t>(bios_word(word).load() >> (8 * (offset - word)));
}

void bios_store_byte(uint32_t offset, uint8_t value) {
    if (offset < BIOS_WORDS_START || offset >= BIOS_WORDS_END) return bios_byte(offset).store(value);
    uint32_t word = offset & ~1u;
    int shift = 8 * static_cast<int>(offset - word);
    std::atomic_ref<uint16_t> shared = bios_word(word);
    uint16_t old = shared.load();
    // The compare-exchange replaces only this byte, so a concurrent change to the word's other
    // byte is kept. On failure, old is reloaded and the new word is recomputed.
    while (!shared.compare_exchange_weak(
        old, static_cast<uint16_t>((old & ~(0xFF << shift)) | (value << shift)))) {
    }
}

namespace {

// The part of [p, p + count) that lies in the BIOS data area, as offsets.
bool bios_overlap(const void* p, size_t count, uint32_t* first, uint32_t* last) {
    // Compares host addresses and returns the clipped half-open range as offsets. A range at
    // offset 0x3F0 with count 0x20 gives first 0x400 and last 0x410.
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t area = reinterpret_cast<uintptr_t>(ConventionalMemory);
    const uintptr_t low = area + BIOS_AREA_START, high = area + BIOS_AREA_END;
    if (count == 0 || start >= high || start + count <= low) return false;
    *first = static_cast<uint32_t>(std::max(start, low) - area);
    *last = static_cast<uint32_t>(std::min(start + count, high) - area);
    return true;
}

}  // namespace

void shared_memory_copy(void* destination, const void* source, size_t count) {
    uint32_t a, b;
    // a and b are only required outputs here. When neither range touches the BIOS area, a plain
    // memmove does the whole copy.
    if (!bios_overlap(destination, count, &a, &b) && !bios_overlap(source, count, &a, &b)) {
        std::memmove(destination, source, count);
        return;
    }
    // Byte by byte, in the direction that keeps an overlapping copy right.
    auto* d = static_cast<uint8_t*>(destination);
    const auto* s = static_cast<const uint8_t*>(source);
    // Each byte is checked separately, so a byte in the BIOS area goes through the atomic
    // accessors on either side.
    auto move = [&](size_t i) {
        uint8_t v;
        uint32_t x, y;
        if (bios_overlap(s + i, 1, &x, &y)) v = bios_load_byte(x);
        else v = s[i];
        if (bios_overlap(d + i, 1, &x, &y)) bios_store_byte(x, v);
        else d[i] = v;
    };
    // Ascending when the destination lies below the source, descending otherwise, as memmove does.
    if (d < s) for (size_t i = 0; i < count; ++i) move(i);
    else for (size_t i = count; i-- > 0;) move(i);
}

void shared_memory_fill(void* destination, uint8_t value, size_t count) {
    uint32_t a, b;
    if (!bios_overlap(destination, count, &a, &b)) {
        std::memset(destination, value, count);
        return;
    }
    auto* d = static_cast<uint8_t*>(destination);
    // The bytes before the BIOS area, zero when destination starts inside it. For destination at
    // 0x3F0 with count 0x20: 0x10 bytes are plain, 0x400 to 0x40F atomic, and nothing follows.
    const size_t before = (ConventionalMemory + a) - d;
    std::memset(d, value, before);
    for (uint32_t o = a; o < b; ++o) bios_store_byte(o, value);
    std::memset(ConventionalMemory + b, value, count - before - (b - a));
}

// ------------------------------------------------------------ GOSUB stack

constexpr int32_t RETURN_STACK_START = 16384;
// Allocated during static initialisation, with room for 16384 return points.
int32_t* return_stack = static_cast<int32_t*>(std::malloc(RETURN_STACK_START * sizeof(int32_t)));
int32_t return_stack_count = 0;
int32_t return_stack_capacity = RETURN_STACK_START;

// Doubles the capacity: capacity × 8 bytes is twice capacity int32 values. The check keeps the
// doubled count within int32. On error 256 the stack is left unchanged.
void grow_return_stack() {
    if (return_stack_capacity <= 0 || return_stack_capacity > INT32_MAX / 2) {
        raise_error(256);
        return;
    }
    auto* grown = static_cast<int32_t*>(
        std::realloc(return_stack, static_cast<size_t>(return_stack_capacity) * 8));
    if (!grown) {
        raise_error(256);
        return;
    }
    return_stack = grown;
    return_stack_capacity *= 2;
}

void return_without_gosub() { raise_error(3); }

// An empty stack raises error 3 through return_without_gosub and gives -1.
int32_t gosub_pop() {
    if (return_stack_count <= 0) {
        return_without_gosub();
        return -1;
    }
    return return_stack[--return_stack_count];
}

// ------------------------------------------------------------- handle lists

namespace {

// The int32 just after a record holds its handle while the record is live, and 0 once it is
// released.
int32_t& trailing_word(const HandleList* list, uint8_t* record) {
    return *reinterpret_cast<int32_t*>(record + list->record_size);
}

template <typename T>
bool grow_to(T*& array, int32_t& capacity) {
    // Capacity grows 0, 1, 3, 7 and so on. On overflow or a failed realloc it returns false and
    // leaves the array as it was.
    int64_t wanted = 2 * static_cast<int64_t>(capacity) + 1;
    if (wanted > INT32_MAX) return false;
    auto* grown = static_cast<T*>(std::realloc(array, static_cast<size_t>(wanted) * sizeof(T)));
    if (!grown) return false;
    array = grown;
    capacity = static_cast<int32_t>(wanted);
    return true;
}

}  // namespace

// Lists live until the process ends.
static std::vector<HandleList*>& all_handle_lists = *new std::vector<HandleList*>;

HandleList* handle_list_new(int32_t record_size) {
    // A negative size counts as 0. calloc zeroes every counter and pointer of the list.
    if (record_size < 0) record_size = 0;
    auto* list = static_cast<HandleList*>(std::calloc(1, sizeof(HandleList)));
    if (!list) {
        raise_error(257);
        return nullptr;
    }
    all_handle_lists.push_back(list);
    // Records may hold pointers: pad each so that record plus trailing
    // word is a multiple of 8 bytes.
    list->record_size = ((record_size + 4 + 7) & ~7) - 4;
    list->stride = list->record_size + 4;
    // A one-byte placeholder in blocks[0], so real blocks start at blocks[1]. block stays null
    // with capacity 0, so the first acquire makes a block.
    list->blocks[0] = static_cast<uint8_t*>(std::malloc(1));
    list->block_count = 1;
    return list;
}

int32_t handle_list_acquire(HandleList* list) {
    if (!list) return 0;
    // Freed handles are reused last-in first-out. The record is zeroed and its handle word
    // restored.
    if (list->freed_count > 0) {
        int32_t handle = list->freed[--list->freed_count];
        uint8_t* record = list->table[handle];
        std::memset(record, 0, list->record_size);
        trailing_word(list, record) = handle;
        return handle;
    }
    if (list->block_used >= list->block_capacity) {
        // Blocks hold 2, 4, 8 and so on records. Position 0 is skipped, so the usable capacities
        // are 1, 3, 7.
        int64_t records = 2 * static_cast<int64_t>(list->block_capacity) + 2;
        // 63 block pointers give room for about 2^63 records; a list that
        // somehow fills them is out of memory.
        if (list->block_count >= 63 || records * list->stride > INT32_MAX) {
            raise_error(257);
            return 0;
        }
        auto* block = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(records), list->stride));
        if (!block) {
            raise_error(257);
            return 0;
        }
        list->blocks[list->block_count++] = block;
        list->block = block;
        list->block_capacity = static_cast<int32_t>(records - 1);
        list->block_used = 0;
    }
    // Handles count up from 1, and slot 0 of the table is never used. The table grows until index
    // handle fits: for handle 1, capacity 0 becomes 1, then 3.
    int32_t handle = list->highest + 1;
    while (handle >= list->table_capacity) {
        if (!grow_to(list->table, list->table_capacity)) {
            raise_error(257);
            return 0;
        }
    }
    list->highest = handle;
    // The pre-increment skips position 0, so a block's first record sits at block + stride.
    uint8_t* record = list->block + static_cast<size_t>(++list->block_used) * list->stride;
    trailing_word(list, record) = handle;
    list->table[handle] = record;
    return handle;
}

int32_t handle_list_release(HandleList* list, int32_t handle) {
    // Out-of-range or already released handles give 0, and success gives -1. The freed stack grows
    // before on_release runs, so a failed growth leaves the record live.
    if (!list || handle <= 0 || handle > list->highest) return 0;
    uint8_t* record = list->table[handle];
    if (trailing_word(list, record) == 0) return 0;
    if (list->freed_count >= list->freed_capacity && !grow_to(list->freed, list->freed_capacity)) {
        raise_error(257);
        return 0;
    }
    if (list->on_release) list->on_release(record);
    trailing_word(list, record) = 0;
    list->freed[list->freed_count++] = handle;
    return -1;
}

void* handle_list_get(HandleList* list, int32_t handle) {
    // Null for a handle outside 1 to highest or for a released record.
    if (!list || handle <= 0 || handle > list->highest) return nullptr;
    uint8_t* record = list->table[handle];
    return trailing_word(list, record) ? record : nullptr;
}

int32_t handle_list_handle_of(HandleList* list, const void* record) {
    if (!list || !record) return 0;
    // Reads the word after record, so record must come from this list. A released record gives 0.
    return trailing_word(list, static_cast<uint8_t*>(const_cast<void*>(record)));
}

HandleList* special_handles = nullptr;
HandleList* network_blocks = nullptr;
HandleList* network_connections = nullptr;

void handle_lists_startup() {
    special_handles = handle_list_new(sizeof(SpecialHandle));
    network_blocks = handle_list_new(NETWORK_RECORD_SIZE);
    network_connections = handle_list_new(NETWORK_RECORD_SIZE);
}

// ----------------------------------------------------------------- start-up

void memory_startup() {
    // A failed first block raises error 504. The memory is zeroed, every conventional block
    // forgotten and the default segment restored.
    if (!static_pool_new_block(STATIC_POOL_FIRST_BLOCK)) raise_error(504);
    std::memset(ConventionalMemory, 0, sizeof ConventionalMemory);
    conventional_blocks_reset();
    segment_base = CONVENTIONAL_DATA_AREA;
}
