// READ over the DATA text of a translated program: the items of all its
// DATA statements joined by commas, and a read position that each READ
// moves past its item and comma.
#pragma once
#include <cstdint>

#include "runtime/values/number_input.h"

struct BasicString;

void read_string(const uint8_t* text, int32_t* position, int32_t length, BasicString* variable);
// type_word as for INPUT #: bits 0-8 size, TYPE_UNSIGNED, TYPE_FLOATING.
long double read_number(const uint8_t* text, int32_t* position, int32_t length, uint32_t type_word);
int64_t read_integer64(const uint8_t* text, int32_t* position, int32_t length);
uint64_t read_unsigned64(const uint8_t* text, int32_t* position, int32_t length);
