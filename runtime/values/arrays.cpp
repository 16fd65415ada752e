// Lock records and array creation.
#include "runtime/values/arrays.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/core/state.h"

// Ids are handed out by pre-increment, so the first record after a reset gets LOCK_ID_START + 1.
uint64_t lock_id_counter = LOCK_ID_START;
// Points at the record that new_lock_record handed out most recently.
LockRecord* current_lock_record = nullptr;

namespace {

constexpr size_t LOCK_STACK_START = 1000;

// Blocks stay allocated for the life of the process: records never move.
std::vector<LockRecord*>& lock_blocks = *new std::vector<LockRecord*>;  // never destroyed
LockRecord* lock_block = nullptr;
// Starting full means the first request makes a block even if no reset has run yet.
int32_t lock_block_used = LOCK_BLOCK_RECORDS;
// Released records wait here and are handed out again last-in, first-out, before any unused record
// in the current block.
LockRecord** lock_stack = nullptr;
size_t lock_stack_count = 0;
size_t lock_stack_capacity = 0;

void new_lock_block() {
    lock_block = static_cast<LockRecord*>(std::calloc(LOCK_BLOCK_RECORDS, sizeof(LockRecord)));
    if (!lock_block) {
        raise_error(257);
        return;
    }
    lock_blocks.push_back(lock_block);
    lock_block_used = 0;
}

// Every failed block allocation hands out this one shared record; release_lock_record ignores it.
LockRecord failed_lock;  // handed out only after a critical error

}  // namespace

// Frees every block and the stack of released records, then starts over as at load time: one fresh
// block, an empty stack with room for 1000 records, and ids counting from LOCK_ID_START again.
void lock_store_reset() {
    for (LockRecord* block : lock_blocks) std::free(block);
    lock_blocks.clear();
    new_lock_block();
    std::free(lock_stack);
    lock_stack_capacity = LOCK_STACK_START;
    lock_stack = static_cast<LockRecord**>(std::malloc(lock_stack_capacity * sizeof(LockRecord*)));
    lock_stack_count = 0;
    lock_id_counter = LOCK_ID_START;
    current_lock_record = nullptr;
}

namespace {
// Runs during static initialisation, after lock_blocks above it in this file has been built.
struct LocksAtLoad {
    LocksAtLoad() { lock_store_reset(); }
} locks_at_load;
}  // namespace

// A reused record is overwritten entirely, so it carries a fresh id, type 0 and no storage from
// its previous use.
LockRecord* new_lock_record(uint64_t* id) {
    LockRecord* record;
    if (lock_stack_count > 0) {
        record = lock_stack[--lock_stack_count];
    } else {
        if (lock_block_used == LOCK_BLOCK_RECORDS) new_lock_block();
        record = lock_block ? &lock_block[lock_block_used++] : &failed_lock;
    }
    *record = LockRecord{++lock_id_counter, 0, nullptr};
    current_lock_record = record;
    if (id) *id = record->id;
    return record;
}

// An id of 0 marks the record as released. When the stack is full it doubles (1000, then 2000, and
// so on); if that fails, the record is not kept for reuse.
void release_lock_record(LockRecord* record) {
    if (!record || record == &failed_lock) return;
    record->id = 0;
    if (record->type == LOCK_OWNS_STORAGE) {
        std::free(record->storage);
        record->storage = nullptr;
    }
    if (lock_stack_count == lock_stack_capacity) {
        auto* grown = static_cast<LockRecord**>(
            std::realloc(lock_stack, 2 * lock_stack_capacity * sizeof(LockRecord*)));
        if (!grown) {
            raise_error(257);
            return;
        }
        lock_stack = grown;
        lock_stack_capacity *= 2;
    }
    lock_stack[lock_stack_count++] = record;
}

// Builds a one-dimensional descriptor in static storage. The count is taken in 64 bits, so
// -2147483648..2147483647 gives 2^32 without wrapping. For example, bounds 1..10 with 4-byte
// elements give count 10 and 40 zeroed bytes. After an error the array still comes back, with
// count 0.
ArrayDescriptor* array_new(int32_t lower, int32_t upper, int32_t element_size) {
    auto* a = static_cast<ArrayDescriptor*>(allocate_static(sizeof(ArrayDescriptor)));
    if (!a) return nullptr;
    std::memset(a, 0, sizeof *a);
    a->lock = new_lock_record();
    a->lock->type = LOCK_ARRAY;
    a->dimensions = 1;
    a->element_size = element_size;
    a->lower_bound = lower;
    a->multiplier = 1;
    int64_t count = static_cast<int64_t>(upper) - lower + 1;
    if (count < 1) {
        raise_error(9);
        count = 0;
    } else if (element_size < 1 || count * element_size > INT32_MAX) {
        raise_error(7);
        count = 0;
    }
    a->count = static_cast<int32_t>(count);
    size_t bytes = static_cast<size_t>(count) * (element_size > 0 ? element_size : 1);
    a->data = allocate_static(bytes);
    if (a->data) std::memset(a->data, 0, bytes);
    a->flags = 3;
    return a;
}

