// DRAW: pen moves from a command string, and VARPTR$ references into the
// conventional data area for its numbers and substrings.
#pragma once
#include <cstddef>
#include <cstdint>

struct BasicString;

void draw_string(const uint8_t* bytes, int32_t length);
// VARPTR$: a 3-byte temporary string, the type code then the offset (low
// byte first) in the conventional data area.
BasicString* reference_text(int32_t type_code, int32_t offset);
// The value of the numeric variable a reference names by its type code and
// offset; false for a type code that names no number. PLAY reads its "="
// numbers through it too.
bool reference_value(uint8_t code, uint16_t offset, double* value);

// Substrings that X may nest.
constexpr int32_t DRAW_STACK_DEPTH = 8192;

// read_draw_number's outcomes.
enum class DrawNumber { none, value, syntax_error };
// Reads a number at bytes[*position], moving *position past it.
DrawNumber read_draw_number(const uint8_t* bytes, int32_t length, int32_t* position, double* value);
