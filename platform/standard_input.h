// The process's standard input, for programs that run without a window.
#pragma once
#include <cstddef>
#include <cstdint>

// Reads what standard input has, waiting at most timeout_ms for it.
// Returns the number of bytes read (1 to capacity), 0 at the end of the
// input (or when it cannot be read), -1 when nothing came in time.
int64_t platform_read_standard_input(void* buffer, size_t capacity, uint32_t timeout_ms);

// True when standard input is a terminal, which echoes what is typed.
bool platform_standard_input_is_terminal();