ArrayDescriptor* string_array_new(int32_t lower, int32_t upper) {
    ArrayDescriptor* a = array_new(lower, upper, 8);
    if (!a) return nullptr;
    // Flags stay 0 while the slots are filled and become 3 only once every slot holds a string.
    a->flags = 0;
    auto** slots = static_cast<BasicString**>(a->data);
    // Each 8-byte slot holds the element's own permanent string.
    for (int32_t k = a->count; k-- > 0;) slots[k] = string_new(0, 0);
    a->flags = 3;
    return a;
}

BasicString* string_array_element(const ArrayDescriptor* a, int64_t index) {
    // A count of 0 means no elements, so the call raises error 9 and returns the shared empty
    // string.
    if (a->count == 0) {
        raise_error(9);
        return empty_string;
    }
    return static_cast<BasicString**>(a->data)[array_offset(a, index)];
}

// ---- Arrays of several dimensions and dynamic arrays.

namespace {

// Descriptors and element blocks from variable storage start at 8-byte
// boundaries (the pool itself hands out exact sizes).
void* allocate_static_aligned(size_t size) {
    // A request for 0 bytes reads the pool's next address. An address ending in 5 (mod 8) takes 3
    // bytes of padding; one ending in 0 takes none.
    uintptr_t at = reinterpret_cast<uintptr_t>(allocate_static(0));
    if (uintptr_t pad = (8 - (at & 7)) & 7) allocate_static(pad);
    return allocate_static(size);
}

// Dimension 0 lives in the descriptor's own fields, and the others follow it directly in memory,
// so array_descriptor_size must leave room for them.
ArrayDimension* more_dimensions(ArrayDescriptor* a) { return reinterpret_cast<ArrayDimension*>(a + 1); }
const ArrayDimension* more_dimensions(const ArrayDescriptor* a) {
    return reinterpret_cast<const ArrayDimension*>(a + 1);
}

void set_dimension(ArrayDescriptor* a, int32_t d, const ArrayDimension& value) {
    if (d == 0) {
        a->lower_bound = value.lower_bound;
        a->count = value.count;
        a->multiplier = value.multiplier;
    } else {
        more_dimensions(a)[d - 1] = value;
    }
}

// Frees the strings and the block of an array that has elements.
void drop_elements(ArrayDescriptor* a, bool strings) {
    if (!a->data || a->count == 0) return;
    int64_t n = array_elements(a);
    if (strings)
        for (int64_t k = 0; k < n; ++k) string_free(static_cast<BasicString**>(a->data)[k]);
    if ((a->flags & ARRAY_HEAP) && (a->flags & ARRAY_IN_CONVENTIONAL)) free_conventional_block(a->data);
    else if (a->flags & ARRAY_HEAP) std::free(a->data);
    a->data = nullptr;
    a->count = 0;
    // Only the preference for conventional memory survives, so the next array_allocate tries that
    // pool again. A static block is detached here, not freed.
    a->flags &= ARRAY_CONVENTIONAL;
}

}  // namespace

ArrayDimension array_dimension(const ArrayDescriptor* a, int32_t d) {
    if (d == 0) return {a->lower_bound, a->count, a->multiplier, 0};
    return more_dimensions(a)[d - 1];
}

void array_descriptor_init(ArrayDescriptor* a, int32_t dimensions) {
    std::memset(a, 0, array_descriptor_size(dimensions));
    a->dimensions = dimensions;
}

ArrayDescriptor* array_descriptor_new(int32_t dimensions) {
    auto* a = static_cast<ArrayDescriptor*>(allocate_static_aligned(array_descriptor_size(dimensions)));
    if (a) array_descriptor_init(a, dimensions);
    return a;
}

// Multiplies the counts of all dimensions. Any count of 0 in the first dimension means the array
// is unallocated, and the result is 0.
int64_t array_elements(const ArrayDescriptor* a) {
    if (a->count == 0) return 0;
    int64_t n = 1;
    for (int32_t d = 0; d < a->dimensions; ++d) n *= array_dimension(a, d).count;
    return n;
}

