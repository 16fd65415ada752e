// The running process: its file, its directory and its end.
#pragma once
#include <cstddef>

// Writes the full path of the program file, zero-terminated, into buffer.
// Returns its length, or 0 when it cannot be had.
size_t platform_program_path(char* buffer, size_t capacity);

// Makes path the current directory; false on failure.
bool platform_change_directory(const char* path);

// Ends the process at once with the exit code (no static destructors).
[[noreturn]] void platform_exit(int code);

// Requests to end the process from outside (a terminal's Ctrl+C, hang-up,
// or a plain kill): handler runs with the request's signal number on a
// thread of its own, outside signal context, so it may do anything a
// thread may. A second request while it runs, or one that comes where no
// such thread exists (a forked child), ends the process at once as the
// signal does by default.
void platform_on_termination_request(void (*handler)(int signal_number));

// A termination request made from inside the process, as if the signal
// had come from outside (a write to a reader that has gone asks with
// SIGPIPE). Once: a repeat while the first is being handled is dropped.
// The SIGPIPE signal itself never ends the process at the write: the
// failed write makes the request instead.
void platform_request_termination(int signal_number);

// Ends the process as the signal would by default, after flushing the
// standard streams.
[[noreturn]] void platform_exit_by_signal(int signal_number);
