// Placeholder until network connections land: no negative number names a
// stream, so GET, PUT, LOF and EOF report a bad file number.
#include "runtime/core/errors.h"
#include "runtime/network/network_files.h"

void network_get_variable(int32_t, void*, int64_t) { raise_error(52); }
void network_get_string(int32_t, BasicString*) { raise_error(52); }
void network_put_bytes(int32_t, const void*, int64_t) { raise_error(52); }
void network_close(int32_t) {}
void network_close_all() {}
int64_t network_length(int32_t) { raise_error(52); return 0; }
int32_t network_end_of_file(int32_t) { raise_error(52); return 0; }
