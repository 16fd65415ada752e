// Memory blocks over the program's allocations, addresses, images and
// variables. Liveness is the lock record's id; ranges are checked without
// overflow, so no failing access touches memory outside a valid block.
#include "runtime/machine/memory_blocks.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "runtime/core/errors.h"
#include "runtime/core/memory.h"
#include "runtime/core/state.h"
#include "runtime/screen/image.h"
#include "runtime/values/arrays.h"

namespace {

// The lock of an empty image block: its id never matches the block's.
LockRecord never_valid_lock{0, LOCK_IMAGE, nullptr};

// Image locks by id, so that releasing an image releases its record.
std::unordered_map<uint64_t, LockRecord*>& image_locks = *new std::unordered_map<uint64_t, LockRecord*>;

// Called through image_lock_release_hook, which block_of_image installs. It drops the map entry
// first and releases the record only while the record's id still equals lock_id, so a record whose
// id has since changed is left alone.
void release_image_lock(uint64_t lock_id) {
    auto found = image_locks.find(lock_id);
    if (found == image_locks.end()) return;
    LockRecord* record = found->second;
    image_locks.erase(found);
    if (record->id == lock_id) release_lock_record(record);
}

// One scratch area, handed out zeroed by every failing access.
uint8_t* scratch = nullptr;
size_t scratch_size = 0;

// The area only grows. A larger request frees the old one and callocs a fresh one. A smaller one
// is reused and zeroed over the requested length. n of zero or less still gets 1 byte. On
// allocation failure it raises 518 and returns 0, and size becomes 0 so the next call tries again.
uintptr_t scratch_area(int64_t n) {
    size_t want = n > 0 ? size_t(n) : 1;
    if (want > scratch_size) {
        std::free(scratch);
        scratch = static_cast<uint8_t*>(std::calloc(want, 1));
        scratch_size = scratch ? want : 0;
        if (!scratch) {
            raise_error(518);
            return 0;
        }
    } else {
        std::memset(scratch, 0, want);
    }
    return reinterpret_cast<uintptr_t>(scratch);
}

// Every check must call this before is_live, which dereferences the lock.
bool has_lock(const MemoryBlock* b) { return b->lock != nullptr; }
bool is_live(const MemoryBlock* b) { return b->lock->id == b->lock_id; }

// address .. address + n inside the block, computed without overflow.
bool inside(const MemoryBlock* b, uintptr_t address, int64_t n) {
    // The test subtracts instead of adding address + n, so it cannot overflow. Example: offset
    // 1000, size 16, address 1010 gives start 10; n 6 fits (6 <= 16 - 10), n 7 does not.
    if (n < 0 || address < b->offset) return false;
    uintptr_t start = address - b->offset;
    return start <= b->size && uint64_t(n) <= b->size - start;
}

MemoryBlock plain_block(LockRecord* lock, uintptr_t offset, uint32_t size, int32_t type) {
    return MemoryBlock{offset, size, lock->id, lock, type, 1, -1};
}

// n bytes of the pattern repeated from its first byte; the copies double,
// each starting at a multiple of the pattern length.
void pattern_fill(uint8_t* d, size_t n, const uint8_t* pattern, size_t k) {
    // Each copy reads from bytes already filled and writes past them, with chunk <= filled, so
    // source and destination never overlap. Example: k 3, n 10 copies 3 bytes, then 3 (filled 6),
    // then min(6, 4) = 4 (filled 10).
    if (n == 0) return;
    if (k == 1) return shared_memory_fill(d, pattern[0], n);
    size_t filled = k < n ? k : n;
    shared_memory_copy(d, pattern, filled);
    while (filled < n) {
        size_t chunk = filled < n - filled ? filled : n - filled;
        shared_memory_copy(d + filled, d, chunk);
        filled += chunk;
    }
}

}  // namespace

