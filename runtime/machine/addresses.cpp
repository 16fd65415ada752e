// VARPTR, VARSEG, SADD, FRE and SETMEM over ConventionalMemory.
#include "runtime/machine/addresses.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/core/memory.h"
#include "runtime/core/state.h"
#include "runtime/values/arrays.h"
#include "runtime/values/basic_string.h"

namespace {

constexpr uint32_t DATA_SEGMENT = CONVENTIONAL_DATA_AREA >> 4;

// The linear address of a pointer into ConventionalMemory, or -1.
int64_t linear(const void* address) {
    auto p = static_cast<const uint8_t*>(address);
    if (p < ConventionalMemory || p >= ConventionalMemory + CONVENTIONAL_MEMORY_SIZE) return -1;
    return p - ConventionalMemory;
}

bool in_data_area(int64_t at) {
    return at >= CONVENTIONAL_DATA_AREA && at < CONVENTIONAL_DATA_AREA + CONVENTIONAL_DATA_SIZE;
}

// The segment a variable at a linear address is named by: the data
// area's, or for a block of its own the paragraph it starts in.
int64_t segment_of(int64_t at) {
    if (at < 0) return -1;
    return in_data_area(at) ? DATA_SEGMENT : at >> 4;
}

int64_t located(const void* address) {
    int64_t at = linear(address);
    if (at < 0) raise_error(5);
    return at;
}

// Far heap size, as SETMEM moves it: the free conventional memory plus
// what the program gave, minus what it gave away.
int64_t far_heap_change = 0;

}  // namespace

int16_t variable_segment(const void* address) {
    if (pending_error.load(std::memory_order_relaxed)) return 0;
    int64_t at = located(address);
    return at < 0 ? 0 : int16_t(uint16_t(segment_of(at)));
}

int16_t variable_offset(const void* address) {
    if (pending_error.load(std::memory_order_relaxed)) return 0;
    int64_t at = located(address);
    return at < 0 ? 0 : int16_t(uint16_t(at - segment_of(at) * 16));
}

namespace {

int64_t element_segment_of(const ArrayDescriptor* array, int64_t at) {
    int64_t base = linear(array->data);
    if (base < 0 || in_data_area(base)) return segment_of(at);
    return (base >> 4) + ((at - (base & ~15)) >> 16) * 0x1000;
}

}  // namespace

int16_t element_segment(const ArrayDescriptor* array, const void* element) {
    if (pending_error.load(std::memory_order_relaxed)) return 0;
    int64_t at = located(element);
    return at < 0 ? 0 : int16_t(uint16_t(element_segment_of(array, at)));
}

int16_t element_offset(const ArrayDescriptor* array, const void* element) {
    if (pending_error.load(std::memory_order_relaxed)) return 0;
    int64_t at = located(element);
    return at < 0 ? 0 : int16_t(uint16_t(at - element_segment_of(array, at) * 16));
}

int16_t string_descriptor_offset(const BasicString* s) {
    if (pending_error.load(std::memory_order_relaxed)) return 0;
    if (s->is_fixed_length) return variable_offset(s->chars);
    if (!s->conventional_descriptor) {
        raise_error(5);
        return 0;
    }
    return int16_t(s->conventional_descriptor_offset);
}

int16_t string_address(const BasicString* s) {
    if (pending_error.load(std::memory_order_relaxed)) return 0;
    // An empty string has no bytes; its address is the end of the data
    // area's strings, where a first byte would go.
    if (s->length == 0 && !s->is_fixed_length)
        return int16_t(uint16_t(conventional_string_pool.used));
    return variable_offset(s->chars);
}

int32_t free_memory(double n) {
    if (n == -1) return int32_t(conventional_free_bytes());
    if (n == -2) {
        int64_t left = int64_t(return_stack_capacity - return_stack_count) * 4;
        return int32_t(std::min<int64_t>(left, 65535));
    }
    return free_string_space(nullptr);
}

int32_t free_string_space(const BasicString*) {
    uint32_t top = conventional_descriptor_stack, used = conventional_string_pool.used;
    return top > used ? int32_t(top - used) : 0;
}

int32_t set_memory(int32_t n) {
    int64_t free = conventional_free_bytes();
    int64_t size = std::clamp<int64_t>(free + far_heap_change + n, 0, free);
    far_heap_change = size - free;
    return int32_t(size);
}

ConventionalStorage::ConventionalStorage(size_t size) {
    bytes_ = try_allocate_conventional(size ? size : 1);
    conventional_ = bytes_ != nullptr;
    if (!conventional_) bytes_ = std::calloc(size ? size : 1, 1);
    else std::memset(bytes_, 0, size);
    if (!bytes_) raise_error(7);
}

ConventionalStorage::~ConventionalStorage() {
    if (conventional_) free_conventional_block(bytes_);
    else std::free(bytes_);
}
