// The file statements hand negative file numbers to the network subsystem:
// GET, PUT, CLOSE, LOF and EOF of a network stream come here.
#pragma once
#include <cstdint>

struct BasicString;

// GET of a fixed-size variable (number, fixed-length string, record).
void network_get_variable(int32_t number, void* data, int64_t size);
// GET of a variable-length string: every byte waiting.
void network_get_string(int32_t number, BasicString* s);
// PUT of a variable's bytes or a string's bytes (no length prefix).
void network_put_bytes(int32_t number, const void* data, int64_t size);
// CLOSE with a negative number.
void network_close(int32_t number);
// CLOSE without a number closes every stream first.
void network_close_all();
// LOF and EOF with a negative number.
int64_t network_length(int32_t number);
int32_t network_end_of_file(int32_t number);
