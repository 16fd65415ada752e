// What translated graphics statements need beyond the screen operations:
// the bytes of a numeric array from a given element to its end, for GET,
// PUT and PALETTE USING. Translated programs include this header; nothing
// in the runtime depends on it.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/values/arrays.h"

namespace basic {

struct ArrayRegion {
    void* start;
    int64_t bytes;  // from start to the array's end
    int64_t count;  // elements from start to the array's end
};

// The offset of an element among all of the array's elements (the first
// index varies fastest); -1 with error 9 when an index is outside.
inline int64_t element_offset(const ArrayDescriptor* a, std::initializer_list<int64_t> indexes) {
    return array_offset_of(a, indexes.begin(), int32_t(indexes.size()));
}

// offset: the element to start at (element_offset). An array without
// elements is error 9 and an empty region.
inline ArrayRegion array_region(const ArrayDescriptor* a, int64_t offset, int32_t element_size) {
    const int64_t all = a ? array_elements(a) : 0;
    if (!a || all == 0 || offset < 0 || offset >= all) {
        if (!pending_error.load()) raise_error(9);
        return {nullptr, 0, 0};
    }
    const int64_t count = all - offset;
    return {static_cast<uint8_t*>(a->data) + offset * element_size, count * element_size, count};
}

}  // namespace basic
