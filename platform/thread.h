// Detached worker threads.
#pragma once
#include <cstddef>
#include <cstdint>

using PlatformThreadEntry = void (*)(void* argument);

// Starts a detached thread with a stack of stack_bytes (0: 16 MiB); false
// when the system refuses one.
bool platform_thread_start(PlatformThreadEntry entry, void* argument, size_t stack_bytes = 0);

// The calling thread's stack: its lowest address (stacks grow down) and
// its size in bytes. False when the system cannot tell.
bool platform_thread_stack(uintptr_t* lowest, size_t* bytes);
