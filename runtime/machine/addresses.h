// Addresses of variables: VARPTR, VARSEG and SADD, and the memory figures
// FRE and SETMEM give.
//
// A variable whose address a program takes lives in conventional memory:
// scalars, records, fixed-length strings and string descriptors of the
// module in the conventional data area (segment &H50, the default segment
// of PEEK and POKE), a procedure's own in a conventional block for the
// activation, arrays in a conventional block of their own. PEEK, POKE,
// BLOAD and CALL INTERRUPT's buffers then reach the variable itself.
//
// Segments and offsets come back as BASIC's INTEGERs: the 16-bit value,
// so offsets and segments above &H7FFF are negative, as DEF SEG, PEEK,
// POKE and the register records of CALL INTERRUPT take them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/values/arrays.h"

struct BasicString;

// VARSEG and VARPTR of a variable's storage; error 5 when the storage is
// not in conventional memory.
int16_t variable_segment(const void* address);
int16_t variable_offset(const void* address);
// Of an array element: one segment for the first 64 KB of the array's
// block (and one for each further 64 KB), so DEF SEG = VARSEG(a(0))
// reaches VARPTR(a(k)).
int16_t element_segment(const ArrayDescriptor* array, const void* element);
int16_t element_offset(const ArrayDescriptor* array, const void* element);
// VARPTR of a variable-length string: its 4-byte descriptor; SADD: its
// bytes. Both in the conventional data area.
int16_t string_descriptor_offset(const BasicString* s);
int16_t string_address(const BasicString* s);

// FRE (n): -1 the conventional memory free for arrays, -2 the stack left
// for GOSUB and calls, any other value the string space left. FRE (s$):
// the string space left.
int32_t free_memory(double n);
int32_t free_string_space(const BasicString* s);
// SETMEM (n): the far heap grows by n bytes (shrinks when n is negative)
// within conventional memory; the new size.
int32_t set_memory(int32_t n);

// Storage in conventional memory for one activation of a procedure: the
// variables of a SUB or FUNCTION whose address it takes. Zeroed; given
// back when the activation ends. When conventional memory is full the
// storage comes from the heap (VARPTR then gives error 5).
class ConventionalStorage {
public:
    explicit ConventionalStorage(size_t size);
    ~ConventionalStorage();
    ConventionalStorage(const ConventionalStorage&) = delete;
    ConventionalStorage& operator=(const ConventionalStorage&) = delete;
    void* get() const { return bytes_; }

private:
    void* bytes_;
    bool conventional_;
};

namespace basic {
// An array whose elements the program takes the address of: they are made
// in conventional memory.
inline ArrayDescriptor* conventional_elements(ArrayDescriptor* a) {
    a->flags |= ARRAY_CONVENTIONAL;
    return a;
}
}  // namespace basic
