// What translated graphics statements need beyond the screen operations:
// the bytes of a numeric array from a given element to its end, for GET,
// PUT and PALETTE USING. Translated programs include this header; nothing
// in the runtime depends on it.
#pragma once
#include <cstdint>

#include "runtime/core/errors.h"
#include "runtime/values/arrays.h"

namespace basic {

struct ArrayRegion {
    void* start;
    int64_t bytes;  // from start to the array's end
    int64_t count;  // elements from start to the array's end
};

// offset: the element to start at, already checked (array_offset or
// multi_offset). An array without elements is error 9 and an empty region.
inline ArrayRegion array_region(const ArrayDescriptor* a, int64_t offset, int32_t element_size) {
    if (!a || a->count == 0 || offset < 0 || offset >= a->count) {
        raise_error(9);
        return {nullptr, 0, 0};
    }
    const int64_t count = int64_t(a->count) - offset;
    return {static_cast<uint8_t*>(a->data) + offset * element_size, count * element_size, count};
}

}  // namespace basic