// A lock record is made before any check, so even a failed block has a lock and later calls report
// a bad range or argument rather than 309. The lock becomes LOCK_OWNS_STORAGE only once storage is
// attached. Size 0 gives a block at offset 1 with no bytes.
MemoryBlock block_new(int32_t size) {
    LockRecord* lock = new_lock_record();
    lock->type = LOCK_MEMORY_BLOCK;
    if (pending_error.load()) return plain_block(lock, 0, 0, 0);
    if (size < 0) {
        raise_error(5);
        return plain_block(lock, 0, 0, PLAIN_MEMORY_TYPE);
    }
    if (size == 0) return plain_block(lock, 1, 0, PLAIN_MEMORY_TYPE);
    // Zeroed, so a read before any write is defined.
    void* storage = std::calloc(size_t(size), 1);
    if (!storage) return plain_block(lock, 0, 0, PLAIN_MEMORY_TYPE);
    lock->type = LOCK_OWNS_STORAGE;
    lock->storage = storage;
    return plain_block(lock, reinterpret_cast<uintptr_t>(storage), uint32_t(size), PLAIN_MEMORY_TYPE);
}

// The address is taken as given. A negative size raises 301, and the pending check then returns an
// empty block.
MemoryBlock block_at(uintptr_t address, int32_t size) {
    LockRecord* lock = new_lock_record();
    lock->type = LOCK_MEMORY_BLOCK;
    if (size < 0) raise_error(301);
    if (pending_error.load()) return plain_block(lock, 0, 0, 0);
    return plain_block(lock, address, uint32_t(size), PLAIN_MEMORY_TYPE);
}

// The failure block has never_valid_lock, whose id differs from FREED_BLOCK_ID. It has a lock but
// is never live, so access gives 308, not 309. An image's lock is made on first use and kept on
// the image for every later block. Example: 4-byte pixels at 320 by 200 give 256000 bytes and type
// 3204.
MemoryBlock block_of_image(int32_t page_or_handle, int32_t given) {
    const MemoryBlock empty{0, 0, FREED_BLOCK_ID, &never_valid_lock, 0, 0, -1};
    if (pending_error.load()) return empty;
    int32_t index = resolve_image(page_or_handle, given);
    if (index == 0 || pending_error.load()) return empty;
    ImageRecord* image = image_at(index);
    if (!image->lock_id) {
        LockRecord* lock = new_lock_record();
        lock->type = LOCK_IMAGE;
        image->lock = lock;
        image->lock_id = lock->id;
        image_locks[lock->id] = lock;
        image_lock_release_hook = release_image_lock;
    }
    uint32_t bytes = image->bytes_per_pixel;
    return MemoryBlock{reinterpret_cast<uintptr_t>(image->pixels),
                       bytes * image->width * image->height,
                       image->lock_id,
                       static_cast<LockRecord*>(image->lock),
                       IMAGE_BLOCK_TYPE + int32_t(bytes),
                       int32_t(bytes),
                       -index};
}

// A null owner gives a block with no lock, so every access to it raises 309.
MemoryBlock block_of_variable(uintptr_t address, int32_t size, int32_t type, int32_t element_size,
                              LockRecord* owner) {
    return MemoryBlock{address, uint32_t(size), owner ? owner->id : 0, owner, type, element_size, -1};
}

// Only locks of blocks made by block_new or block_at are released. For image and variable blocks,
// only this record is marked freed.
void block_free(MemoryBlock* block) {
    if (!has_lock(block)) return raise_error(309);
    if (!is_live(block)) return raise_error(307);
    if (block->lock->type == LOCK_MEMORY_BLOCK || block->lock->type == LOCK_OWNS_STORAGE)
        release_lock_record(block->lock);
    block->lock_id = FREED_BLOCK_ID;
}

int32_t block_exists(const MemoryBlock* block) {
    return has_lock(block) && is_live(block) ? -1 : 0;
}

// Errors are checked in order: no lock (309), not live (308), out of range (300). The caller
// always gets n bytes it can use, either the real ones or the scratch area.
uintptr_t block_access(const MemoryBlock* block, uintptr_t address, int64_t n) {
    if (has_lock(block) && is_live(block) && inside(block, address, n)) return address;
    raise_error(!has_lock(block) ? 309 : !is_live(block) ? 308 : 300);
    return scratch_area(n);
}

