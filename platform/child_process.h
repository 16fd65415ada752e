// Child processes: starting programs, waiting for them, giving them up,
// opening documents with the desktop's program and terminal windows.
#pragma once
#include <cstddef>
#include <cstdint>

// A started child; 0 means none.
using PlatformChild = int64_t;

// Starts the program file at path with the arguments (null-terminated
// list, the program's own name first) in directory (null: the current
// one). A hidden child's standard input, output and error are /dev/null;
// a shown one shares this process's. Returns 0 when it cannot start.
PlatformChild platform_child_start(const char* path, const char* const* arguments,
                                   const char* directory, bool hidden);

// Waits up to timeout_ms (negative: without a limit) for the child to
// end. True once it has ended; *exit_code is then its exit status, or
// 128 plus the signal that ended it. The child is gone after that.
bool platform_child_wait(PlatformChild child, int32_t timeout_ms, int32_t* exit_code);

// Nobody will wait for the child: it is reaped when it ends.
void platform_child_release(PlatformChild child);

// Whether the child has ended and been reaped (nothing left of it).
bool platform_child_gone(PlatformChild child);

// The file of an executable program: name itself when it holds a slash,
// else the first match on PATH. False when there is none.
bool platform_find_program(const char* name, char* path, size_t capacity);

// Opens a document, folder or URL with the desktop's program for it
// (xdg-open). Returns 0 when there is no such program.
PlatformChild platform_open_document(const char* target, bool hidden);

// Runs program in a terminal window of its own (x-terminal-emulator, else
// xterm). Returns 0 when there is none.
PlatformChild platform_terminal_window(const char* program);

// Whether name is an existing file or folder.
bool platform_path_exists(const char* name);

// Whether this process has a terminal on its standard input.
bool platform_has_terminal();