// bounds holds one lower, upper pair per dimension. ARRAY_ONCE quietly keeps an existing array,
// while DIM and STATIC refuse one. The first dimension varies fastest: pairs (0,2),(1,4) give
// counts 3 and 4, multipliers 1 and 3, and 12 elements.
void array_allocate(ArrayDescriptor* a, const int32_t* bounds, int32_t pairs, int32_t element_size, bool strings,
                    ArrayAllocation how) {
    if (pending_error.load()) return;
    if (a->count != 0 && how == ARRAY_ONCE) return;
    if (a->count != 0 && (how == ARRAY_DIM || how == ARRAY_STATIC)) {
        raise_error(10);  // Duplicate definition: dimensioned already
        return;
    }
    if (pairs != a->dimensions || pairs < 1 || element_size < 1) {
        raise_error(9);
        return;
    }
    ArrayDimension dims[ARRAY_MAX_DIMENSIONS];
    int64_t total = 1, multiplier = 1;
    for (int32_t d = 0; d < pairs; ++d) {
        int64_t count = int64_t(bounds[2 * d + 1]) - bounds[2 * d] + 1;
        if (count < 1) {
            raise_error(9);
            return;
        }
        total *= count;
        if (total * element_size > INT32_MAX) {
            raise_error(7);
            return;
        }
        dims[d] = {bounds[2 * d], int32_t(count), int32_t(multiplier), 0};
        multiplier *= count;
    }
    size_t bytes = size_t(total) * size_t(element_size);
    // Conventional memory is tried only when the descriptor asks for it. placed records whether
    // the block actually came from there, so drop_elements frees it the matching way.
    const int32_t placement = a->flags & ARRAY_CONVENTIONAL;
    void* block = placement ? try_allocate_conventional(bytes) : nullptr;
    const int32_t placed = block ? ARRAY_IN_CONVENTIONAL : 0;
    if (!block) block = how == ARRAY_STATIC ? allocate_static_aligned(bytes) : std::malloc(bytes);
    if (!block) {
        raise_error(7);
        return;
    }
    std::memset(block, 0, bytes);
    if (strings)
        for (int64_t k = total; k-- > 0;) static_cast<BasicString**>(block)[k] = string_new(0, 0);
    // The old layout is copied before drop_elements clears it, because PRESERVE reads the old
    // elements from this copy.
    ArrayDescriptor old = *a;
    std::vector<ArrayDimension> old_dims;
    for (int32_t d = 0; d < a->dimensions && a->count; ++d) old_dims.push_back(array_dimension(a, d));
    if (how == ARRAY_PRESERVE && a->count != 0) {
        // Every old element whose indexes lie inside the new bounds moves
        // to its place there.
        int64_t old_total = array_elements(a);
        for (int64_t k = 0; k < old_total; ++k) {
            int64_t rest = k, at = 0;
            bool inside = true;
            for (int32_t d = 0; d < pairs; ++d) {
                // Decodes k with the old counts. Old dims 0..2 and 1..4, with k = 7, give indexes
                // 1 and 3. Against new dims 0..1 and 1..5 (multipliers 1 and 2) the offsets are 1
                // and 2, so at = 5.
                int64_t index = old_dims[d].lower_bound + rest % old_dims[d].count;
                rest /= old_dims[d].count;
                int64_t o = index - dims[d].lower_bound;
                if (o < 0 || o >= dims[d].count) inside = false;
                at += o * dims[d].multiplier;
            }
            if (!inside) continue;
            char* from = static_cast<char*>(old.data) + k * element_size;
            char* to = static_cast<char*>(block) + at * element_size;
            // Strings are copied into the fresh empty strings; drop_elements then frees the old
            // ones.
            if (strings) string_assign(*reinterpret_cast<BasicString**>(to), *reinterpret_cast<BasicString**>(from));
            else std::memcpy(to, from, size_t(element_size));
        }
    }
    drop_elements(a, strings);
    a->data = block;
    a->element_size = element_size;
    for (int32_t d = 0; d < pairs; ++d) set_dimension(a, d, dims[d]);
    a->flags = ARRAY_READY | (how == ARRAY_STATIC ? 0 : ARRAY_HEAP) | placement | placed;
    // An existing lock record is kept across a REDIM, so its id stays the same.
    if (!a->lock) {
        a->lock = new_lock_record();
        a->lock->type = LOCK_ARRAY;
    }
}

// A heap array loses its elements and becomes unallocated. A static array keeps its block, emptied
// or zeroed, and gets a new lock record with a new id.
void array_erase(ArrayDescriptor* a, bool strings) {
    if (pending_error.load()) return;
    if (a->lock) release_lock_record(a->lock);
    a->lock = nullptr;
    if (a->flags & ARRAY_HEAP) {
        drop_elements(a, strings);
        return;
    }
    int64_t n = array_elements(a);
    if (strings)
        for (int64_t k = 0; k < n; ++k) string_assign(static_cast<BasicString**>(a->data)[k], empty_string);
    else if (a->data)
        std::memset(a->data, 0, size_t(n) * size_t(a->element_size));
    if (a->count) {
        a->lock = new_lock_record();
        a->lock->type = LOCK_ARRAY;
    }
}

// Unlike array_erase, this runs even while an error is pending, and it leaves any static block
// detached rather than cleared.
void array_release(ArrayDescriptor* a, bool strings) {
    drop_elements(a, strings);
    if (a->lock) release_lock_record(a->lock);
    a->lock = nullptr;
}

// Dimensions count from 1. A dimension with lower bound 1 and count 10 has an upper bound of 10.
int32_t array_bound(const ArrayDescriptor* a, int32_t dimension, bool upper) {
    if (a->count == 0 || dimension < 1 || dimension > a->dimensions) {
        raise_error(9);
        return 0;
    }
    ArrayDimension d = array_dimension(a, dimension - 1);
    return upper ? d.lower_bound + d.count - 1 : d.lower_bound;
}
