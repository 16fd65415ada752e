#include "runtime/core/stack_guard.h"

#include "platform/process.h"
#include "platform/thread.h"
#include "runtime/core/errors.h"

thread_local uintptr_t stack_limit = 0;

void guard_thread_stack() {
    uintptr_t lowest = 0;
    size_t bytes = 0;
    if (!platform_thread_stack(&lowest, &bytes)) return;  // unknown: no check rather than a wrong one
    size_t reserve = bytes / 4 < STACK_RESERVE ? bytes / 4 : STACK_RESERVE;
    stack_limit = lowest + reserve;
}

void stack_exhausted() {
    // The box runs on what is left of the stack: no further checks.
    stack_limit = 0;
    raise_error(256);
    platform_exit(1);  // not reached: a critical error ends the process
}
