// Programs built for the console: no window, PRINT to standard output,
// INPUT from standard input.
#pragma once
#include <atomic>
#include <cstdint>

// 1 from the start of a console program's process; 0 in a windowed one.
extern std::atomic<uint8_t> console_program;

// The code the exit sequence ends the process with: 0, except for a
// console program ended by a run-time error, which reports 1 so that a
// script sees the failure.
extern std::atomic<int32_t> process_exit_code;
