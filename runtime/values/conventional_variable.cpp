// Variables that live in the conventional data area, where VARPTR$ can
// name them: their storage comes off the top of the area, below the 4-byte
// string descriptors handed out so far, and never moves.
#include <cstring>

#include "runtime/core/errors.h"
#include "runtime/core/memory.h"
#include "runtime/values/basic_string.h"

void* conventional_variable(uint32_t size) {
    const uint32_t top = conventional_descriptor_stack;
    // 8-byte boundaries of the area, which itself starts on one, so that
    // a DOUBLE is aligned.
    if (size > top || ((top - size) & ~7u) < conventional_string_pool.used) {
        raise_error(514);
        return nullptr;
    }
    const uint32_t start = (top - size) & ~7u;
    conventional_descriptor_stack = start;
    uint8_t* at = conventional_data_area() + start;
    std::memset(at, 0, top - start);
    return at;
}
