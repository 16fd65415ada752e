// The process's standard output, for console programs. What is written is
// gathered and goes out in large writes: when the buffer fills and
// whenever platform_flush_standard_output is called.
#pragma once
#include <cstddef>

void platform_write_standard_output(const void* bytes, size_t length);
// Writes out what is gathered. A reader that has gone (a closed pipe)
// makes this a termination request, as SIGPIPE is (platform/process.h);
// what is written after that is dropped.
void platform_flush_standard_output();
// The same at the end of the process: gives up after a short wait when
// another thread is stuck writing, so that an exit never hangs here.
void platform_flush_standard_output_at_exit();
// Whether anything waits to be written.
bool platform_standard_output_pending();

bool platform_standard_output_is_terminal();
