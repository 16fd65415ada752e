// Array descriptors, the index check and the lock records.
#pragma once
#include <cstdint>

#include "runtime/core/errors.h"
#include "runtime/values/basic_string.h"

struct LockRecord {
    uint64_t id;      // 0 once released
    int32_t type;     // LOCK_* below; set by the owner
    void* storage;    // type LOCK_OWNS_STORAGE: freed with the record
};

enum : int32_t {
    LOCK_MEMORY_BLOCK = 0,
    LOCK_OWNS_STORAGE = 1,
    LOCK_IMAGE = 2,
    LOCK_PROCEDURE = 3,
    LOCK_ARRAY = 4,
};

constexpr uint64_t LOCK_ID_START = 0x3FFFFFFF;  // the first id is one more
constexpr int32_t LOCK_BLOCK_RECORDS = 10000;
extern uint64_t lock_id_counter;
extern LockRecord* current_lock_record;

LockRecord* new_lock_record(uint64_t* id = nullptr);
void release_lock_record(LockRecord* record);

// The fields lower_bound, count and multiplier describe the first
// dimension; an array of several dimensions has one ArrayDimension for each
// further dimension right after the descriptor. Elements are stored with
// the first index varying fastest: the first dimension's multiplier is 1,
// each next one the previous multiplier times the previous count.
struct ArrayDescriptor {
    void* data;
    int32_t dimensions;    // 1 for the arrays array_new makes
    int32_t flags;         // ARRAY_READY once every element is set up
    int32_t element_size;  // bytes per element (8 for a string slot)
    int32_t lower_bound;
    int32_t count;         // 0 while the array has no elements
    int32_t multiplier;
    uint32_t unused7;
    LockRecord* lock;
};

struct ArrayDimension {
    int32_t lower_bound;
    int32_t count;
    int32_t multiplier;
    uint32_t unused;
};

enum : int32_t {
    ARRAY_READY = 3,
    ARRAY_HEAP = 4,  // the element block is the program's own, freed by ERASE and REDIM
    // The program takes the address of the elements (VARPTR, VARSEG): they
    // live in conventional memory, where PEEK, POKE and BLOAD reach them,
    // when it has room (then ARRAY_IN_CONVENTIONAL is set too).
    ARRAY_CONVENTIONAL = 8,
    ARRAY_IN_CONVENTIONAL = 16,
};

// The offset if 0 <= offset < count, else error 9 and 0.
inline int32_t check_index(int32_t offset, int32_t count) {
    if (static_cast<uint32_t>(offset) < static_cast<uint32_t>(count)) return offset;
    raise_error(9);
    return 0;
}

// A one-dimensional array lo TO hi from variable storage; string arrays
// hold a permanent empty string in every 8-byte slot.
ArrayDescriptor* array_new(int32_t lower, int32_t upper, int32_t element_size);
ArrayDescriptor* string_array_new(int32_t lower, int32_t upper);

// Element index of an array, checked (error 9 gives the first element).
inline int32_t array_offset(const ArrayDescriptor* a, int64_t index) {
    if (a->dimensions > 1) {
        raise_error(9);  // one index for an array of several dimensions
        return 0;
    }
    int64_t offset = index - a->lower_bound;
    // An index far outside must not wrap into range.
    if (offset < 0 || offset > INT32_MAX) offset = -1;
    return check_index(static_cast<int32_t>(offset), a->count);
}
BasicString* string_array_element(const ArrayDescriptor* a, int64_t index);

// Puts the lock store back to its load-time state (tests).
void lock_store_reset();

// ---- Arrays of any number of dimensions, with the element blocks of
// dynamic arrays (REDIM, DIM with bounds known only at run time, the
// arrays of a procedure's activation) taken from the heap and given back.

constexpr int32_t ARRAY_MAX_DIMENSIONS = 60;

// The descriptor's size for n dimensions.
inline size_t array_descriptor_size(int32_t dimensions) {
    return sizeof(ArrayDescriptor) + size_t(dimensions > 1 ? dimensions - 1 : 0) * sizeof(ArrayDimension);
}
// Dimension d (0 the first) of a descriptor.
ArrayDimension array_dimension(const ArrayDescriptor* a, int32_t d);
// Sets up a descriptor in place (zeroed, n dimensions, no elements).
void array_descriptor_init(ArrayDescriptor* a, int32_t dimensions);
// A descriptor from variable storage, set up as above.
ArrayDescriptor* array_descriptor_new(int32_t dimensions);

// How array_allocate gets its elements.
enum ArrayAllocation : int32_t {
    ARRAY_STATIC = 0,    // from variable storage, once (DIM with constant bounds)
    ARRAY_DIM = 1,       // from the heap; error 10 if the array already has elements
    ARRAY_REDIM = 2,     // from the heap; the old elements go
    ARRAY_PRESERVE = 3,  // from the heap; elements whose indexes exist in both keep their values
    ARRAY_ONCE = 4,      // from the heap, unless the array already has elements (STATIC)
};
// Gives the array elements for bounds lo1, hi1, lo2, hi2, ... (one pair
// per dimension): error 9 for a dimension with hi < lo or a dimension count
// that differs from the descriptor's, error 7 when too large. String arrays
// get a permanent empty string in every slot, other elements are zeroed.
void array_allocate(ArrayDescriptor* a, const int32_t* bounds, int32_t pairs, int32_t element_size, bool strings,
                    ArrayAllocation how);
// ERASE: a dynamic array loses its elements, a static one is cleared;
// either way the lock is released (and a static array takes a new one).
void array_erase(ArrayDescriptor* a, bool strings);
// The end of a procedure's own array: elements and lock go.
void array_release(ArrayDescriptor* a, bool strings);
// The element offset for n indexes, each checked; -1 (with error 9) when
// the array has no elements or another number of dimensions.
inline int32_t array_offset_of(const ArrayDescriptor* a, const int64_t* indexes, int32_t n) {
    if (a->count == 0 || n != a->dimensions) {
        raise_error(9);
        return -1;
    }
    const auto* more = reinterpret_cast<const ArrayDimension*>(a + 1);
    int64_t offset = 0;
    for (int32_t d = 0; d < n; ++d) {
        int32_t lower = d ? more[d - 1].lower_bound : a->lower_bound;
        int32_t count = d ? more[d - 1].count : a->count;
        int32_t multiplier = d ? more[d - 1].multiplier : 1;
        int64_t o = indexes[d] - lower;
        if (o < 0 || o > INT32_MAX) o = -1;  // far outside must not wrap into range
        offset += int64_t(check_index(int32_t(o), count)) * multiplier;
    }
    return int32_t(offset);
}
// LBOUND and UBOUND of dimension d (1 the first); error 9 outside.
int32_t array_bound(const ArrayDescriptor* a, int32_t dimension, bool upper);
// Number of elements and of bytes of the element block.
int64_t array_elements(const ArrayDescriptor* a);
