// The program thread's stack, and the check at each procedure's entry that
// turns recursion deeper than it into "Out of stack space".
#pragma once
#include <cstddef>
#include <cstdint>

// The program thread's stack. SUB, FUNCTION and DEF FN calls nest until all
// but STACK_RESERVE of it is used; the reserve is for the error's box and
// the flushing of the files that follow.
constexpr size_t PROGRAM_STACK_BYTES = size_t{64} << 20;
constexpr size_t STACK_RESERVE = size_t{4} << 20;

// The lowest stack address the calling thread's procedures may reach; 0
// (no check) on a thread that guard_thread_stack has not seen.
extern thread_local uintptr_t stack_limit;

// Sets stack_limit for the calling thread: the lowest address of its stack
// plus the reserve (a quarter of a stack smaller than four reserves).
void guard_thread_stack();

// Critical error 256, "Out of stack space", with its box or its line on a
// console, and the end of the process.
[[noreturn]] void stack_exhausted();