// The checks run in the same order as block_access. A zero or negative pattern length is reported
// as 301 before the range is checked.
void block_fill(const MemoryBlock* block, uintptr_t address, int64_t n, const void* pattern,
                int32_t pattern_length) {
    if (!has_lock(block)) return raise_error(309);
    if (!is_live(block)) return raise_error(308);
    if (n < 0 || pattern_length <= 0) return raise_error(301);
    if (!inside(block, address, n)) return raise_error(300);
    memory_fill(address, n, pattern, pattern_length);
}

// n or pattern length of zero or less does nothing, and raises no error.
void memory_fill(uintptr_t address, int64_t n, const void* pattern, int32_t pattern_length) {
    if (n <= 0 || pattern_length <= 0) return;
    pattern_fill(reinterpret_cast<uint8_t*>(address), size_t(n), static_cast<const uint8_t*>(pattern),
                 size_t(pattern_length));
}

// The typed forms: the value's bytes as the pattern; extended precision
// takes its 10 significant bytes padded with zeros to 32.
#define TYPED_FILLS(suffix, type)                                                        \
    void block_fill_##suffix(const MemoryBlock* b, uintptr_t a, int64_t n, type value) { \
        block_fill(b, a, n, &value, int32_t(sizeof value));                              \
    }                                                                                    \
    void memory_fill_##suffix(uintptr_t a, int64_t n, type value) {                      \
        memory_fill(a, n, &value, int32_t(sizeof value));                                \
    }
// Each line defines a block_fill_ and memory_fill_ pair whose pattern length is sizeof the type:
// 1, 2, 4, 4, 8 and 8 bytes.
TYPED_FILLS(byte, uint8_t)
TYPED_FILLS(int16, int16_t)
TYPED_FILLS(int32, int32_t)
TYPED_FILLS(single, float)
TYPED_FILLS(int64, int64_t)
TYPED_FILLS(double, double)
#undef TYPED_FILLS

static void extended_pattern(long double value, uint8_t* pattern) {
    // Zeroing first leaves bytes 10 to 31 as padding, whatever the size of long double.
    std::memset(pattern, 0, 32);
    std::memcpy(pattern, &value, 10);
}
void block_fill_extended(const MemoryBlock* b, uintptr_t a, int64_t n, long double value) {
    uint8_t pattern[32];
    extended_pattern(value, pattern);
    block_fill(b, a, n, pattern, 32);
}
void memory_fill_extended(uintptr_t a, int64_t n, long double value) {
    uint8_t pattern[32];
    extended_pattern(value, pattern);
    memory_fill(a, n, pattern, 32);
}

// When both sides fail the same check, the combined error (312, 313, 304) wins over the
// side-specific ones. Source errors are reported before destination errors. n of 0 passes every
// check and copies nothing.
void block_copy(const MemoryBlock* s, uintptr_t source_address, int64_t n, const MemoryBlock* d,
                uintptr_t destination_address) {
    bool s_lock = has_lock(s), d_lock = has_lock(d);
    if (!s_lock && !d_lock) return raise_error(312);
    if (!s_lock) return raise_error(310);
    if (!d_lock) return raise_error(311);
    bool s_live = is_live(s), d_live = is_live(d);
    if (!s_live && !d_live) return raise_error(313);
    if (!s_live) return raise_error(305);
    if (!d_live) return raise_error(306);
    if (n < 0) return raise_error(301);
    bool s_in = inside(s, source_address, n), d_in = inside(d, destination_address, n);
    if (!s_in && !d_in) return raise_error(304);
    if (!s_in) return raise_error(302);
    if (!d_in) return raise_error(303);
    if (n > 0)
        shared_memory_copy(reinterpret_cast<void*>(destination_address),
                           reinterpret_cast<const void*>(source_address), size_t(n));
}
